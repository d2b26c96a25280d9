// The save's fixed keys and their readers and writers. Every value is a
// 32-bit integer in the stored preferences.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/engine.h"

namespace game {

class DataManager : public eng::Component {
 public:
  static inline DataManager* instance = nullptr;

  std::string Coin = "Coin";
  std::string Ticket = "Ticket";
  std::string Index_Skin_Selected = "Index_Skin_Selected";
  std::string Skin_0_Level = "Skin_0_Level";
  std::string Skin_1_Level = "Skin_1_Level";
  std::string Skin_2_Level = "Skin_2_Level";
  std::string Index_0_Upgrade_Time = "Index_0_Upgrade_Time";
  std::string Index_1_Upgrade_Time = "Index_1_Upgrade_Time";
  std::string Index_2_Upgrade_Time = "Index_2_Upgrade_Time";
  std::string Chapter = "Chapter";

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // Static forms: the keys are fixed, so callers need no scene object.
  static void SaveChapter(int32_t chapter);
  static int32_t LoadChapter();
  static void SaveCoin(int32_t coin);
  static int32_t LoadCoin();
  static void SaveTicket(int32_t ticket);
  static int32_t LoadTicket();
  static void SaveSkinSelected(int32_t index);
  static int32_t LoadSkinSelected();
  static void SetSkinLevel(int32_t skinIndex, int32_t level);
  static int32_t GetSkinLevel(int32_t skinIndex);
  static void SaveAdsToGetSkin(int32_t index, int32_t ads);
  static int32_t GetAdsToGetSkin(int32_t index);
  static void SetUpgradeTime(int32_t index, int32_t count);
  static int32_t GetUpgradeTime(int32_t index);
  static void SaveTheme(int32_t themeIndex);
  static int32_t GetTheme();
};

}  // namespace game
