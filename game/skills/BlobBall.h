// A blob ball: it drifts straight away from the hero and bursts at the
// first enemy it touches, hurting every enemy within the explosion radius
// (the touched one also by its own rule for the tag "BlobBall", so twice).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class Collider;
}

namespace game {

class BlobBall : public eng::Component {
 public:
  static constexpr const char* kExplodeTag = "BlobBallExplode";
  static inline int32_t damage = 0;         // the kind's shared damage
  static inline float explosionRadius = 1;  // radius of the burst

  float speed = 5;      // units per second
  float existTime = 3;  // seconds
  float existTimer = 0;
  int enemyLayer = 0;  // layer mask

  void OnEnable() override;
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
