// The three permanent pre-run upgrades, under the menu while no run is on.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/ui/UpgradeBtn.h"

namespace game {

class UpgradePanel : public eng::Component {
 public:
  static inline UpgradePanel* instance = nullptr;

  // In this order: 0 maximum health, 1 damage, 2 coin gain.
  std::vector<UpgradeBtn*> upgradeBtns;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // When the hero starts: every button from its stored count.
  void StartUI();
  // Chooses every button's face again and refreshes its labels.
  void SetAllTexts();
  // Applies the three upgrades to the hero and the skills (run start).
  static void UpgradePlayer();

  // The bonus of button k in percent; 0 without the panel.
  int32_t ValueOf(size_t k) const;
};

}  // namespace game
