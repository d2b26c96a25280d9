// The hero's walking under the joystick. It also hosts the resume gesture:
// while the game is frozen in Play, the first touch starts the action.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Move : public eng::Component {
 public:
  static inline Move* instance = nullptr;

  float moveSpeed = 3;
  float moveSpeedRate = 1;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Update() override;

  void Restart();

  // The resume gesture, run each frame while the time scale is exactly 0.
  void ResumeGesture();
};

}  // namespace game
