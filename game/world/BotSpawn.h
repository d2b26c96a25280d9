// The edge trigger that widens the first floor beyond its bottom edge.
#pragma once

#include "game/world/EdgeSpawn.h"

namespace game {

class BotSpawn : public EdgeSpawn {
 public:
  BotSpawn() : EdgeSpawn(Edge::Bot) {}
};

}  // namespace game
