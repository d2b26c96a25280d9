// A clearing probe: it travels with the hero, switches off the tile under
// it (the tile is free in the pool again) and forgets that tile's position.
#pragma once

#include "engine/core/engine.h"

namespace game {

class GroundOff : public eng::Component {
 public:
  int groundLayer = 0;  // layer mask of the tiles

  void Update() override { OffGround(); }
  void OffGround();
};

}  // namespace game
