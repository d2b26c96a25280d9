// An ordinary enemy's chase of the hero. The hero's bubble, the vortices
// and the air blast shove enemies through AddForceToBody.
#pragma once

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

class EnemyFollow : public eng::Component {
 public:
  eng::Rigidbody* rb = nullptr;

  // Adds `force` to the enemy's body with the default force mode.
  void AddForceToBody(eng::Vec3 force) {
    if (rb) rb->AddForce(force);
  }
};

}  // namespace game
