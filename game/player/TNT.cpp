/*
 * Plays the bomb sound and triggers Boom before handing over to the base pickup handling.
 */
#include "game/player/TNT.h"

#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"

namespace game {

void TNT::_process() {
  MusicManager::Play(Sfx::Bomb);
  if (GameManager::instance) GameManager::instance->Boom();
  Entity::_process();
}

}  // namespace game
