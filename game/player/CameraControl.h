// A run's opening camera glide and the win's confetti. The glide runs on
// real time, so it completes while the game is frozen after a restart; it
// ends with the camera following the hero and the request for Start.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class CameraFollow;
}

namespace game {

class CameraControl : public eng::Component {
 public:
  eng::Vec3 startPosition{0, 2.2f, -5};
  eng::Vec3 endPosition{0, 14, -7};
  eng::Vec3 endRotation{55, 0, 0};  // Euler angles, degrees
  float rotateDuration = 1.2f;      // real seconds
  float moveDuration = 1.5f;        // real seconds
  eng::GameObject* confetti = nullptr;

  void Awake() override;
  void OnEnable() override;
  // The menu's view again for a new run in the same scene: the follow let
  // go, back at the start position, looking ahead.
  void Restart();

  void StartGame();
  void WinGame();

 private:
  // The end of the position glide: follow the hero, show its bar, ask for Start.
  void GlideDone();

  eng::CameraFollow* follow_ = nullptr;
};

}  // namespace game
