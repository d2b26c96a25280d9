// The three permanent pre-run upgrades.
#pragma once

#include "engine/core/engine.h"

namespace game {

class UpgradePanel : public eng::Component {
 public:
  static inline UpgradePanel* instance = nullptr;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  // Applies the three permanent upgrades to the hero and the skills.
  static void UpgradePlayer();
};

}  // namespace game
