// Turns the hero's body smoothly toward the joystick's direction.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class VirtualJoystick;
}

namespace game {

class Rotate : public eng::Component {
 public:
  eng::VirtualJoystick* joystick = nullptr;
  float rotateSpeed = 12;  // fraction of the remaining turn per second (scene)

  void Update() override;

  // The facing for a stick direction: the stick's up is the world's +z.
  static eng::Quat FacingFor(float h, float v);
};

}  // namespace game
