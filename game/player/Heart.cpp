/*
 * Plays the sound, calls the hero's _getHeart if there is a hero, then lets Entity hide the
 * pickup.
 */
#include "game/player/Heart.h"

#include "game/player/MusicManager.h"
#include "game/player/Player.h"

namespace game {

void Heart::_process() {
  MusicManager::Play(Sfx::Heart);
  if (Player::instance) Player::instance->_getHeart();
  Entity::_process();
}

}  // namespace game
