// One slot of the chest's reel: when it shows, the reward frame takes the
// colour of its skill (yellow for a red skill, blue for a blue one).
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class RandomChest;

class RandomChestImg : public eng::Component {
 public:
  int32_t skillTag = 0;
  RandomChest* chest = nullptr;

  void OnEnable() override;
};

}  // namespace game
