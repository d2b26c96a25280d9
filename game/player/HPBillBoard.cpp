/*
 * Copies the camera's orientation instead of aiming at its position, so panels near the screen's
 * edge do not turn inward.
 */
#include "game/player/HPBillBoard.h"

#include "engine/render/camera.h"

namespace game {

void FaceCameraForward(eng::Transform& t, const eng::Transform& camera) {
  t.SetRotation(eng::LookRotation(camera.forward(), camera.up()));
}

void HPBillBoard::LateUpdate() {
  if (eng::Camera* cam = eng::Camera::main()) FaceCameraForward(transform(), cam->transform());
}

}  // namespace game
