/*
 * Keeps three things in step: the static hero records, the save and the widgets. Opening resets
 * the records, applies the stored levels and choice, dresses the chosen hero and ends on the card
 * grid. From there a card opens the detail view, where currentIndex names the hero that Buy,
 * Select and Upgrade act on. Each of these changes the record, writes the save, refreshes the view
 * and reports an event. Ad results arrive later, so they carry their own hero index.
 */
#include "game/ui/ShopPanel.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "game/player/HeroSkin.h"
#include "game/player/Player.h"
#include "game/run/DataManager.h"
#include "game/services/GameEvents.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

void SetActive(eng::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
// For widgets held as components: it switches the whole object, not just the component.
void SetActive(eng::Component* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}
void SetText(eng::Text* t, const std::string& text) {
  if (t) t->text = text;
}
void SetTappable(eng::Button* b, bool tappable) {
  if (b) b->interactable = tappable;
}
// Falls back on the saved amount when there is no player, so prices can still be judged.
int32_t Coins() {
  return Player::instance ? Player::instance->coin : DataManager::LoadCoin();
}

bool StartsOwned(int32_t index) {
  return std::find(ShopPanel::kStartingHeroes.begin(), ShopPanel::kStartingHeroes.end(), index) !=
         ShopPanel::kStartingHeroes.end();
}

// The level the save gives hero i: heroes owned from the start have at least 1.
int32_t StoredLevel(int32_t i) {
  // Clamped first, so a damaged save stays in range: -3 becomes 0, which then counts as 1 for
  // heroes 4 and 9.
  int32_t level = std::clamp(DataManager::GetSkinLevel(i), 0, PlayerData::kMaxLevel);
  return StartsOwned(i) ? std::max(level, 1) : level;
}

// The stored choice, or hero 0 when the save names a hero that does not
// exist or is not owned (a save edited by hand, or from another roster).
int32_t StoredSelection() {
  const int32_t stored = DataManager::LoadSkinSelected();
  const auto& records = ShopPanel::playerDatas;
  // The range test must come first, as the stored number is used as an index right after it.
  if (stored < 0 || stored >= static_cast<int32_t>(records.size()) || !records[static_cast<size_t>(stored)].owned()) {
    // A stored 0 falls back to itself, so it gives no warning.
    if (stored != 0) eng::Log::Warning("Shop: the stored hero ", stored, " is not owned; hero 0 is chosen");
    return 0;
  }
  return stored;
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------

void ShopPanel::Awake() {
  instance = this;
}

void ShopPanel::OnDestroy() {
  // If a newer panel has already taken the pointer, it is left alone.
  if (instance == this) instance = nullptr;
}

void ShopPanel::Start() {
  SetUpShop();
}

void ShopPanel::Update() {
  // The preview turns on real time: the shop is open while the game is frozen.
  if (!charInfo || !charInfo->activeInHierarchy()) return;
  if (preview) preview->Rotate({0, 40.0f * eng::Time::unscaledDeltaTime(), 0});
  if (previewAnimator) previewAnimator->Advance(eng::Time::unscaledDeltaTime());
}

void ShopPanel::RestartPreview() {
  if (preview) preview->SetLocalRotation(eng::Euler(0, 180, 0));
  if (previewAnimator) previewAnimator->Play(kPreviewIdle, 0);
}

// --- the records ----------------------------------------------------------------------------

void ShopPanel::LoadStoredState() {
  // Level 0 is skipped: such a hero keeps the values it has, which after ResetShop are the design
  // ones.
  for (PlayerData& h : playerDatas)
    if (int32_t level = StoredLevel(h.index); level != 0) h.SetLevel(level);
  // Must follow the levels, because StoredSelection asks the records whether the stored hero is
  // owned.
  const int32_t chosen = StoredSelection();
  // Sets and clears in one pass, so no earlier choice survives.
  for (PlayerData& h : playerDatas) h.isSelected = h.index == chosen;
}

void ShopPanel::ResetShop() {
  for (PlayerData& h : playerDatas) h.Reset();
}

void ShopPanel::Restart() {
  ResetShop();
  // With a panel in the scene the widgets are rebuilt as well; without one the records alone are
  // reloaded.
  if (instance) {
    instance->SetUpShop();
  } else {
    LoadStoredState();
  }
}

const PlayerData* ShopPanel::Selected() {
  for (const PlayerData& h : playerDatas)
    if (h.isSelected) return &h;
  return nullptr;
}

void ShopPanel::SetUpShop() {
  // From the design values whatever an earlier scene left in the records
  // (ResetShop runs before every scene change; this makes it certain).
  ResetShop();
  LoadStoredState();
  for (const PlayerData& h : playerDatas)
    if (h.isSelected) {
      // The chosen hero is put on the world model and the menu portrait, and becomes the one the
      // detail view is prepared for.
      Wear(h);
      currentIndex = h.index;
      SetUI(h.index);
    }
  // Last, so the cards are filled from the loaded records and the shop starts on the grid.
  BackToCharList();
}

void ShopPanel::Report(std::string_view action, const PlayerData& h) {
  // The event carries the balance left after the action; without a player it is read from the
  // save.
  const Player* p = Player::instance;
  GameEvents::Emit("shop", {GameEvents::Text("action", action), GameEvents::Int("hero", h.index),
                            GameEvents::Int("level", h.owned() ? h.level : 0),
                            GameEvents::Int("coins", p ? p->coin : DataManager::LoadCoin()),
                            GameEvents::Int("tickets", p ? p->ticket : DataManager::LoadTicket())});
}

void ShopPanel::Wear(const PlayerData& h) {
  if (player) player->Wear(h.PlayerSkin);
  if (selectedAvatar) selectedAvatar->sprite = h.Avatar;
}

// --- the detail view ------------------------------------------------------------------------

void ShopPanel::SetPropertyColor(size_t row, bool unlocked) {
  const eng::Vec4 c = unlocked ? unlockColor : lockColor;
  propertyUI& r = properties[row];
  for (eng::Image* img : {r.propertyFrame, r.propertyImg})
    if (img) img->color = c;
  for (eng::Text* t : {r.propertyName, r.propertyValue, r.unlockLevel})
    if (t) t->color = c;
  // The extra label belongs to row 1 and takes that row's colour.
  if (row == 1 && allHeroesText) allHeroesText->color = c;
}

void ShopPanel::ShowRow(size_t row, const PropertyData& p, bool withGain) {
  propertyUI& r = properties[row];
  if (r.propertyImg) r.propertyImg->sprite = p.propertyImage;
  SetText(r.propertyName, p.name);
  // A locked row shows no numbers, whatever withGain says. Unlocked, a value of 15 with a base of
  // 5 reads 15% and, with the gain on, +5%.
  if (p.isLock) {
    SetText(r.propertyValue, "LOCK");
    SetText(r.basePropertyValue, "");
    SetActive(r.unlockLevel, true);
  } else {
    SetText(r.propertyValue, eng::Cat(p.value, "%"));
    SetText(r.basePropertyValue, withGain ? eng::Cat("+", p.baseValue, "%") : "");
    SetActive(r.unlockLevel, false);
  }
  SetPropertyColor(row, !p.isLock);
}

void ShopPanel::SetUI(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(playerDatas.size())) return;
  PlayerData& h = playerDatas[static_cast<size_t>(index)];
  // The arrows are only ever hidden here, at either end of the list. Callers show them before
  // calling; the other way round an arrow would stay visible at the end.
  if (index == 0) SetActive(prevBtn, false);
  if (index == static_cast<int32_t>(playerDatas.size()) - 1) SetActive(nextBtn, false);
  if (playerSkin) playerSkin->Wear(h.PlayerSkin);
  SetText(playerName, h.playerName);

  if (!h.owned()) {
    SetText(levelText, "");
    SetText(selectText, "LOCK");
    SetActive(upgradeBtn, false);
    SetActive(selectBtn, false);
    SetActive(buyBtn, true);
    SetActive(upgradePopUp, false);
    // The sign of cost selects the currency: 0 or more is a price in coins, negative means the
    // hero is earned with ads. Buy decides by the same test.
    if (h.cost >= 0) {
      SetActive(coinImg, true);
      SetActive(adsImg, false);
      SetText(buyText, eng::Cat(h.cost));
      SetTappable(buyBtn, Coins() >= h.cost);
    } else if (h.ads >= 0) {
      SetActive(coinImg, false);
      SetActive(adsImg, true);
      // A positive saved count is the progress so far and replaces the record's: 5 by design with
      // 2 saved shows 2. Otherwise the record's count is written as the starting point.
      if (int32_t left = DataManager::GetAdsToGetSkin(h.index); left > 0) {
        h.ads = left;
      } else {
        DataManager::SaveAdsToGetSkin(h.index, h.ads);
      }
      SetText(buyText, eng::Cat(h.ads));
      SetTappable(buyBtn, true);
    }
  } else {
    SetText(levelText, eng::Cat("Level ", h.level));
    SetActive(buyBtn, false);
    SetActive(upgradeBtn, true);
    SetActive(selectBtn, true);
    SetText(selectText, h.isSelected ? "Selected" : "Purchased");
    // The hero already chosen can't be chosen again.
    SetTappable(selectBtn, !h.isSelected);
    if (h.level < PlayerData::kMaxLevel) {
      SetText(upgradeText, eng::Cat(h.upgradeCost));
      SetTappable(upgradeBtn, Coins() >= h.upgradeCost);
      SetActive(upgradePopUp, true);
    } else {
      SetActive(upgradePopUp, false);
      SetText(upgradeText, "");
      SetTappable(upgradeBtn, false);
    }
  }
  // The "+" gain shows on the row the next levels raise: row 0 for levels
  // 1 to 4, row 1 for 5 to 9, none at 10.
  for (size_t k = 0; k < properties.size(); ++k) {
    // Only row 0 is stopped by level: it passes true at level 4 and false at 5. The other rows
    // pass true at level 3 as well, and for a locked one ShowRow leaves the gain blank.
    bool withGain = !(k == 0 && h.level > 4) && h.level < PlayerData::kMaxLevel;
    ShowRow(k, h.properties[k], withGain);
  }
}

void ShopPanel::Next() {
  if (currentIndex + 1 >= static_cast<int32_t>(playerDatas.size())) return;
  // Leaving a hero always makes the opposite direction possible, so that arrow comes back before
  // SetUI looks at the new index.
  SetActive(prevBtn, true);
  currentIndex += 1;
  SetUI(currentIndex);
  RestartPreview();
}

void ShopPanel::Prev() {
  if (currentIndex <= 0) return;
  SetActive(nextBtn, true);
  currentIndex -= 1;
  SetUI(currentIndex);
  RestartPreview();
}

void ShopPanel::ShowCharInfo(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(playerDatas.size())) return;
  // Both arrows are switched on first because the last visit may have hidden one; SetUI then hides
  // the one that leads nowhere.
  SetActive(nextBtn, true);
  SetActive(prevBtn, true);
  currentIndex = index;
  SetActive(charList, false);
  SetActive(charInfo, true);
  SetUI(index);
}

void ShopPanel::BackToCharList() {
  // The cards are refilled on each return, since buying, choosing or levelling may have changed
  // any of them. A card with an index outside the records is skipped.
  for (CharAvatar* card : charAvatars)
    if (card && card->index >= 0 && card->index < static_cast<int32_t>(playerDatas.size()))
      card->SetAvatar(playerDatas[static_cast<size_t>(card->index)]);
  SetActive(charInfo, false);
  SetActive(charList, true);
}

// --- buying, choosing, levelling ----------------------------------------------------------

void ShopPanel::Buy() {
  if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(playerDatas.size())) return;
  PlayerData& h = playerDatas[static_cast<size_t>(currentIndex)];
  if (h.owned()) return;
  if (h.cost < 0) {
    // The callback keeps the index because the player may page on while the ad plays, and
    // currentIndex would then name another hero.
    const int32_t index = h.index;
    UIManager::RequestRewardedAd("GetSkin", [this, index](ShowResult result) {
      if (result != ShowResult::Finished) return;
      PlayerData& hero = playerDatas[static_cast<size_t>(index)];
      // An earlier ad result may have completed the purchase in the meantime; then this one
      // changes nothing.
      if (hero.owned()) return;
      hero.ads -= 1;
      // The label belongs to the hero on view, so it is touched only if that is still this one.
      if (currentIndex == index) SetText(buyText, eng::Cat(hero.ads));
      // Saved after each ad, so progress lasts between sessions. From 2, the first ad stores 1;
      // the second reaches 0, replaces it with -1 and completes the purchase.
      DataManager::SaveAdsToGetSkin(index, hero.ads);
      if (hero.ads <= 0) {
        DataManager::SaveAdsToGetSkin(index, -1);
        PurchaseComplete(hero);
      } else {
        Report("ad", hero);
      }
    });
    return;
  }
  Player* p = Player::instance;
  // Checked again here, whatever the button's state was; without a player nothing is bought.
  if (!p || p->coin < h.cost) return;
  p->coin -= h.cost;
  if (UIManager* ui = UIManager::instance) ui->SetCoinText(p->coin);
  // The reduced balance is saved before the hero is recorded as bought.
  DataManager::SaveCoin(p->coin);
  PurchaseComplete(h);
}

void ShopPanel::PurchaseComplete(PlayerData& h) {
  // The record and the save change whichever hero is on view; the widgets below follow only if it
  // is this one, as an ad can finish after paging away.
  h.properties[0].isLock = false;
  DataManager::SetSkinLevel(h.index, 1);
  if (currentIndex == h.index) {
    SetText(levelText, eng::Cat("Level ", h.level));
    SetText(selectText, "Purchased");
    SetActive(buyBtn, false);
    SetActive(upgradeBtn, true);
    SetTappable(upgradeBtn, true);
    SetText(upgradeText, eng::Cat(h.upgradeCost));
    ShowRow(0, h.properties[0], true);
    SetActive(selectBtn, true);
    SetTappable(selectBtn, true);
    SetActive(upgradePopUp, true);
  }
  Report("buy", h);
}

void ShopPanel::Select() {
  if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(playerDatas.size())) return;
  PlayerData& h = playerDatas[static_cast<size_t>(currentIndex)];
  if (!h.owned()) return;
  // Clears this hero too, so its own flag must be set after the loop; that leaves one chosen hero.
  for (PlayerData& other : playerDatas) other.isSelected = false;
  h.isSelected = true;
  SetText(selectText, "Selected");
  Wear(h);
  SetTappable(selectBtn, false);
  DataManager::SaveSkinSelected(currentIndex);
  Report("select", h);
}

void ShopPanel::Upgrade() {
  if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(playerDatas.size())) return;
  PlayerData& h = playerDatas[static_cast<size_t>(currentIndex)];
  Player* p = Player::instance;
  // Every condition is tested before a coin is taken, so a refused upgrade leaves the balance, the
  // record and the save as they were.
  if (!h.owned() || h.level >= PlayerData::kMaxLevel || !p || p->coin < h.upgradeCost) return;
  p->coin -= h.upgradeCost;
  if (UIManager* ui = UIManager::instance) ui->SetCoinText(p->coin);
  DataManager::SaveCoin(p->coin);
  // Comes after the payment, so the price taken is the one the record held when the button was
  // pressed. The new level is then saved from the record.
  h.LevelUp();
  DataManager::SetSkinLevel(h.index, h.level);
  // Redraws the whole view, as the level, the price, the row values and what the remaining coins
  // can pay for may all differ now.
  SetUI(h.index);
  Report("level", h);
}

// --- the cards ----------------------------------------------------------------------------------

void CharAvatar::SetAvatar(const PlayerData& playerData) {
  const ShopPanel* shop = ShopPanel::instance;
  // The fallbacks repeat the panel's default colours, so a card filled without a panel looks the
  // same as with an unchanged one.
  const eng::Vec4 lock = shop ? shop->lockColor : eng::Vec4{0.45f, 0.47f, 0.55f, 1};
  const eng::Vec4 unlock = shop ? shop->unlockColor : eng::Vec4{1, 1, 1, 1};
  SetText(nameText, playerData.playerName);
  if (avatar) avatar->sprite = playerData.Avatar;
  const bool owned = playerData.owned();
  SetActive(lockIcon, !owned);
  SetText(level, owned ? eng::Cat("Lv ", playerData.level) : "");
  // The highlight needs both, so a hero that is not owned is never marked as chosen.
  SetActive(selectEffect, owned && playerData.isSelected);
  const eng::Vec4 c = owned ? unlock : lock;
  if (frame) frame->color = c;
  // The portrait is tinted along with the frame and texts, which dims the whole card of a locked
  // hero.
  if (avatar) avatar->color = c;
  for (eng::Text* t : {level, nameText})
    if (t) t->color = c;
}

void CharAvatar::GoToCharInfo() {
  if (ShopPanel* shop = ShopPanel::instance) shop->ShowCharInfo(index);
}

}  // namespace game
