#include "game/player/TNT.h"

#include "game/run/GameManager.h"

namespace game {

void TNT::_process() {
  if (GameManager::instance) GameManager::instance->Boom();
  Entity::_process();
}

}  // namespace game
