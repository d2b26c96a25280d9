// The hero roster of data/heroes.json: the shop's records (names, prices,
// upgrade costs, three properties each), their looks and their portraits.
//
// Checked with the other data files at start: a bad file stops the program
// with its name, the field and the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/content/DataFile.h"
#include "game/player/HeroSkin.h"
#include "game/run/PlayerData.h"

namespace game {

struct HeroRoster {
  std::vector<PlayerData> heroes;      // reset to their design values
  std::vector<HeroLook> looks;         // one per hero, same order
  std::vector<eng::Vec4> backgrounds;  // the portraits' backdrops
};

// Reads and checks a roster; throws DataError.
HeroRoster ReadHeroRoster(const DataFile& file);
// Reads "heroes.json" and checks it (for the start-up check).
void CheckHeroData();
// Fills the shop's records (once per program), registers the looks and
// draws the portraits.
void InstallHeroRoster();
// The sprite that shows a property in the shop.
std::string PropertyIcon(std::string_view propertyName);

}  // namespace game
