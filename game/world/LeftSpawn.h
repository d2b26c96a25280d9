// The edge trigger that widens the first floor beyond its left edge.
#pragma once

#include "game/world/EdgeSpawn.h"

namespace game {

class LeftSpawn : public EdgeSpawn {
 public:
  LeftSpawn() : EdgeSpawn(Edge::Left) {}
};

}  // namespace game
