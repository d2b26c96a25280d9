// The endless ground of a chapter scene: the tile templates (one floor
// style per chapter), their theme decorations, the tile pool, the probes
// that travel with the hero and the four edge triggers of the first floor.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "game/ui/GroundPanel.h"

namespace game {

struct WorldParts {
  eng::GameObject* managers = nullptr;  // carries the GroundSpawner
  eng::GameObject* player = nullptr;    // the probes travel under it
  int32_t chapter = 1;
};

// Probe placement around the hero (x, z offsets). The laying probes cover
// x -18..18 and z -16..32, which lays every tile that touches the part of
// the ground the camera can show (about x -8..8, z -5..18) well before it
// comes into view. The clearing probes stand on a ring more than one tile
// (20 units) from every laying probe along x or z, so the two kinds can
// never stand on the same tile: no tile is laid and cleared in turn. Their
// spacing of at most 15 means no tile can pass out through the ring without
// one of them under it, so at most 4 x 5 = 20 tiles (those whose centres lie
// inside the ring) are ever switched on, and the 20 copies of each kind
// never run out.
std::span<const eng::Vec2> LayingProbeOffsets();
std::span<const eng::Vec2> ClearingProbeOffsets();
// Height of the probes above the hero's feet; their rays reach 20 down.
inline constexpr float kProbeHeight = 2;

// The floor style of a chapter: chapter 1 has the four-kind random floor.
const char* GroundNameFor(int32_t chapter);

// The grounds a player can pick before a run: entry 0 the ice tile,
// entries 1 to 3 the grass tiles (the meadow's grass, clover and moss).
// Their names are those of the chapters' own tiles, so a chapter whose
// floor is made of one of them lends the picker its pooled copies.
std::vector<GroundData> PickableGrounds();

void BuildWorld(eng::Engine& engine, const WorldParts& parts);

}  // namespace game
