// A hero record of the shop: level and up to three properties that apply
// to the hero, the skills and the gems when a run starts.
//
// Ownership is the unlocked state of property 0. The records stay in memory
// for the whole program; the shop resets them before another chapter scene
// loads and at quit, and loads the stored levels into them again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct PropertyData {
  std::string propertyImage;
  std::string name;  // one of the ten property names
  int32_t value = 0;
  int32_t baseValue = 0;
  bool isLock = true;
};

struct PlayerData {
  static constexpr int32_t kMaxLevel = 10;

  int32_t index = 0;
  std::string PlayerSkin;  // name of the hero's look (HeroLooks)
  std::string Avatar;      // sprite of the portrait
  std::string playerName;
  int32_t level = 1;
  std::array<PropertyData, 3> properties;
  bool isSelected = false;
  int32_t ads = 0;
  int32_t cost = 0;  // negative: obtained by watching `ads` rewarded ads
  int32_t upgradeCost = 0;
  int32_t baseUpgradeCost = 0;
  int32_t baseAds = 0;

  bool owned() const { return !properties[0].isLock; }

  // Back to the design values; only hero 0 is owned and chosen after it.
  void Reset();
  // The stored level applied to a freshly reset record.
  void SetLevel(int32_t newLevel);
  // One level more, after payment.
  void LevelUp();
  // Applies each unlocked property of the chosen hero.
  void LevelUpPlayer() const;
  // Applies one property effect by name (a non-chosen hero's property 1).
  static void LevelUpAllHeroes(const std::string& propertyName, int32_t value);

  // True for the ten names that select an effect.
  static bool IsPropertyName(std::string_view name);
};

// What the start of a run added beyond what the hero and the skills show
// by themselves; read by the event trace.
struct RunBonus {
  float cooldownCut = 0;      // seconds taken off every skill's cooldown
  int32_t countAdded = 0;     // projectiles added to every skill
  int32_t gemMultiplier = 1;  // product of the "Exp" factors

  static RunBonus& Current();
  // A run starts from the design values: the gems and the magnet that the
  // effects multiply are put back, and the record of effects is cleared.
  static void BeginRun();
};

}  // namespace game
