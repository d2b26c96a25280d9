// A black hole: it leaves the hero toward the largest crowd with its centre
// spinning. Enemies that touch it are captured by their own movement rule
// (EnemyFollow::RotateByBlackHole): they hang under the centre, its child
// number 1, and whirl with it, taking damage while they overlap the hole
// (the enemies' lingering rule for the tag "BlackHole"). When its lifetime
// ends it lets every captive go with a fling.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class EnemyFollow;

class BlackHole : public eng::Component {
 public:
  static inline int32_t damage = 0;  // the kind's shared damage

  eng::Transform* center = nullptr;  // child 1: the captives hang under it
  float moveSpeed = 2;               // units per second
  float rotateSpeed = 360;           // degrees per second, the spin of the centre
  float pushForce = 1500;            // strength of the final fling
  float existTime = 4;               // seconds
  float timer = 0;

  void OnEnable() override;
  void BulletMove();
  // Flings one enemy sideways and up from the centre, then stands it upright.
  void PushEnemy(EnemyFollow& enemy);
  void _transformScale(float radius);

  // Captives now hanging under the centre.
  int CaptiveCount() const;

 private:
  // The captive i of the centre (its children that are enemies), or null.
  EnemyFollow* CaptiveAt(int child) const;
  eng::Transform* Home() const { return transform().parent(); }
};

}  // namespace game
