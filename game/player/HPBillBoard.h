// Keeps a floating panel (a health bar over a head) parallel to the screen.
#pragma once

#include "engine/core/engine.h"

namespace game {

class HPBillBoard : public eng::Component {
 public:
  // After everything has moved, including the camera's follow rig.
  void LateUpdate() override;
};

// The turn both billboards share: look along the camera's forward axis.
void FaceCameraForward(eng::Transform& t, const eng::Transform& camera);

}  // namespace game
