// The hero shop: the grid of hero cards and the detail view with a turning
// preview, where the player pages through the heroes, buys one with coins
// or watched ads, chooses the hero of the next run and levels it up to 10.
//
// The records (playerDatas) live for the whole program; the labels and
// buttons are scene references and may be missing (headless tests): every
// operation works on the records and the save whatever the scene holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/run/PlayerData.h"

namespace game {

class CharAvatar;
class HeroSkin;

class ShopPanel : public eng::Component {
 public:
  static inline ShopPanel* instance = nullptr;
  // One per hero, in hero-index order; filled from data/heroes.json.
  static inline std::vector<PlayerData> playerDatas;
  // Heroes owned from the start, whatever the save holds.
  static constexpr std::array<int32_t, 2> kStartingHeroes = {4, 9};

  struct propertyUI {
    eng::Image* propertyFrame = nullptr;
    eng::Image* propertyImg = nullptr;
    eng::Text* propertyName = nullptr;
    eng::Text* propertyValue = nullptr;
    eng::Text* basePropertyValue = nullptr;  // "+" base "%": the gain of the next levels
    eng::Text* unlockLevel = nullptr;        // shown while the row is locked
  };

  std::vector<CharAvatar*> charAvatars;
  int32_t currentIndex = 0;
  eng::Vec4 lockColor{0.45f, 0.47f, 0.55f, 1};
  eng::Vec4 unlockColor{1, 1, 1, 1};
  eng::Text* playerName = nullptr;
  eng::Text* levelText = nullptr;
  eng::Text* selectText = nullptr;
  eng::Text* buyText = nullptr;
  eng::Text* upgradeText = nullptr;
  eng::Text* allHeroesText = nullptr;
  eng::Button* nextBtn = nullptr;
  eng::Button* prevBtn = nullptr;
  eng::Button* buyBtn = nullptr;
  eng::Button* upgradeBtn = nullptr;
  eng::Button* selectBtn = nullptr;
  eng::GameObject* coinImg = nullptr;
  eng::GameObject* adsImg = nullptr;
  HeroSkin* playerSkin = nullptr;        // the preview model
  HeroSkin* player = nullptr;            // the hero in the world
  eng::Image* selectedAvatar = nullptr;  // the menu's portrait of the chosen hero
  std::array<propertyUI, 3> properties{};
  eng::Transform* preview = nullptr;  // turns the preview model
  // The preview model's own animator (state "Idle"), stepped on real time
  // here; paging plays the idle again from its start.
  eng::Animator* previewAnimator = nullptr;
  eng::GameObject* upgradePopUp = nullptr;
  eng::GameObject* shopView = nullptr;  // the whole shop, over the menu
  eng::GameObject* charList = nullptr;  // the grid; hidden while the detail view shows
  eng::GameObject* charInfo = nullptr;  // the detail view

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetUpShop();
  void SetUI(int32_t index);
  // The preview's idle state, played from its start on every page.
  static constexpr int kPreviewIdle = eng::Animator::StringToHash("Idle");
  void Next();
  void Prev();
  // The preview faces the viewer again and its idle starts over.
  void RestartPreview();
  void Buy();
  void Select();
  void Upgrade();
  void BackToCharList();
  // Opens the detail view of hero `index` (a tap on its card).
  void ShowCharInfo(int32_t index);

  // Every record back to its design values (before another chapter loads
  // and at quit).
  static void ResetShop();
  // A run restart: the records reset and the stored state loaded again.
  static void Restart();
  // The stored levels and selection applied to the records (no scene needed).
  static void LoadStoredState();
  // The record of the chosen hero, or null.
  static const PlayerData* Selected();

 private:
  void PurchaseComplete(PlayerData& h);
  void SetPropertyColor(size_t row, bool unlocked);
  void ShowRow(size_t row, const PropertyData& p, bool withGain);
  void Wear(const PlayerData& h);
  static void Report(std::string_view action, const PlayerData& h);
};

// One hero card of the grid.
class CharAvatar : public eng::Component {
 public:
  int32_t index = 0;
  eng::Text* nameText = nullptr;
  eng::Text* level = nullptr;
  eng::Image* avatar = nullptr;
  eng::GameObject* lockIcon = nullptr;
  eng::GameObject* selectEffect = nullptr;
  eng::Image* frame = nullptr;

  void SetAvatar(const PlayerData& playerData);
  void GoToCharInfo();
};

}  // namespace game
