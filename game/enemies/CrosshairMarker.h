// The "Crosshair" marker a boss puts on the ground where a strike will
// land. It tightens and pulses while it waits and hides itself after
// `lifetime` seconds of game time, which returns it to its pool; a boss
// that knows when its strike lands (the bat) hides it sooner.
#pragma once

#include "engine/core/engine.h"

namespace game {

class CrosshairMarker : public eng::Component {
 public:
  float lifetime = 1.6f;  // seconds of game time
  float timer = 0;
  eng::Transform* ring = nullptr;  // the part that tightens and pulses
  float startScale = 1.35f;        // ring scale when placed, shrinking to 1
  float pulsesPerSecond = 3;
  float pulseAmount = 0.08f;

  void OnEnable() override;
  void Update() override;

 private:
  void ShapeRing();
};

}  // namespace game
