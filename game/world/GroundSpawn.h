// A laying probe: it travels with the hero and asks for a tile wherever
// there is none under it, with one 20-unit ray down per frame against the
// ground layer (GroundOff is its clearing counterpart).
#pragma once

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

// Snaps a coordinate to the tile grid: 20 x the nearest whole number of
// v / 20, exact halves going to the even one (30 -> 40, 10 -> 0, -30 -> -40).
float SnapToTileGrid(float v);

class GroundSpawn : public eng::Component {
 public:
  int groundLayer = 0;  // layer mask of the tiles

  static constexpr float kRayLength = 20;

  // Called by GroundSpawner every frame.
  void SpawnGround();
};

// The tile under a probe, if any: what one ray of kRayLength along its own
// down meets on `groundLayer` (answered from the laid tiles when it can be,
// see GroundTile).
bool FindTileBelow(const eng::Transform& probe, int groundLayer, eng::RaycastHit& hit);

}  // namespace game
