// A field pickup: hearts, magnets, bombs, chests and coins, each from its own
// pool. All but the chest behave like gems: when the hero's pickup sensor
// ("EntityDetector") reaches one it rises, flies to the hero and takes effect
// on arrival (_process). The chest takes effect on touching the hero's body.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/tween.h"

namespace eng {
class Collider;
}

namespace game {

class Entity : public eng::Component {
 public:
  float duration = 0.3f;        // seconds of the rise
  bool isDetected = false;      // called to the hero
  eng::Transform* body = nullptr;  // the visible model, spun by the pickup spawner

  static constexpr float kRiseHeight = 3;
  static constexpr float kFlightSpeed = 10;
  static constexpr float kArrivalDistance = 0.5f;
  static constexpr eng::Vec3 kTargetOffset{0, 1.5f, 0};
  static constexpr float kSpinDegreesPerSecond = 100;

  void OnEnable() override;
  void OnDisable() override;
  // The contact handler.
  void OnTriggerEnter(eng::Collider& other) override;
  // The effect on arrival; the base returns the pickup to its pool.
  virtual void _process();

  void _moveToTop();
  eng::Routine MoveToPlayer();
  // Spins `body` about its own z axis (called by the spawner each frame).
  void Rotate();

 protected:
  eng::Tween rise_;
};

}  // namespace game
