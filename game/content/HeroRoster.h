// The hero roster of data/heroes.json: the shop's records (names, prices,
// upgrade costs, three properties each), their looks and their portraits,
// and the three pre-run upgrades under the start button.
//
// Checked with the other data files at start: a bad file stops the program
// with its name, the field and the reason.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/content/DataFile.h"
#include "game/player/HeroSkin.h"
#include "game/run/PlayerData.h"

namespace game {

// One pre-run upgrade: the percent each purchase adds and the first price;
// every purchase costs its first price more than the one before.
struct UpgradeValues {
  int32_t step = 0;
  int32_t price = 0;
};
// The upgrades in the order of their buttons: maximum health, every
// weapon's damage, the coin gain.
inline constexpr std::array<std::string_view, 3> kUpgradeProperties = {"Max HP", "Damage", "Gold"};

struct HeroRoster {
  std::vector<PlayerData> heroes;      // reset to their design values
  std::vector<HeroLook> looks;         // one per hero, same order
  std::vector<eng::Vec4> backgrounds;  // the portraits' backdrops
  std::array<UpgradeValues, 3> upgrades;
};

// Reads and checks a roster; throws DataError.
HeroRoster ReadHeroRoster(const DataFile& file);
// Reads "heroes.json" and checks it (for the start-up check).
void CheckHeroData();
// Fills the shop's records (once per program), registers the looks and
// draws the portraits.
void InstallHeroRoster();
// The upgrades of "heroes.json" (read once per program).
const std::array<UpgradeValues, 3>& ShopUpgrades();
// The sprite that shows a property in the shop.
std::string PropertyIcon(std::string_view propertyName);

}  // namespace game
