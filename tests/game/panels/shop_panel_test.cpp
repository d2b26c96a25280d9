// The hero shop and the upgrade buttons, used through their widgets the
// way a player uses them: the cards, the detail view, ads for a hero.
#include <algorithm>
#include <string>

#include "engine/platform/player_prefs.h"
#include "game/player/HeroSkin.h"
#include "game/run/DataManager.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/TicketRender.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// Drives the hero shop and the upgrade buttons by tapping their widgets, then compares what the
// widgets show with the hero records in ShopPanel::playerDatas and with what DataManager reads
// back from the save. OpenHero has to come before a tap in the detail view, because Press fails on
// a button that is missing or inactive. A test that plants a level in the save does so before
// Reload, which loads the records again from there.
class ShopTest : public PanelTest {
 protected:
  ShopPanel& shop() { return *ShopPanel::instance; }
  PlayerData& hero(int32_t i) { return ShopPanel::playerDatas[static_cast<size_t>(i)]; }
  // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
  // on.
  void Press(eng::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->gameObject().activeInHierarchy()) << b->gameObject().name();
    f.TapWidget(b->gameObject());
  }
  // The hero button, then the hero's card.
  void OpenHero(int32_t i) {
    Press(UIManager::instance->shopBtn->gameObject().GetComponent<eng::Button>());
    ASSERT_TRUE(shop().shopView->activeInHierarchy());
    Press(shop().charAvatars[static_cast<size_t>(i)]->gameObject().GetComponent<eng::Button>());
    ASSERT_TRUE(shop().charInfo->activeInHierarchy());
    ASSERT_EQ(shop().currentIndex, i);
  }
  // What a new scene does with the save: the records reset and loaded again.
  void Reload() { ShopPanel::Restart(); }
  // The coins stand both on the player and in the save, so both are set to the same number. SetUI
  // then refreshes the open hero, whose buy and upgrade buttons are enabled according to the
  // coins.
  void SetCoins(int32_t coins) {
    player().coin = coins;
    DataManager::SaveCoin(coins);
    shop().SetUI(shop().currentIndex);
  }
  // The text of what a row gains by the next upgrade, empty when it gains nothing; propertyValue
  // holds the total reached so far.
  std::string Gain(size_t row) { return shop().properties[row].basePropertyValue->text; }
};

TEST_F(ShopTest, AHeroPricedAtThreeAdsCountsDownKeepsItsCountAcrossAReloadAndUnlocksAtTheThird) {
  // A cost below zero marks a hero paid for with ads, and baseAds says how many it takes.
  ASSERT_LT(hero(3).cost, 0);
  ASSERT_EQ(hero(3).baseAds, 3);
  OpenHero(3);
  EXPECT_EQ(shop().buyText->text, "3");
  EXPECT_TRUE(shop().adsImg->activeSelf());
  EXPECT_FALSE(shop().coinImg->activeSelf());
  Press(shop().buyBtn);
  WatchAd();
  EXPECT_EQ(shop().buyText->text, "2");
  Press(shop().buyBtn);
  SkipAd();
  EXPECT_EQ(shop().buyText->text, "2") << "a skipped ad counts for nothing";
  Press(shop().buyBtn);
  WatchAd();
  EXPECT_EQ(shop().buyText->text, "1");
  // Two of the three ads were finished, so 1 is left in the save; the skipped one took nothing
  // off.
  EXPECT_EQ(DataManager::GetAdsToGetSkin(3), 1);

  Reload();
  shop().ShowCharInfo(3);
  EXPECT_EQ(shop().buyText->text, "1") << "leaving after two ads and coming back";
  Press(shop().buyBtn);
  WatchAd();
  EXPECT_TRUE(hero(3).owned());
  // Once the hero is unlocked the count reads -1 and not 0, and the skin level goes to 1.
  EXPECT_EQ(DataManager::GetAdsToGetSkin(3), -1);
  EXPECT_EQ(DataManager::GetSkinLevel(3), 1);
  EXPECT_FALSE(shop().buyBtn->gameObject().activeSelf());
  EXPECT_TRUE(shop().selectBtn->gameObject().activeSelf());
  EXPECT_EQ(shop().selectText->text, "Purchased");
}

TEST_F(ShopTest, ThePreviewIdlesOnRealTimeWhileTheGameIsFrozenAndPagingStartsTheIdleOver) {
  OpenHero(0);
  // With the scale at 0 no scaled time passes, so any movement below has to come from real time.
  eng::Time::SetTimeScale(0);  // the shop is open over a frozen game
  ASSERT_NE(shop().preview, nullptr);
  eng::Transform* body = shop().preview->Find("Body");
  ASSERT_NE(body, nullptr);
  // Both limits start beyond any real height, so the first frame sets them both.
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 150; ++i) {  // more than one pass of the idle
    f.Frames(1);
    lowest = std::min(lowest, body->localPosition().y);
    highest = std::max(highest, body->localPosition().y);
  }
  EXPECT_GT(highest - lowest, 0.05f) << "the hero breathes on its pedestal";
  ASSERT_NE(shop().previewAnimator, nullptr);
  // This also gives the paging check its meaning: the time must drop from above 0.5 to near 0.
  EXPECT_GT(shop().previewAnimator->GetCurrentStateInfo().normalizedTime, 0.5f);
  Press(shop().nextBtn);
  EXPECT_LT(shop().previewAnimator->GetCurrentStateInfo().normalizedTime, 0.05f) << "the next hero's idle starts over";
  EXPECT_EQ(shop().previewAnimator->GetCurrentStateInfo().shortNameHash, ShopPanel::kPreviewIdle);
}

TEST_F(ShopTest, ACoinHeroIsBoughtOnlyWithEnoughCoins) {
  // A price of at least 1 keeps the amount one coin short from going below zero.
  ASSERT_GE(hero(1).cost, 1);
  OpenHero(1);
  SetCoins(hero(1).cost - 1);
  EXPECT_FALSE(shop().buyBtn->interactable);
  // Called directly, past the disabled button, so Buy itself has to refuse when the coins fall
  // short.
  shop().Buy();  // a tap that still arrives
  EXPECT_FALSE(hero(1).owned());
  // Exactly the price is enough, and it leaves 0 both on the player and in the save.
  SetCoins(hero(1).cost);
  ASSERT_TRUE(shop().buyBtn->interactable);
  Press(shop().buyBtn);
  EXPECT_TRUE(hero(1).owned());
  EXPECT_EQ(player().coin, 0);
  EXPECT_EQ(DataManager::LoadCoin(), 0);
  EXPECT_EQ(shop().properties[0].propertyValue->text, std::to_string(hero(1).properties[0].baseValue) + "%");
}

TEST_F(ShopTest, TheUpgradeFromNineToTenHidesTheUpgradeSectionAndEmptiesEveryGain) {
  // Written to the save before Reload, since the records take their level from there.
  eng::PlayerPrefs::SetInt("Skin_1_Level", 9);
  Reload();
  OpenHero(1);
  EXPECT_EQ(shop().levelText->text, "Level 9");
  EXPECT_EQ(Gain(0), "");
  EXPECT_NE(Gain(1), "") << "levels 5 to 9 show the gain on row 1";
  SetCoins(hero(1).upgradeCost);
  Press(shop().upgradeBtn);
  EXPECT_EQ(hero(1).level, 10);
  EXPECT_EQ(DataManager::GetSkinLevel(1), 10);
  EXPECT_EQ(shop().levelText->text, "Level 10");
  EXPECT_FALSE(shop().upgradePopUp->activeSelf());
  EXPECT_FALSE(shop().upgradeBtn->interactable);
  // Level 10 is the last, so no row has anything left to gain.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Gain(k), "") << "row " << k;
  // The rows grow at different levels: at level 10 row 2 counts its base value once and row 0 five
  // times, so a base of 4 in row 0 would read 20%.
  EXPECT_EQ(shop().properties[2].propertyValue->text, std::to_string(hero(1).properties[2].baseValue) + "%");
  EXPECT_EQ(shop().properties[0].propertyValue->text, std::to_string(5 * hero(1).properties[0].baseValue) + "%");
}

TEST_F(ShopTest, TheSelectedHeroIsStoredAndAfterAReloadIsChosenAndWornInTheWorld) {
  OpenHero(4);  // owned from the start
  ASSERT_TRUE(shop().selectBtn->interactable);
  Press(shop().selectBtn);
  EXPECT_EQ(shop().selectText->text, "Selected");
  EXPECT_FALSE(shop().selectBtn->interactable);
  EXPECT_EQ(DataManager::LoadSkinSelected(), 4);
  Reload();
  EXPECT_TRUE(hero(4).isSelected);
  // Hero 0 is the choice in a fresh save, so it has to lose the mark when hero 4 takes it.
  EXPECT_FALSE(hero(0).isSelected);
  EXPECT_EQ(shop().player->worn, hero(4).PlayerSkin);
  EXPECT_EQ(shop().selectedAvatar->sprite, hero(4).Avatar) << "the menu's hero button shows the choice";
  EXPECT_EQ(shop().currentIndex, 4);
}

TEST_F(ShopTest, TheCardsShowOwnershipLevelAndTheChoice) {
  eng::PlayerPrefs::SetInt("Skin_2_Level", 3);
  Reload();
  // The three cards cover the three states: owned but not chosen (2), still locked (6) and chosen
  // (0).
  const CharAvatar& mira = *shop().charAvatars[2];
  const CharAvatar& nyx = *shop().charAvatars[6];
  const CharAvatar& pip = *shop().charAvatars[0];
  EXPECT_EQ(mira.level->text, "Lv 3");
  EXPECT_FALSE(mira.lockIcon->activeSelf());
  EXPECT_TRUE(nyx.lockIcon->activeSelf());
  EXPECT_EQ(nyx.level->text, "");
  EXPECT_TRUE(pip.selectEffect->activeSelf());
  EXPECT_FALSE(mira.selectEffect->activeSelf());
}

TEST_F(ShopTest, ATicketSpentOnAnUpgradeShowsNoSpendMarker) {
  player().ticket = 1;
  DataManager::SaveTicket(1);
  // The buttons settle what they charge when their texts are set, so the ticket given above counts
  // only after this call.
  UpgradePanel::instance->SetAllTexts();
  UpgradeBtn& b = *UpgradePanel::instance->upgradeBtns[2];
  Press(b.button);
  EXPECT_EQ(player().ticket, 0);
  EXPECT_EQ(b.upgradeTime, 1);
  for (TicketRender* r : UIManager::instance->ticketRenders) {
    // A renderer may have no spend marker, so a null one is passed over.
    if (r->ticketMinus) {
      EXPECT_FALSE(r->ticketMinus->activeSelf());
    }
  }
}

TEST_F(ShopTest, AnUpgradeOnTheAdFaceUpgradesOnlyForAFinishedAd) {
  // With neither coins nor tickets to pay with, the button falls back to its ad face.
  player().coin = 0;
  player().ticket = 0;
  UpgradePanel::instance->SetAllTexts();
  UpgradeBtn& b = *UpgradePanel::instance->upgradeBtns[0];
  ASSERT_EQ(b.currency, UpgradeBtn::kAd);
  Press(b.button);
  SkipAd();
  EXPECT_EQ(b.upgradeTime, 0);
  Press(b.button);
  WatchAd();
  EXPECT_EQ(b.upgradeTime, 1);
  // One upgrade brings the value to twice its base: a base of 10 reads 20%.
  EXPECT_EQ(b.value, 2 * b.baseValue);
  EXPECT_EQ(b.valueText->text, std::to_string(2 * b.baseValue) + "%");
}

}  // namespace
}  // namespace game::panels_test
