// A hero record of the shop: level and up to three properties that apply
// to the hero, the skills and the gems when a run starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

struct PropertyData {
  std::string propertyImage;
  std::string name;  // one of the ten property names
  int32_t value = 0;
  int32_t baseValue = 0;
  bool isLock = true;
};

struct PlayerData {
  int32_t index = 0;
  std::string PlayerSkin;
  std::string Avatar;
  std::string playerName;
  int32_t level = 1;
  std::array<PropertyData, 3> properties;
  bool isSelected = false;
  int32_t ads = 0;
  int32_t cost = 0;
  int32_t upgradeCost = 0;
  int32_t baseUpgradeCost = 0;
  int32_t baseAds = 0;

  // Applies each unlocked property of the chosen hero.
  void LevelUpPlayer();
  // Applies one property effect by name.
  static void LevelUpAllHeroes(const std::string& propertyName, int32_t value);
};

}  // namespace game
