// A test button of the play screen: each press hands the hero 50 experience.
#pragma once

#include "engine/core/engine.h"
#include "game/player/Player.h"

namespace game {

class HackExp : public eng::Component {
 public:
  static constexpr int32_t kExp = 50;

  void HackBtnClick() {
    if (Player::instance) Player::instance->_addExp(kExp);
  }
};

}  // namespace game
