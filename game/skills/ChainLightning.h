// A chain bolt: it starts toward the largest crowd, then turns to the next
// enemy near it after every enemy it touches (never straight back to the
// one it just left) until its jumps are used up, its lifetime ends or it
// is 20 units from the hero. The enemies' own rule for the tag
// "ChainLightning" applies the damage.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class BurstEffect;
class Collider;
}  // namespace eng

namespace game {

class ChainLightning : public eng::Component {
 public:
  static constexpr int32_t kJumpCount = 3;       // the shared jump count of a new bolt object
  static inline int32_t damage = 0;              // the kind's shared damage
  static inline int32_t jumpCount = kJumpCount;  // contacts a bolt takes before it ends

  float radius = 5;     // search radius for the next enemy
  float speed = 10;     // units per second
  float existTime = 3;  // seconds
  float existTimer = 0;
  eng::GameObject* prevTarget = nullptr;
  eng::GameObject* curTarget = nullptr;
  int32_t curJumpCount = 0;
  int enemyLayer = 0;                  // layer mask
  eng::BurstEffect* effect = nullptr;  // a spark at each jump

  // Every new bolt object (made when the pool is created) sets the shared
  // count back to its start.
  ChainLightning() { jumpCount = kJumpCount; }

  void OnEnable() override;
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
