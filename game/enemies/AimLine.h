// The aim line a leaping boss shows before it jumps: a flat glowing stripe
// on the ground from the line's origin to its second point, given in the
// line's own space. The leapers turn the line so that its +y axis points
// where they will land (look at the spot, then 90 degrees about x) and
// set the second point to (0, distance, 0).
#pragma once

#include "engine/core/engine.h"

namespace game {

class AimLine : public eng::Component {
 public:
  eng::Vec3 end{0, 6, 0};            // the second point, in the line's own space
  eng::Transform* stripe = nullptr;  // a unit box drawn from the origin to `end`
  float width = 0.35f;

  // Point 1 is the only one that moves; point 0 stays at the origin.
  void SetPosition(int index, eng::Vec3 point) {
    if (index == 1) end = point;
  }
  void LateUpdate() override;
};

}  // namespace game
