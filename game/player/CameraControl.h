// A run's opening camera glide (on real time, so it completes while the
// game is frozen), ending in the request for Start; the win's confetti.
#pragma once

#include "engine/core/engine.h"

namespace game {

class CameraControl : public eng::Component {
 public:
  eng::GameObject* confetti = nullptr;
  float glideDuration = 1.2f;  // real seconds

  void StartGame();
  void WinGame();

 private:
  eng::Routine Glide();
};

}  // namespace game
