// Small helpers the weapon families share.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/types.h"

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

// v scaled to length 1 (3D), or the zero vector when its length is 1e-5 or less.
inline eng::Vec3 UnitOrZero(eng::Vec3 v) {
  const float length = eng::Magnitude(v);
  return length > 1e-5f ? v / length : eng::Vec3{0, 0, 0};
}

// The spawner's crowd query: from the spawner toward the most crowded
// quarter of the field (y = 0); zero with no enemy or no spawner.
inline eng::Vec3 CrowdTarget() {
  return EnemySpawner::instance ? EnemySpawner::instance->_getTarget() : eng::Vec3{0, 0, 0};
}
// The unit direction toward the largest crowd (zero with no enemy).
inline eng::Vec3 CrowdDirection() {
  return UnitOrZero(CrowdTarget());
}

// The horizontal unit direction from `from` to `to` (zero when they stand
// on one vertical line).
inline eng::Vec3 HorizontalFrom(eng::Vec3 from, eng::Vec3 to) {
  return UnitOrZero({to.x - from.x, 0, to.z - from.z});
}

// The health of the enemy a collider belongs to (on the collider's object
// or on its body's), or null for anything else.
inline EnemyProperties* EnemyOf(const eng::Collider& c) {
  if (auto* e = c.gameObject().GetComponent<EnemyProperties>()) return e;
  if (eng::Rigidbody* body = c.attachedRigidbody()) return body->gameObject().GetComponent<EnemyProperties>();
  return nullptr;
}

// The enemy layers the weapons search: ordinary enemies and bosses.
inline int EnemyLayers() {
  return static_cast<int>(Layers::Mask(Layers::kEnemy) | Layers::Mask(Layers::kBoss));
}

// The vortex fling: sideways to the line from the enemy to the centre,
// scaled by the centre's height, plus an upward 5; unit length (or zero).
inline eng::Vec3 FlingDirection(eng::Vec3 center, eng::Vec3 enemy) {
  return UnitOrZero({center.y * (center.z - enemy.z), 5, -center.y * (center.x - enemy.x)});
}

}  // namespace game::skills
