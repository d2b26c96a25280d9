/*
 * Looks for a tile under a probe and, when there is none, asks the spawner for one at the nearest
 * grid cell. Snapping matters because the spawner compares positions exactly: probes over the same
 * bare cell ask for the same position, and only the first request lays a tile.
 */
#include "game/world/GroundSpawn.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "game/world/GroundSpawner.h"
#include "game/world/GroundTile.h"

namespace game {

namespace {
// Whole number nearest to v, ties to even, whatever the rounding mode.
float RoundHalfToEven(float v) {
  float down = std::floor(v);
  float rest = v - down;
  if (rest < 0.5f) return down;
  if (rest > 0.5f) return down + 1;
  // An exact half goes to the even neighbour: 1.5 and 2.5 both give 2.
  return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

}  // namespace

bool FindTileBelow(const eng::Transform& probe, int groundLayer, eng::RaycastHit& hit) {
  const eng::Vec3 origin = probe.position(), down = -probe.up();
  bool found = false;
  // The return value says whether the laid tiles could answer at all, and found holds the answer;
  // a bare spot must not be confused with a refusal, which needs the world ray.
  if (GroundTile::TryRayDown(origin, down, GroundSpawn::kRayLength, groundLayer, found, hit)) return found;
  return eng::Physics::Raycast(origin, down, GroundSpawn::kRayLength, groundLayer, hit,
                               eng::QueryTriggerInteraction::Ignore);
}

float SnapToTileGrid(float v) { return GroundSpawner::kTileSize * RoundHalfToEven(v / GroundSpawner::kTileSize); }

void GroundSpawn::SpawnGround() {
  eng::RaycastHit hit;
  if (FindTileBelow(transform(), groundLayer, hit)) return;
  eng::Vec3 p = transform().position();
  if (GroundSpawner::instance)
    GroundSpawner::instance->_Spawner({SnapToTileGrid(p.x), GroundSpawner::kTileHeight, SnapToTileGrid(p.z)});
}

}  // namespace game
