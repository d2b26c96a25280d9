/*
 * Maps each saved value to an integer in the player preferences under a fixed text key, with
 * nothing cached here. Each save and load pair must build exactly the same key, and changing a key
 * makes the value stored under the old one unreachable. A value that was never saved reads as 0.
 */
#include "game/run/DataManager.h"

#include "engine/core/strings.h"
#include "engine/platform/player_prefs.h"

namespace game {

using eng::PlayerPrefs::GetInt;
using eng::PlayerPrefs::SetInt;

void DataManager::SaveChapter(int32_t chapter) { SetInt("Chapter", chapter); }
int32_t DataManager::LoadChapter() { return GetInt("Chapter", 0); }
void DataManager::SaveCoin(int32_t coin) { SetInt("Coin", coin); }
int32_t DataManager::LoadCoin() { return GetInt("Coin", 0); }
void DataManager::SaveTicket(int32_t ticket) { SetInt("Ticket", ticket); }
int32_t DataManager::LoadTicket() { return GetInt("Ticket", 0); }
void DataManager::SaveSkinSelected(int32_t index) { SetInt("Index_Skin_Selected", index); }
int32_t DataManager::LoadSkinSelected() { return GetInt("Index_Skin_Selected", 0); }
// The index is part of the key, so skin 3 uses Skin_3_Level. The index is not checked, and
// renumbering skins would attach saved levels to other skins.
void DataManager::SetSkinLevel(int32_t i, int32_t level) { SetInt(eng::Cat("Skin_", i, "_Level"), level); }
int32_t DataManager::GetSkinLevel(int32_t i) { return GetInt(eng::Cat("Skin_", i, "_Level"), 0); }
void DataManager::SaveAdsToGetSkin(int32_t i, int32_t ads) { SetInt(eng::Cat("Skin_", i, "_Ads"), ads); }
int32_t DataManager::GetAdsToGetSkin(int32_t i) { return GetInt(eng::Cat("Skin_", i, "_Ads"), 0); }
// Upgrade counts have their own Index_ prefix, so upgrade 3 and skin 3 do not share a key.
void DataManager::SetUpgradeTime(int32_t i, int32_t count) { SetInt(eng::Cat("Index_", i, "_Upgrade_Time"), count); }
int32_t DataManager::GetUpgradeTime(int32_t i) { return GetInt(eng::Cat("Index_", i, "_Upgrade_Time"), 0); }
void DataManager::SaveTheme(int32_t themeIndex) { SetInt("Theme_Index", themeIndex); }
int32_t DataManager::GetTheme() { return GetInt("Theme_Index", 0); }

}  // namespace game
