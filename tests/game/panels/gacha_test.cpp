// The coin wheel of the end panel: the factor bands under the sweeping
// arrow, the plain reward, the "EndGameGacha" ad and the ways out.
#include "engine/core/strings.h"
#include "engine/platform/player_prefs.h"
#include "game/content/LoadingScene.h"
#include "game/enemies/EnemySpawner.h"
#include "game/ui/CoinGacha.h"
#include "game/ui/EndGamePanel.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// The first two tests check the wheel's arithmetic alone; the others end a run with EndRun and use
// the wheel on the card of that outcome. Kills give the plain coins, the arrow's position gives a
// factor, and their product is the reward, multiplied by the coin rate when a watched ad pays it.
// After a loss the ad leads to a restart whether or not it was finished, while a win stays on the
// panel until a button leaves it. Leaving pays the plain coins unless a reward was already taken.
TEST(CoinGachaBands, TheArrowsPositionSelectsTheFactor) {
  // The samples fix the edges: factor 5 from -70 to 70, then 3 on both sides, then 2 out to 260
  // inclusive. The edge at 170 is uneven, as -170 still gives 3 but 170 already gives 2. Positions
  // beyond 260 on either side fall back to 5.
  const struct {
    float x;
    int factor;
  } cases[] = {{-170, 3}, {170, 2}, {0, 5},  {-260, 2}, {260, 2}, {-261, 5}, {261, 5}, {-171, 2}, {169, 3},
               {171, 2},  {-70, 5}, {70, 5}, {-71, 3},  {71, 3},  {-100, 3}, {100, 3}, {-200, 2}, {200, 2}};
  for (const auto& c : cases) EXPECT_EQ(CoinGacha::FactorAt(c.x), c.factor) << c.x;
}

TEST(CoinGachaBands, ThePlainRewardIsThreeCoinsPerWholeHundredDestroyed) {
  const int cases[][2] = {{250, 6}, {99, 0}, {0, 0}, {100, 3}, {1234, 36}};
  for (const auto& c : cases) EXPECT_EQ(CoinGacha::CoinsFor(c[0]), c[1]) << c[0];
}

class GachaTest : public PanelTest {
 protected:
  std::string Card(bool win) { return win ? "EndGamePanel/WinLayout/Card/" : "EndGamePanel/LoseLayout/Card/"; }
  CoinGacha& gacha(bool win) { return Get<CoinGacha>(Card(win)); }
  // ASSERT_TRUE needs a void function and returns from this helper only, so the calling test goes
  // on after a failed wait.
  void EndRun(bool win, int kills) {
    StartRun();
    EnemySpawner::instance->enemyDestroyed = kills;
    if (win) {
      gm()._setGameState(GameState::Win);
      EnemySpawner::instance->enemyDestroyed = kills;  // after the win's blast
      ASSERT_TRUE(f.RunUntil([&] { return gm().endGamePanel->gameObject().activeSelf(); }, 60 * 5));
    } else {
      gm()._setGameState(GameState::Lose);
    }
  }
};

TEST_F(GachaTest, AfterALossWith250KillsThePlainRewardIsSixAndTheArrowSweepsWhileFrozen) {
  EndRun(false, 250);
  EXPECT_EQ(gacha(false).coin, 6);
  EXPECT_EQ(gacha(false).noThanksText->text, "6");
  EXPECT_TRUE(gacha(false).isLose);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  float before = gacha(false).arrow->anchoredPosition.x;
  f.Frames(20);
  float after = gacha(false).arrow->anchoredPosition.x;
  EXPECT_NE(before, after) << "the sweep runs on real time";
  EXPECT_GE(after, -260);
  EXPECT_LE(after, 260);
  // The reward follows the arrow as it moves: with 6 plain coins it is 30 at 0, 18 at 100 and 12
  // at 200.
  EXPECT_EQ(gacha(false).rewardCoin, 6 * CoinGacha::FactorAt(after));
  EXPECT_EQ(gacha(false).gachaText->text, eng::Cat(gacha(false).rewardCoin));
}

TEST_F(GachaTest, AWatchedGachaAdAfterALossPaysTheFactorUnderTheStoppedArrowAndRestarts) {
  EndRun(false, 250);
  player().coinRate = 2;
  int coins = player().coin;
  f.Frames(13);
  Tap(Card(false) + "GachaWatchButton");
  EXPECT_EQ(ads().lastPlacement, "EndGameGacha");
  // Read after the tap, which stops the arrow, so this position is the one the ad pays for. At
  // 100, for example, the reward is 18 and the coin rate of 2 makes it 36.
  float stopped = gacha(false).arrow->anchoredPosition.x;
  int reward = gacha(false).rewardCoin;
  EXPECT_EQ(reward, 6 * CoinGacha::FactorAt(stopped));
  WatchAd();
  EXPECT_EQ(player().coin, coins + reward * 2);
  EXPECT_FALSE(gm().endGamePanel->gameObject().activeSelf()) << "restarted in place";
  EXPECT_TRUE(gm().startBtn->activeSelf());
  // An in-place restart leaves the state at Lose, so the visible start button, not the state,
  // tells that the menu is back.
  EXPECT_EQ(gm().gameState, GameState::Lose);
}

TEST_F(GachaTest, ASkippedGachaAdAfterALossPaysNothingAndStillRestarts) {
  EndRun(false, 250);
  int coins = player().coin;
  Tap(Card(false) + "GachaWatchButton");
  SkipAd();
  // Even the six plain coins are given up by choosing the ad and not finishing it.
  EXPECT_EQ(player().coin, coins);
  EXPECT_TRUE(gm().startBtn->activeSelf());
}

TEST_F(GachaTest, RetryAfterALossTakesThePlainCoinsOnceAndRestartsInPlace) {
  EndRun(false, 250);
  int coins = player().coin;
  Tap(Card(false) + "RetryButton");
  EXPECT_EQ(player().coin, coins + 6);
  EXPECT_FALSE(gm().endGamePanel->gameObject().activeSelf());
  EXPECT_TRUE(gm().startBtn->activeSelf());
  EXPECT_EQ(gm().gameState, GameState::Lose);
}

TEST_F(GachaTest, AfterAWatchedGachaOnAWinLeavingPaysNoSecondReward) {
  EndRun(true, 400);
  EXPECT_FALSE(gacha(true).isLose);
  int coins = player().coin;
  Tap(Card(true) + "GachaWatchButton");
  // Paid at the hero's coin rate (the coin upgrade's starting bonus counts).
  int reward = static_cast<int>(player().coinRate * static_cast<float>(gacha(true).rewardCoin));
  WatchAd();
  EXPECT_EQ(player().coin, coins + reward);
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf()) << "a win stays on the panel";
  EXPECT_FALSE(Get<eng::Button>(Card(true) + "GachaWatchButton").interactable);
  // This button would otherwise pay the 12 plain coins for 400 kills; after the gacha reward it
  // only leaves.
  Tap(Card(true) + "RetryButton");
  EXPECT_EQ(player().coin, coins + reward);
  EXPECT_TRUE(gm().startBtn->activeSelf());
}

TEST_F(GachaTest, NoThanksPaysThePlainCoinsOnlyOnce) {
  EndRun(true, 300);
  int coins = player().coin;
  // Called directly, so the single payment of 9 coins rests on the wheel itself and not on a
  // button that can no longer be tapped.
  gacha(true).NoWatchVideo();
  gacha(true).NoWatchVideo();
  EXPECT_EQ(player().coin, coins + 9);
}

TEST_F(GachaTest, TheNextChapterButtonPaysThePlainCoinsStoresTheNextChapterAndLoadsIt) {
  RegisterLoadingScene(f.engine);
  EndRun(true, 300);
  int coins = player().coin;
  Tap(Card(true) + "NextButton");
  // Read from the stored preferences because the total has to outlast the change of scene.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin"), coins + 9);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Chapter"), 2);
  // The manager is looked up afresh on each check, and may be null between scenes while the next
  // chapter loads.
  ASSERT_TRUE(f.RunUntil([] { return GameManager::instance && GameManager::instance->curChapter == 2; }, 60 * 10));
  EXPECT_EQ(f.engine.activeSceneIndex(), 2);
}

}  // namespace
}  // namespace game::panels_test
