// The end-of-run panel: the destroyed enemies, the coin bonus, and the
// bonus paid once after three watched ads.
#include "engine/core/strings.h"
#include "game/enemies/EnemySpawner.h"
#include "game/ui/EndGamePanel.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// Each test starts a run, sets the kill count, forces a win or a loss through the game manager and
// then reads what the end panel shows. A loss is checked right after the state change, while a win
// opens the panel only later, so those tests wait with RunUntil first. The win and lose cards have
// their own widgets, and Layout picks the path prefix for one of them. The countdown of bonus ads
// is shared: both cards' labels follow it.
class EndPanelTest : public PanelTest {
 protected:
  EndGamePanel& end() { return *gm().endGamePanel; }
  std::string Layout(bool win) { return win ? "EndGamePanel/WinLayout/Card/" : "EndGamePanel/LoseLayout/Card/"; }
};

struct FigureCase {
  int kills;
  bool win;
  const char* count;
  int bonus;
};
// GoogleTest finds this by argument-dependent lookup when it prints a failing case, so it has to
// stay in the namespace of FigureCase.
inline void PrintTo(const FigureCase& c, std::ostream* os) {
  *os << "kills=" << c.kills << " "
      << "win=" << (c.win ? "true" : "false") << " "
      << "count=" << c.count << " "
      << "bonus=" << c.bonus;
}

class EndPanelFigures : public EndPanelTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(EndPanelFigures, ThePanelShowsTheDestroyedEnemiesAndTheirCoinBonusInTheLayoutOfTheOutcome) {
  const FigureCase& c = GetParam();
  StartRun();
  // The loss is checked without a frame in between, so the count must be in place before the state
  // changes.
  EnemySpawner::instance->enemyDestroyed = c.kills;
  if (c.win) {
    gm()._setGameState(GameState::Win);
    EnemySpawner::instance->enemyDestroyed = c.kills;  // after the win's blast
    ASSERT_TRUE(f.RunUntil([&] { return end().gameObject().activeSelf(); }, 60 * 5));
  } else {
    gm()._setGameState(GameState::Lose);
  }
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(end().WinText->activeSelf(), c.win);
  EXPECT_EQ(end().LoseText->activeSelf(), !c.win);
  EXPECT_EQ(Shown("EndGamePanel/WinLayout"), c.win);
  EXPECT_EQ(Shown("EndGamePanel/LoseLayout"), !c.win);
  // The labels are kept per layout and indexed by outcome, while coin is one value for the whole
  // panel.
  const int entry = c.win ? EndGamePanel::kWin : EndGamePanel::kLose;
  EXPECT_EQ(end().cntText[entry]->text, c.count);
  EXPECT_EQ(end().coinText[entry]->text, eng::Cat(c.bonus));
  EXPECT_EQ(end().coin, c.bonus);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndPanelFigures,
                         ::testing::Values(FigureCase{150, false, "150", 3}, FigureCase{1234, true, "1234", 36},
                                           FigureCase{0, false, "0", 3}, FigureCase{99, true, "99", 3},
                                           FigureCase{250, false, "250", 6}, FigureCase{1000, true, "1000", 30}));

// Division drops the remainder: 299 holds two whole hundreds and gives 6. With no whole hundred
// the result is raised to 3, so 99 pays as much as 100; CoinGacha::CoinsFor has no such minimum.
TEST(EndPanelBonus, TheBonusIsThreePerWholeHundredAndThreeForAnythingFromMinus99To99) {
  const int cases[][2] = {{-99, 3}, {0, 3}, {99, 3}, {100, 3}, {199, 3}, {200, 6}, {299, 6}, {1000, 30}, {1234, 36}};
  for (const auto& c : cases) EXPECT_EQ(EndGamePanel::CoinBonus(c[0]), c[1]) << c[0];
}

TEST_F(EndPanelTest, ThreeFinishedBonusAdsCountTheLabelsDownAndPayTheBonusOnceTimesTheCoinRate) {
  StartRun();
  gm()._setGameState(GameState::Win);
  EnemySpawner::instance->enemyDestroyed = 1234;
  ASSERT_TRUE(f.RunUntil([&] { return end().gameObject().activeSelf(); }, 60 * 5));
  // Set after the panel has opened, so the 54 coins below show that the rate is applied at payment
  // and is not part of the panel's own figure of 36.
  player().coinRate = 1.5f;
  int coins = player().coin;
  auto& label = Get<eng::Text>(Layout(true) + "X3Button/Label");
  auto& button = Get<eng::Button>(Layout(true) + "X3Button");
  EXPECT_EQ(label.text, "X3");
  const char* after[] = {"X2", "X1", "X0"};
  for (const char* expected : after) {
    EXPECT_EQ(player().coin, coins) << "nothing is paid before the third ad";
    Tap(Layout(true) + "X3Button");
    EXPECT_EQ(ads().lastPlacement, "X3Coin");
    WatchAd();
    EXPECT_EQ(label.text, expected);
    EXPECT_EQ(Get<eng::Text>(Layout(false) + "X3Button/Label").text, expected) << "every bonus label";
  }
  EXPECT_EQ(player().coin, coins + 54) << "36 coins times the coin rate 1.5";
  EXPECT_FALSE(button.interactable);
  EXPECT_FALSE(Get<eng::Button>(Layout(false) + "X3Button").interactable);
  int requests = ads().requests;
  Tap(Layout(true) + "X3Button");
  EXPECT_EQ(ads().requests, requests) << "an untappable button asks for no ad";
  EXPECT_EQ(player().coin, coins + 54);
}

TEST_F(EndPanelTest, ABonusAdThatDoesNotFinishChangesNothing) {
  StartRun();
  gm()._setGameState(GameState::Lose);
  int coins = player().coin;
  Tap(Layout(false) + "X3Button");
  SkipAd();
  EXPECT_EQ(end().adsEndGame, 3);
  EXPECT_EQ(Get<eng::Text>(Layout(false) + "X3Button/Label").text, "X3");
  // SkipAd ends an ad already asked for, but NoFill must come before the tap, because it decides
  // how the next request is answered.
  NoFill();
  Tap(Layout(false) + "X3Button");
  EXPECT_EQ(end().adsEndGame, 3);
  EXPECT_EQ(player().coin, coins);
}

TEST_F(EndPanelTest, EveryOpeningStartsTheBonusAgainFromX3) {
  StartRun();
  gm()._setGameState(GameState::Lose);
  Tap(Layout(false) + "X3Button");
  WatchAd();
  EXPECT_EQ(end().adsEndGame, 2);
  // The countdown stands at 2 here. Unless the next opening set it back to 3, the second loss
  // would pay the bonus after only two ads.
  gm().Restart();
  StartRun();
  gm()._setGameState(GameState::Lose);
  EXPECT_EQ(end().adsEndGame, 3);
  EXPECT_EQ(Get<eng::Text>(Layout(false) + "X3Button/Label").text, "X3");
}

}  // namespace
}  // namespace game::panels_test
