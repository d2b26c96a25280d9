// Spins its object about its own vertical axis (gems, pickup details).
#pragma once

#include "engine/core/engine.h"

namespace game {

class EntityRotate : public eng::Component {
 public:
  float speed = 90;  // degrees per second of game time

  void Update() override { transform().Rotate({0, speed * eng::Time::deltaTime(), 0}); }
};

}  // namespace game
