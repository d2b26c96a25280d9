/*
 * Calls _awakeExp for the four gem pools in turn, then lets Entity hide the pickup, with or
 * without a game manager.
 */
#include "game/player/Magnet.h"

#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"

namespace game {

void Magnet::_process() {
  MusicManager::Play(Sfx::Magnet);
  if (GameManager* gm = GameManager::instance) {
    gm->_awakeExp("Exp1");
    gm->_awakeExp("Exp2");
    gm->_awakeExp("Exp3");
    gm->_awakeExp("Exp4");
  }
  Entity::_process();
}

}  // namespace game
