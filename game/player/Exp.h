// An experience gem on the field. It lies still until the hero's magnet
// sphere ("ExpDetector") touches it; then it rises, flies to the hero and
// hands over its value. Four grades, each its own pool: "Exp1".."Exp4".
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/tween.h"

namespace eng {
class Collider;
}

namespace game {

class Exp : public eng::Component {
 public:
  int32_t exp = 1;        // experience given on pickup
  // The design value, kept at the first run start so that the hero's "Exp"
  // property multiplies it afresh in every run; 0 until then.
  int32_t baseExp = 0;
  float duration = 0.3f;  // seconds of the rise before the flight
  bool isDetected = false;  // called to the hero; further touches are ignored

  static constexpr float kRiseHeight = 2;
  static constexpr float kFlightSpeed = 10;     // units per second
  static constexpr float kArrivalDistance = 0.5f;
  static constexpr eng::Vec3 kTargetOffset{0, 1.5f, 0};  // above the hero's feet

  int32_t _getExp() const { return exp; }
  void _setExp(int32_t value) { exp = value; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(eng::Collider& other) override;

  // Starts the rise, then the flight.
  void _moveToTop();
  // The flight: toward the hero each frame until it arrives.
  eng::Routine MoveToPlayer();

 private:
  eng::Tween rise_;
};

}  // namespace game
