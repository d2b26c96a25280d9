// Heart pickup: heals the hero by a quarter of its maximum health.
#pragma once

#include "game/player/Entity.h"

namespace game {

class Heart : public Entity {
 public:
  void _process() override;
};

}  // namespace game
