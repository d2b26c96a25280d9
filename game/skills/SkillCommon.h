// Small helpers the weapon families share.
#pragma once

#include "engine/core/math.h"
#include "game/player/Player.h"

namespace game::skills {

// Where the hero stands (the origin while no hero exists).
inline eng::Vec3 HeroPosition() {
  return Player::instance ? Player::instance->transform().position() : eng::Vec3{0, 0, 0};
}

// Faces a freshly placed projectile away from `center`: look at it, then
// half a turn about the vertical axis.
inline void FaceAwayFrom(eng::Transform& t, eng::Vec3 center) {
  t.LookAt(center);
  t.Rotate({0, 180, 0});
}

}  // namespace game::skills
