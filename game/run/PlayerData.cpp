#include "game/run/PlayerData.h"

namespace game {

void PlayerData::LevelUpPlayer() {
  for (const PropertyData& p : properties)
    if (!p.isLock) LevelUpAllHeroes(p.name, p.value);
}

void PlayerData::LevelUpAllHeroes(const std::string&, int32_t) {}

}  // namespace game
