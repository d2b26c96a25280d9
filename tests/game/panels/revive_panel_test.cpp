// The revive offer: a ticket or a watched ad brings the hero back once; the
// countdown, a skipped ad or "no thanks" end the run, each exactly once.
#include <string>
#include <vector>

#include "engine/platform/player_prefs.h"
#include "game/services/Analytics.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/RevivePanel.h"
#include "game/ui/UIManager.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// Lets the hero die in a started run and follows the revive offer to its possible ends. DieWith
// leaves the game frozen in the Revive state with the offer open, and the number of tickets
// decides which button it shows. A ticket or a finished ad leads back to Play, a skipped ad leads
// to Lose at once, and the countdown or a refusal gets there through a routine that waits a
// second. A listener counts the reported losses, so several tests run on after the end to catch a
// second one.
class RevivePanelTest : public PanelTest {
 protected:
  RevivePanelTest() {
    // The callback holds this, so the destructor must remove it. That destructor runs before the
    // base class takes the scene down, so nothing sent during teardown reaches the counter.
    listener_ = Analytics::AddListener([this](std::string_view name, const std::vector<AnalyticsParam>&) {
      if (name == "level_lose") ++losses;
    });
  }
  ~RevivePanelTest() override { Analytics::RemoveListener(listener_); }

  RevivePanel& revive() { return *gm().revivePanel; }
  // A started run whose hero dies with `tickets` in hand.
  void DieWith(int tickets) {
    StartRun();
    // Set before the death, because the offer opens with the button that fits the count.
    player().ticket = tickets;
    Die();
    ASSERT_EQ(gm().gameState, GameState::Revive);
    ASSERT_TRUE(Shown("RevivePanel"));
  }

  int losses = 0;

 private:
  int listener_ = 0;
};

TEST_F(RevivePanelTest, ATicketBringsTheHeroBackAtFullHealthBehindTheShieldAndASecondDeathEndsTheRun) {
  DieWith(2);
  EXPECT_TRUE(Shown("RevivePanel/Card/TicketButton"));
  EXPECT_FALSE(Shown("RevivePanel/Card/AdButton"));
  Tap("RevivePanel/Card/TicketButton");
  EXPECT_FLOAT_EQ(player().curHp, player().hp);
  EXPECT_TRUE(player().blockDamage) << "the shield is up";
  EXPECT_FALSE(player().canRevive);
  EXPECT_EQ(player().ticket, 1);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Ticket"), 1);
  EXPECT_EQ(ads().requests, 0) << "no ad on the ticket path";
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_TRUE(gm().continueText->activeSelf());
  EXPECT_FALSE(Shown("RevivePanel")) << "the tap closes the offer and its backdrop";
  EXPECT_FALSE(revive().blackBackGround->activeSelf());

  // Time stands still until this touch and the shield counts time of play, so without it the
  // shield would never run out and would block the second death.
  ResumeTouch();
  f.Frames(60 * 3);
  EXPECT_FALSE(player().blockDamage) << "the shield lasts two seconds of play";
  Die();
  EXPECT_EQ(gm().gameState, GameState::Lose);
  EXPECT_FALSE(Shown("RevivePanel")) << "no second offer";
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf());
}

TEST_F(RevivePanelTest, WithoutTicketsAFinishedAdRevivesAndLeavesTheTicketsAlone) {
  DieWith(0);
  EXPECT_TRUE(Shown("RevivePanel/Card/AdButton"));
  Tap("RevivePanel/Card/AdButton");
  EXPECT_TRUE(UIManager::instance->loadingNoInternetImg->activeSelf()) << "the wait overlay while the ad comes";
  EXPECT_EQ(ads().lastPlacement, "Revive");
  WatchAd();
  EXPECT_FALSE(UIManager::instance->loadingNoInternetImg->activeSelf());
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FLOAT_EQ(player().curHp, player().hp);
  EXPECT_TRUE(player().blockDamage);
  EXPECT_EQ(player().ticket, 0);
  EXPECT_FALSE(Shown("RevivePanel"));
  EXPECT_EQ(losses, 0);
}

TEST_F(RevivePanelTest, ASkippedAdEndsTheRunAtOnceWithoutWaitingForTheCountdown) {
  DieWith(0);
  Tap("RevivePanel/Card/AdButton");
  SkipAd();
  EXPECT_EQ(gm().gameState, GameState::Lose);
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf());
  EXPECT_FALSE(Shown("RevivePanel"));
  // The fill falls from 1 to 0 over the countdown, so more than half of it was still left.
  EXPECT_GT(revive().reviveTimer->fillAmount, 0.5f) << "long before the countdown would have run out";
  EXPECT_LE(player().curHp, 0) << "no revive";
  // Eight seconds outlast the five of the countdown and the one of the lose routine, so a
  // countdown still running would have reported a second loss by now.
  f.Frames(60 * 8);
  EXPECT_EQ(losses, 1);
}

TEST_F(RevivePanelTest, TheCountdownRunsOnRealTimeAndEndsTheRunOnceASecondAfterItRunsOut) {
  DieWith(0);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  const float cooldown = revive().cooldown;
  // Game time is stopped, so frames are counted and divided by 60: a cooldown of 5 runs out after
  // about 300 frames and the loss follows at about 360.
  int64_t start = eng::Time::frameCount();
  ASSERT_TRUE(f.RunUntil([&] { return revive().reviveTimer->fillAmount <= 0; }, 1000));
  float ranOut = static_cast<float>(eng::Time::frameCount() - start) / 60.0f;
  EXPECT_NEAR(ranOut, cooldown, 0.1f);
  EXPECT_EQ(gm().gameState, GameState::Revive) << "the lose routine waits one second";
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Lose; }, 120));
  float lost = static_cast<float>(eng::Time::frameCount() - start) / 60.0f;
  EXPECT_NEAR(lost, cooldown + 1, 0.1f);
  EXPECT_FALSE(Shown("RevivePanel"));
  EXPECT_FALSE(revive().blackBackGround->activeSelf());
  f.Frames(60 * 5);
  EXPECT_EQ(losses, 1) << "the empty timer fires the lose routine once";
}

TEST_F(RevivePanelTest, ATapAfterTheCountdownRanOutDoesNotReviveAHeroTheRunIsEnding) {
  DieWith(2);
  // isRevive turns true when the timer runs out, a second before the loss. In that gap the panel
  // is still open and its button can be tapped.
  ASSERT_TRUE(f.RunUntil([&] { return revive().isRevive; }, 1000));
  Tap("RevivePanel/Card/TicketButton");
  EXPECT_EQ(player().ticket, 2);
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Lose; }, 120));
  EXPECT_EQ(losses, 1);
}

TEST_F(RevivePanelTest, TheCountdownStandsStillWhileTheReviveAdPlays) {
  // The ad must outlast the ten seconds watched below, which are twice the length of the
  // countdown.
  ads().config.rewarded.seconds = 30;
  DieWith(0);
  Tap("RevivePanel/Card/AdButton");
  float fill = revive().reviveTimer->fillAmount;
  f.Frames(60 * 10);
  EXPECT_EQ(gm().gameState, GameState::Revive);
  EXPECT_FLOAT_EQ(revive().reviveTimer->fillAmount, fill);
  SkipAd();
  EXPECT_EQ(gm().gameState, GameState::Lose);
  EXPECT_EQ(losses, 1);
}

TEST_F(RevivePanelTest, WithoutANetworkTheMessageShowsAndTheCountdownGoesOn) {
  DieWith(0);
  // Cut only after the offer is open, so it is the tap that meets the missing network.
  eng::Platform::SetReachable(false);
  Tap("RevivePanel/Card/AdButton");
  EXPECT_TRUE(UIManager::instance->noInternetText->activeSelf());
  EXPECT_FALSE(UIManager::instance->loadingNoInternetImg->activeSelf());
  EXPECT_EQ(ads().requests, 0);
  EXPECT_EQ(gm().gameState, GameState::Revive);
  // 130 frames are about 2.2 seconds, just past the two seconds the message stays.
  f.Frames(60 * 2 + 10);
  EXPECT_FALSE(UIManager::instance->noInternetText->activeSelf()) << "the message hides itself";
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Lose; }, 600));
  EXPECT_EQ(losses, 1);
}

TEST_F(RevivePanelTest, NoThanksEndsTheOfferThroughTheSameLoseRoutine) {
  // The ticket in hand shows that a refusal does not spend it.
  DieWith(1);
  Tap("RevivePanel/Card/NoThanksButton");
  EXPECT_EQ(gm().gameState, GameState::Revive);
  // 70 frames leave room for the routine's one second but not for the five-second countdown, so
  // the loss must come from the tap.
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Lose; }, 70));
  EXPECT_EQ(player().ticket, 1);
  f.Frames(120);
  EXPECT_EQ(losses, 1);
}

TEST_F(RevivePanelTest, TheCountdownLabelShowsTheWholeSecondsLeft) {
  DieWith(0);
  auto& label = Get<eng::Text>("RevivePanel/Card/ReviveCountdown");
  EXPECT_EQ(label.text, "5");
  // After 70 frames about 3.8 seconds are left and the label reads 4: it rounds up, so it does not
  // show 0 while time remains.
  f.Frames(70);
  EXPECT_EQ(label.text, "4");
}

}  // namespace
}  // namespace game::panels_test
