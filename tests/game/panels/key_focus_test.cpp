// Keys and a pad on the panels and the menu: on each one the gold frame
// starts on the button a player most likely wants, the arrows move it to
// the neighbour that way, every button can be reached, and the pad's B
// goes back. Then the rules every panel shares: what the frame may land
// on, when it shows, and Enter pressing what it marks.
#include <algorithm>
#include <functional>
#include <ostream>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/player_prefs.h"
#include "game/run/Settings.h"
#include "game/skills/SkillManager.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/VolumeBar.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

using eng::Key;

class KeyFocusTest : public PanelTest {
 protected:
  KeyFocus& focus() { return *KeyFocus::instance; }
  std::string Focused() {
    const eng::Button* b = focus().focused();
    return b ? b->gameObject().name() : "(none)";
  }
  // A key pressed for one frame and let go the next, as the window hands it over.
  void Press(Key key) {
    f.engine.input().SetKey(key, true);
    f.Frames(1);
    f.engine.input().SetKey(key, false);
    f.Frames(1);
  }
  // The names of the buttons a player can get to from the frame's start.
  std::set<std::string> Reachable() {
    std::set<std::string> names;
    const auto rects = focus().rects();
    const auto buttons = focus().buttons();
    std::vector<bool> seen(rects.size(), false);
    std::queue<int> todo;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == focus().focused()) todo.push(static_cast<int>(i));
    while (!todo.empty()) {
      const int i = todo.front();
      todo.pop();
      if (seen[static_cast<size_t>(i)]) continue;
      seen[static_cast<size_t>(i)] = true;
      names.insert(buttons[static_cast<size_t>(i)]->gameObject().name());
      for (eng::Vec2 d : {eng::Vec2{1, 0}, eng::Vec2{-1, 0}, eng::Vec2{0, 1}, eng::Vec2{0, -1}})
        if (const int n = KeyFocus::NextFocus(rects, i, d); n >= 0) todo.push(n);
    }
    return names;
  }
  std::set<std::string> All() {
    std::set<std::string> names;
    for (const eng::Button* b : focus().buttons()) names.insert(b->gameObject().name());
    return names;
  }
};

// --- each panel -----------------------------------------------------------------------

struct Move {
  Key key;
  const char* lands;  // the button the frame is on after the press
};

struct PanelCase {
  const char* name;
  std::function<void(KeyFocusTest&)> open;
  const char* start;
  std::vector<Move> moves;
  // What the pad's B did (empty: B does nothing here).
  std::function<bool(KeyFocusTest&)> backed;
  // Buttons of the group that something covers: a tap could not press them.
  std::vector<std::string> covered = {};
};

void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << c.name;
}

class PanelFocusTest : public KeyFocusTest, public ::testing::WithParamInterface<PanelCase> {
 public:
  using KeyFocusTest::ads;
  using KeyFocusTest::At;
  using KeyFocusTest::f;
  using KeyFocusTest::gm;
  using KeyFocusTest::player;
  using KeyFocusTest::Press;
  using KeyFocusTest::Shown;
  using KeyFocusTest::StartRun;
};

TEST_P(PanelFocusTest, TheFrameStartsOnTheLikelyChoiceMovesToTheNeighbourThatWayReachesEveryButtonAndBGoesBack) {
  const PanelCase& c = GetParam();
  c.open(*this);
  f.Frames(2);
  EXPECT_EQ(focus().highlightShown(), f.engine.input().keysInUse()) << "the frame shows once a key was pressed";
  Press(Key::Down);  // the first press only shows the frame (or moves it on the pause panel's one button)
  ASSERT_TRUE(focus().highlightShown());
  EXPECT_EQ(Focused(), c.start);
  EXPECT_EQ(Reachable(), All()) << "every button of the panel can be reached with the arrows";
  for (const std::string& name : c.covered) EXPECT_FALSE(All().contains(name)) << name << " lies under the panel";
  for (const Move& m : c.moves) {
    Press(m.key);
    EXPECT_EQ(Focused(), m.lands) << "after a press of key " << static_cast<int>(m.key);
  }
  if (!c.backed) return;
  Press(Key::PadB);
  EXPECT_TRUE(c.backed(*this));
}

void OpenRevive(KeyFocusTest& t) {
  auto& p = static_cast<PanelFocusTest&>(t);
  p.StartRun();
  p.player().ticket = 0;
  p.player()._takeDamage(1e6f);
}

void OpenLoss(KeyFocusTest& t) {
  auto& p = static_cast<PanelFocusTest&>(t);
  p.StartRun();
  p.gm()._setGameState(GameState::Lose);
  p.f.RunUntil([&] { return p.Shown("EndGamePanel/LoseLayout/Card/RetryButton"); }, 600);
}

const PanelCase kPanels[] = {
    {"Menu",
     [](KeyFocusTest&) {},
     "StartButton",
     {{Key::Left, "Upgrade0"},
      {Key::Up, "FreeRewardBtn"},
      {Key::W, "OfferBtn"},
      {Key::D, "ShopBtn"},
      {Key::PadUp, "SettingBtn"},
      {Key::Down, "ShopBtn"},
      {Key::S, "GroundBtn"},
      {Key::PadDown, "Upgrade2"},
      {Key::Left, "Upgrade1"},
      {Key::Up, "StartButton"}},
     {}},
    {"Settings",
     [](KeyFocusTest& t) { static_cast<PanelFocusTest&>(t).f.TapWidget(*UIManager::instance->settingBtn); },
     "StartButton",
     // The list hangs from the gear over the right of the menu: up from PLAY
     // meets its last row first.
     {{Key::Up, "ReducedFlashingBtn"},
      {Key::Up, "ScreenShakeBtn"},
      {Key::Up, "DamageNumbersBtn"},
      {Key::Down, "ScreenShakeBtn"}},
     [](KeyFocusTest&) { return !UIManager::instance->settingList->activeSelf(); },
     {"ShopBtn", "GroundBtn"}},
    {"Revive",
     OpenRevive,
     "AdButton",
     {{Key::Down, "NoThanksButton"}, {Key::Up, "AdButton"}},
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       return p.f.RunUntil([&] { return p.gm().gameState == GameState::Lose; }, 180);
     }},
    {"Defeat",
     OpenLoss,
     "RetryButton",
     {{Key::Up, "GachaWatchButton"}, {Key::Up, "X3Button"}, {Key::Down, "GachaWatchButton"}},
     {}},
    {"Chest",
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       p.StartRun();
       p.gm()._setGameState(GameState::GetChest);
       p.f.RunUntil([&] { return p.Shown("ChestPanel/RandomPanel/FreeButton"); }, 60 * 8);
       p.f.Frames(20);
     },
     "TakeAllButton",
     {{Key::Down, "FreeButton"}, {Key::Up, "TakeAllButton"}},
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       return p.gm().gameState == GameState::Play && !p.Shown("ChestPanel");
     }},
    {"Bonus",
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       p.StartRun();
       p.gm().bonusSkillPanel->skillTag = SkillManager::instance->existRedSkills.front();
       p.gm().bonusSkillPanel->gameObject().SetActive(true);
     },
     "ClaimButton",
     {{Key::Down, "RejectButton"}, {Key::Up, "ClaimButton"}},
     [](KeyFocusTest& t) { return !static_cast<PanelFocusTest&>(t).gm().bonusSkillPanel->gameObject().activeSelf(); }},
    {"Pause",
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       p.StartRun();
       p.Press(Key::PadStart);
     },
     "ResumeButton",
     {{Key::Up, "ResumeButton"}},
     [](KeyFocusTest& t) { return static_cast<PanelFocusTest&>(t).gm().gameState == GameState::Play; }},
    {"Offer",
     [](KeyFocusTest& t) { static_cast<PanelFocusTest&>(t).f.TapWidget(UIManager::instance->offerBtn->gameObject()); },
     "WatchButton",
     {{Key::Up, "CloseButton"}, {Key::Down, "WatchButton"}},
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       return p.f.RunUntil([&] { return !p.Shown("AdOfferPanel"); }, 120);
     }},
    {"Heroes",
     [](KeyFocusTest& t) {
       auto& p = static_cast<PanelFocusTest&>(t);
       p.f.TapWidget(UIManager::instance->shopBtn->gameObject());
     },
     "Card0",
     {{Key::Right, "Card1"}, {Key::Left, "Card0"}, {Key::Down, "Card3"}},
     [](KeyFocusTest&) { return !ShopPanel::instance->shopView->activeSelf(); }},
};

INSTANTIATE_TEST_SUITE_P(Panels, PanelFocusTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the rules every panel shares -------------------------------------------------------

TEST(NextFocusTest, AStepGoesToTheNearestButtonThatWayAheadOfTheOnesMoreToTheSide) {
  const auto box = [](float x, float y) { return eng::Rect{{x - 50, y - 50}, {x + 50, y + 50}}; };
  // A row of three, one button below the middle, one far down on the right.
  const std::vector<eng::Rect> rects = {box(100, 500), box(400, 500), box(700, 500), box(400, 200), box(900, 100)};
  struct Step {
    int from;
    eng::Vec2 direction;
    int lands;
  };
  const Step steps[] = {
      {0, {1, 0}, 1},    // along the row
      {1, {1, 0}, 2},    //
      {2, {1, 0}, 4},    // past the row's end only what lies that way at all: the far one
      {0, {-1, 0}, -1},  // nothing to the left: the frame stays
      {1, {0, -1}, 3},   // straight down
      {0, {0, -1}, 3},   // down and to the side beats further down and further aside
      {3, {0, 1}, 1},    // back up to the middle, not the nearer corner
      {3, {1, 0}, 4},    // right from the lower one: the far one, roughly that way
      {4, {0, 1}, 2},    // up from the far one: the row's end
      {7, {1, 0}, -1},   // no such button
  };
  for (const Step& s : steps)
    EXPECT_EQ(KeyFocus::NextFocus(rects, s.from, s.direction), s.lands)
        << "from " << s.from << " toward (" << s.direction.x << ", " << s.direction.y << ")";
  // A button just beside and far above is nearer by the score than the
  // next one along the row, but lies the wrong way: the row wins.
  const std::vector<eng::Rect> row = {box(0, 0), box(20, 200), box(600, 0)};
  EXPECT_EQ(KeyFocus::NextFocus(row, 0, {1, 0}), 2);
  EXPECT_EQ(KeyFocus::NextFocus(row, 0, {0, 1}), 1);
}

TEST_F(KeyFocusTest, EnterPressesTheFramedButtonOnlyOnceTheFrameShowsAndATouchHidesIt) {
  StartRun();
  player().ticket = 1;
  Die();
  ASSERT_EQ(gm().gameState, GameState::Revive);
  Press(Key::Enter);  // a player on the mouse who hits Enter by chance
  EXPECT_EQ(gm().gameState, GameState::Revive) << "the first press only shows the frame";
  EXPECT_TRUE(focus().highlightShown());
  EXPECT_EQ(Focused(), "TicketButton");
  f.Tap({60, 60});  // a click off the buttons
  EXPECT_FALSE(focus().highlightShown());
  Press(Key::Enter);
  EXPECT_EQ(gm().gameState, GameState::Revive);
  Press(Key::PadA);
  EXPECT_EQ(gm().gameState, GameState::Play) << "the ticket revive";
  EXPECT_EQ(player().ticket, 0);
}

TEST_F(KeyFocusTest, LeftAndRightMoveAFramedVolumeBarAStepAndUpAndDownLeaveIt) {
  f.TapWidget(*UIManager::instance->settingBtn);
  f.Frames(2);
  Press(Key::Down);  // shows the frame on PLAY
  // Up the list from its last row to the music bar.
  for (int i = 0; i < 8 && Focused() != "MusicVolume"; ++i) Press(Key::Up);
  ASSERT_EQ(Focused(), "MusicVolume");
  const int32_t before = Settings::musicVolume();
  Press(Key::Left);
  EXPECT_EQ(Settings::musicVolume(), before - Settings::kVolumeStep);
  EXPECT_EQ(Focused(), "MusicVolume") << "a step along the bar moves the bar, not the frame";
  EXPECT_EQ(UIManager::instance->musicVolumeBar->percent(), Settings::musicVolume());
  Press(Key::PadRight);
  Press(Key::D);
  EXPECT_EQ(Settings::musicVolume(), std::min(100, before + Settings::kVolumeStep));
  for (int i = 0; i < 12; ++i) Press(Key::Left);
  EXPECT_EQ(Settings::musicVolume(), 0) << "held to 0";
  Press(Key::Down);
  EXPECT_EQ(Focused(), "EffectsVolume");
  EXPECT_EQ(Settings::musicVolume(), 0);
}

TEST_F(KeyFocusTest, EscapeDoesNotGiveUpTheReviveButClosesTheShop) {
  StartRun();
  player().ticket = 1;
  Die();
  Press(Key::Escape);
  f.Frames(120);
  EXPECT_EQ(gm().gameState, GameState::Revive) << "Escape is the pause key; a run is not thrown away by it";
}

TEST_F(KeyFocusTest, InTheShopEnterOpensAHeroAndBGoesBackToTheHeroesThenOut) {
  player().coin = 5000;
  f.TapWidget(UIManager::instance->shopBtn->gameObject());
  ShopPanel& shop = *ShopPanel::instance;
  ASSERT_TRUE(shop.shopView->activeSelf());
  Press(Key::Right);  // shows the frame on the first hero
  Press(Key::Right);
  EXPECT_EQ(Focused(), "Card1");
  for (const eng::Button* b : focus().buttons())
    EXPECT_NE(b->gameObject().name(), "StartButton") << "the menu under the shop takes no keys";
  Press(Key::Enter);
  ASSERT_TRUE(shop.charInfo->activeSelf());
  EXPECT_EQ(shop.currentIndex, 1);
  EXPECT_EQ(Focused(), "BuyButton") << "a hero not owned yet, and coins to buy it: the frame starts on its price";
  Press(Key::PadB);
  EXPECT_TRUE(shop.charList->activeSelf());
  EXPECT_FALSE(shop.charInfo->activeSelf());
  Press(Key::Escape);
  EXPECT_FALSE(shop.shopView->activeSelf());
  EXPECT_EQ(Focused(), "StartButton") << "back on the menu, the frame starts on PLAY again";
}

TEST_F(KeyFocusTest, AReviveByAdIsWatchedAndClosedWithTheKeys) {
  StartRun();
  player().ticket = 0;
  Die();
  Press(Key::PadA);  // shows the frame
  Press(Key::PadA);
  ASSERT_TRUE(ads().IsShowing());
  EXPECT_EQ(Focused(), "AdClose") << "the ad's close button, over every panel";
  ASSERT_TRUE(f.RunUntil([&] { return ads().SecondsLeft() == 0; }, 600));
  Press(Key::PadA);
  f.Frames(2);
  EXPECT_FALSE(ads().IsShowing());
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FLOAT_EQ(player().curHp, player().hp);
}

TEST_F(KeyFocusTest, AfterADefeatRetryTakesTheKeysBackToTheMenuOnPlay) {
  StartRun();
  player().ticket = 0;
  Die();
  ASSERT_TRUE(f.RunUntil([&] { return Shown("EndGamePanel"); }, 60 * 8)) << "the revive offer ran out";
  Press(Key::Down);
  EXPECT_EQ(Focused(), "RetryButton");
  Press(Key::Enter);
  ASSERT_TRUE(gm().startBtn->activeInHierarchy()) << "back on the menu";
  Press(Key::Up);
  EXPECT_TRUE(focus().highlightShown()) << "the menu takes keys after a retry too";
  EXPECT_EQ(Focused(), "GroundBtn") << "it started on PLAY, and the press moved it up";
  Press(Key::Down);
  Press(Key::Left);
  Press(Key::Up);
  EXPECT_EQ(Focused(), "StartButton");
  Press(Key::Enter);
  EXPECT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 900)) << "a second run, started by keys";
}

}  // namespace
}  // namespace game::panels_test
