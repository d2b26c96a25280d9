// A tornado: it drifts away from the hero, pulling every enemy within its
// reach toward its centre each frame; enemies in it take damage by their
// lingering rule for the tag "Tornado". When its lifetime ends it flings
// the enemies within its reach.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class Collider;
}

namespace game {

class EnemyFollow;

class Tornado : public eng::Component {
 public:
  static constexpr float kExistTime = 3;       // seconds, before the levels raise it
  static inline int32_t damage = 0;            // the kind's shared damage
  static inline float existTime = kExistTime;  // new tornadoes take it when activated

  eng::Transform* center = nullptr;
  float moveSpeed = 2;      // units per second
  float pushForce = 1200;   // strength of the final fling
  float pullForce = 900;    // per second of pull
  float pushRadius = 1.5f;  // reach: 1.5 x the tornado's scale
  float pullRadius = 1.5f;  // always equal to pushRadius (the pull reads pushRadius)
  float timer = 0;
  int enemyLayer = 0;  // layer mask

  void OnEnable() override;
  void BulletMove();
  void PushEnemy(EnemyFollow& enemy);
  void PullEnemy(EnemyFollow& enemy);
  void _transformScale(float radius);

 private:
  // Calls `fn` on the mover of each active enemy within reach.
  template <class Fn>
  void ForEachInReach(Fn fn);
  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
