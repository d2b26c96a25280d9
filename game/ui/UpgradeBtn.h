// One permanent pre-run upgrade: maximum health, damage or coin gain. Each
// purchase adds the starting bonus again and raises the price by the first
// price; a ticket pays when the hero holds one, else coins, else an ad.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class UpgradeBtn : public eng::Component {
 public:
  // The faces, in the order of `texts`.
  static constexpr int32_t kAd = 0;
  static constexpr int32_t kCoin = 1;
  static constexpr int32_t kTicket = 2;

  int32_t index = 0;        // its place in UpgradePanel::upgradeBtns; names its stored count
  int32_t baseValue = 10;   // scene: the starting bonus in percent, added by every purchase
  int32_t baseCost = 100;   // scene: the first price, added to the price by every purchase
  int32_t value = 10;       // the current bonus in percent
  int32_t upgradeTime = 0;  // purchases so far
  int32_t cost = 100;       // the current coin price
  // The three faces: 0 watch an ad, 1 pay coins (child 1 is the price
  // label), 2 pay a ticket. Exactly one is active.
  std::array<eng::GameObject*, 3> texts{};
  eng::Text* valueText = nullptr;
  int32_t currency = kAd;
  eng::Button* button = nullptr;

  // Restores the bonus and the price from `n` stored purchases.
  void Restore(int32_t n);
  // Ticket first, then coins, then the ad.
  void ChooseFace();
  // Shows the face in force and the labels.
  void SetTexts();
  // The tap: pays by the face shown and upgrades.
  void UpgradeClick();
  // One purchase made: the bonus and the price grow and the count is stored.
  void Upgrade();
};

}  // namespace game
