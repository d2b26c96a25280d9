// Spins its object about its own vertical axis (gems, pickup details).
#pragma once

#include <limits>

#include "engine/core/engine.h"

namespace game {

class EntityRotate : public eng::Component {
 public:
  float speed = 90;  // degrees per second of game time

  void Update() override {
    // The turn of a frame is the same from frame to frame at a steady
    // frame rate: its rotation is made again only when the angle changes
    // (the same rotation Transform::Rotate makes, applied the same way).
    const float angle = speed * eng::Time::deltaTime();
    if (!(angle == angle_)) {
      angle_ = angle;
      turn_ = eng::Euler(0, angle, 0);
    }
    eng::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * turn_);
  }

 private:
  float angle_ = std::numeric_limits<float>::quiet_NaN();
  eng::Quat turn_ = eng::Identity();
};

}  // namespace game
