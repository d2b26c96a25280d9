// The edge trigger that widens the first floor beyond its top edge.
#pragma once

#include "game/world/EdgeSpawn.h"

namespace game {

class TopSpawn : public EdgeSpawn {
 public:
  TopSpawn() : EdgeSpawn(Edge::Top) {}
};

}  // namespace game
