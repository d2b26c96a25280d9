// The bonus offer every sixth level.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class BonusSkillPanel : public eng::Component {
 public:
  int32_t levelToBonus = 6;
};

}  // namespace game
