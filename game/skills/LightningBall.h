// A lightning ball: it leaves the hero toward the largest crowd and flies
// straight on through every enemy, hurting each one it touches, until it
// is 20 units from the hero.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace eng {
class Collider;
class SphereCollider;
}  // namespace eng

namespace game {

class LightningBall : public eng::Component {
 public:
  static constexpr const char* kHitTag = "LightningMissile";  // the spark at each enemy touched
  static inline int32_t damage = 0;                           // the kind's shared damage

  float speed = 7;                          // units per second
  float effectRadius = 1;                   // the radius of the ball's sphere collider
  eng::SphereCollider* collider = nullptr;  // the ball's own

  void BulletMove();
  void SetRadius(float r);
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
