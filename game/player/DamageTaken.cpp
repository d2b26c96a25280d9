/*
 * Writes the label's text on request and turns the label with the main camera in LateUpdate.
 */
#include "game/player/DamageTaken.h"

#include "engine/render/camera.h"
#include "game/player/HPBillBoard.h"

namespace game {

void DamageTaken::Start() {
  eng::Camera* main = eng::Camera::main();
  // Looked up once; while cam is null, LateUpdate leaves the rotation alone.
  if (main && main->gameObject().CompareTag("MainCamera")) cam = &main->transform();
}

void DamageTaken::LateUpdate() {
  if (cam) FaceCameraForward(transform(), *cam);
}

void DamageTaken::_takeDamage(std::string_view damage) {
  if (damageGainText) damageGainText->text.assign(damage);
}

}  // namespace game
