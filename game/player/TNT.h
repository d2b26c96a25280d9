// Bomb pickup: the flash-bang that kills every pooled enemy on the field.
#pragma once

#include "game/player/Entity.h"

namespace game {

class TNT : public Entity {
 public:
  void _process() override;
};

}  // namespace game
