// The hero shop: the hero records and the chosen hero.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/run/PlayerData.h"

namespace game {

class ShopPanel : public eng::Component {
 public:
  static inline ShopPanel* instance = nullptr;
  static inline std::vector<PlayerData> playerDatas;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  static void Restart() {}
  static void ResetShop() {}
};

}  // namespace game
