// A bullet of the fan skill: it flies straight outward and passes through
// enemies until it has touched `jumpCount` of them.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace eng {
class BurstEffect;
class Collider;
}  // namespace eng

namespace game {

class StaticDirectionBullet : public eng::Component {
 public:
  static inline int32_t damage = 0;     // the kind's shared damage
  static inline int32_t jumpCount = 2;  // enemies a bullet touches before it stops

  float speed = 10;  // units per second
  int32_t curJumpCount = 0;
  eng::BurstEffect* effect = nullptr;

  // Making a bullet object sets the shared jump count back to 2. Our pools
  // make their copies when the skill is first chosen, before any level-up
  // could raise it, so this is the moment the value is meant to be reset
  // (first activation would be too late: it would undo a bonus).
  StaticDirectionBullet() { jumpCount = 2; }

  void OnEnable() override;
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
