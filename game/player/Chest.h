// Chest pickup: no flight. Touching the hero's body (its contact trigger,
// "PlayerBubble") opens the chest reward panel at once; the pickup sensor
// alone does nothing.
#pragma once

#include "game/player/Entity.h"

namespace game {

class Chest : public Entity {
 public:
  void OnTriggerEnter(eng::Collider& other) override;
  void _process() override;
};

}  // namespace game
