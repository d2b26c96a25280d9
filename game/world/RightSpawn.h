// The edge trigger that widens the first floor beyond its right edge.
#pragma once

#include "game/world/EdgeSpawn.h"

namespace game {

class RightSpawn : public EdgeSpawn {
 public:
  RightSpawn() : EdgeSpawn(Edge::Right) {}
};

}  // namespace game
