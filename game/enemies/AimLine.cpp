/*
 * Fits the stripe to the line in each late update: centred halfway to `end` and scaled to its
 * length.
 */
#include "game/enemies/AimLine.h"

#include <cmath>

#include "engine/core/math.h"

namespace game {

void AimLine::LateUpdate() {
  if (!stripe) return;
  float length = eng::Magnitude(end);
  stripe->SetLocalPosition(end * 0.5f);
  // The stripe's own y runs along the line.
  eng::Vec3 along = length > 1e-5f ? end / length : eng::Vectors::up;
  // Looking straight along y leaves no usable up direction; the box already runs that way, so it
  // needs no turn.
  bool upright = std::abs(along.y) > 0.9999f;
  stripe->SetLocalRotation(upright ? eng::Identity() : eng::LookRotation(along) * eng::Euler(90, 0, 0));
  stripe->SetLocalScale({width, length, 0.05f});
}

}  // namespace game
