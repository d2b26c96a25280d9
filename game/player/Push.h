// A trigger around the hero that shoves it along the stick when an enemy
// touches it, so a crowd does not pin a walking hero.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class VirtualJoystick;
class Rigidbody;
class Collider;
}  // namespace eng

namespace game {

class Push : public eng::Component {
 public:
  float pushForce = 40;            // scene
  eng::Rigidbody* rb = nullptr;    // the parent's body, looked up on the first frame
  eng::VirtualJoystick* joystick = nullptr;

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
