/*
 * Eases the object's rotation toward the stick's yaw by a clamped share each frame, and holds the
 * last facing while the stick is centred.
 */
#include "game/player/Rotate.h"

#include <cmath>

#include "engine/ui/joystick.h"

namespace game {

eng::Quat Rotate::FacingFor(float h, float v) {
  // Stick right (1, 0) gives yaw 90, stick up (0, 1) gives yaw 0.
  return eng::Euler(0, 90 - std::atan2(v, h) * eng::kRad2Deg, 0);
}

void Rotate::Update() {
  if (!joystick) return;
  float h = joystick->Horizontal(), v = joystick->Vertical();
  if (h == 0 && v == 0) return;
  float t = eng::Clamp01(rotateSpeed * eng::Time::deltaTime());
  transform().SetRotation(eng::Slerp(transform().rotation(), FacingFor(h, v), t));
}

}  // namespace game
