// A snake: it starts on a ring around the hero facing about toward it, then
// crawls forward and turns by a random angle every 0.6 to 0.9 seconds until
// its lifetime ends. It never stops at an enemy.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace eng {
class BurstEffect;
}

namespace game {

class SnakeBullet : public eng::Component {
 public:
  static inline int32_t damage = 0;      // the kind's shared damage
  static inline float existTime = 2.5f;  // seconds; new snakes take it when activated

  float existTimer = 0;
  float speed = 6;     // units per second
  float cooldown = 0;  // the current turn interval
  float timer = 0;     // time to the next turn
  eng::BurstEffect* effect = nullptr;

  void OnEnable() override;
  void BulletMove();
};

}  // namespace game
