// The marker that shows where a nearby chest is: on the chest while it is on
// screen, at the screen's border with an arrow turned toward it otherwise.
// Move shows and hides it and sets its target.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace eng {
class Camera;
}

namespace game {

class TargetIndicator : public eng::Component {
 public:
  eng::GameObject* OffScreenTargetIndicator = nullptr;  // the arrow picture
  float OutOfSightOffset = 80;                          // canvas units from the border
  eng::GameObject* target = nullptr;
  eng::Camera* mainCamera = nullptr;
  eng::RectTransform* canvasRect = nullptr;
  eng::RectTransform* markerRect = nullptr;  // anchored at the canvas's bottom-left corner
  eng::GameObject* chest = nullptr;          // the chest picture; never turns

  float outOfSightOffest() const { return OutOfSightOffset; }

  void LateUpdate() override;

  // Where the marker goes for a target seen at canvas point `p` (z: depth
  // in front of the camera), and whether that point is on screen.
  struct Placement {
    eng::Vec2 position{0, 0};
    bool onScreen = true;
    float arrowDegrees = 0;  // turn of the arrow about the screen's normal
  };
  Placement Place(eng::Vec2 canvasPoint, float depth) const;
};

}  // namespace game
