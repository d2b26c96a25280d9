// Magnet pickup: every gem on the field flies to the hero.
#pragma once

#include "game/player/Entity.h"

namespace game {

class Magnet : public Entity {
 public:
  void _process() override;
};

}  // namespace game
