#include "game/player/Heart.h"

#include "game/player/Player.h"

namespace game {

void Heart::_process() {
  if (Player::instance) Player::instance->_getHeart();
  Entity::_process();
}

}  // namespace game
