// The run's state machine, driven through a whole chapter scene.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/player_prefs.h"
#include "engine/ui/joystick.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/playBtnController.h"
#include "game/services/Analytics.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/PanelController.h"
#include "game/ui/RevivePanel.h"
#include "game/ui/UIManager.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// This chapter records the level of each call instead of running the waves. Put into the manager's
// chapter field, it shows which level-ups reached the schedule, in what order and with which
// level.
struct SpyChapter : ChapterManager {
  std::vector<int> levels;
  void WaveControl(int level) override { levels.push_back(level); }
};

// Tests request states directly through Request or play through the real buttons and touches.
// StartRun brings the scene to the first choice, where the game is frozen, and ChooseAndResume
// takes it from there to running play, so the two are called in that order.
class GameManagerTest : public ::testing::Test {
 protected:
  GameManager& gm() const { return *f.scene.gameManager; }
  // Presses the start button and waits for the glide and the first choice.
  void StartRun() {
    f.TapWidget(*gm().startBtn);
    // Ten seconds are the limit for the glide. A failed ASSERT leaves just this helper, so the
    // calling test would still go on to its next line.
    ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 600));
  }
  // Takes the open choice and resumes with a touch.
  void ChooseAndResume() {
    // Closing the panel sets the state to Play but leaves time frozen. The touch that follows sets
    // the time running, so it has to come second.
    PanelController::instance->Close();
    f.Tap({540, 900});
  }
  void Request(GameState s) { gm()._setGameState(s); }

  SceneFixture f;
};

// What leaves the run when it ends: the analytics reports, the stored
// chapter, and the end panel's headline.
struct EndCounts {
  int wins = 0;
  int losses = 0;
  std::vector<int32_t> chapterSaves;
};

// Both listeners are in place before a test starts its run and count what leaves the game. Tests
// clear ends just before the blow they are about, so that only its consequences are counted.
class RunEndTest : public GameManagerTest {
 protected:
  void SetUp() override {
    listener_ = Analytics::AddListener([this](std::string_view name, const std::vector<AnalyticsParam>&) {
      if (name == "level_win") ++ends.wins;
      if (name == "level_lose") ++ends.losses;
    });
    // Each write of the key is recorded, not just the final value, so storing the same chapter
    // twice shows up as two entries.
    f.prefs.SetWriteListener([this](std::string_view key, int32_t value) {
      if (key == "Chapter") ends.chapterSaves.push_back(value);
    });
  }
  void TearDown() override {
    // The listener captures this fixture and is registered through a static call, so it must be
    // gone before the fixture is destroyed.
    Analytics::RemoveListener(listener_);
    f.prefs.SetWriteListener({});
  }
  // Spends the run's one revive the way a player does: the hero dies, the
  // offer takes a ticket, the touch resumes and the shield wears off.
  void UseTheRevive() {
    Player& hero = *Player::instance;
    hero.ticket = 1;
    // One point more than the current health is enough to kill, because the hero wears no armour
    // at this stage.
    hero._takeDamage(hero.curHp + 1);
    ASSERT_EQ(gm().gameState, GameState::Revive);
    // Revive takes the ticket and restores the hero, and Close then returns the state to Play.
    // Time stays frozen until the touch below.
    gm().revivePanel->Revive();
    gm().revivePanel->Close();
    ASSERT_EQ(gm().gameState, GameState::Play);
    f.Tap({540, 900});
    // The shield of two seconds counts game time, so it wears off only after the touch has resumed
    // the run. These 2.5 seconds outlast it.
    f.Frames(150);
    ASSERT_FALSE(hero.blockDamage);
    ASSERT_EQ(hero.reviveCnt, 1);
    ASSERT_GT(hero.curHp, 0);
  }
  // The damage is far above any health used in these tests, so one hit is enough.
  void LethalHit() { Player::instance->_takeDamage(1e6f); }
  // The chapter's boss on the field, and a blow that kills it.
  EnemyProperties& CallTheBoss() {
    // Asking for the wave of the boss level brings the boss onto the field, which is why it can be
    // fetched right afterwards.
    ChapterManager::instance->WaveControl(ChapterManager::kBossLevel);
    return *ChapterManager::instance->Boss->GetComponent<EnemyProperties>();
  }
  // The cast drops the fraction and the extra point makes up for it: health of 99.6 gives a blow
  // of 100.
  void KillTheBoss(EnemyProperties& boss) { boss._takeDamage(static_cast<int32_t>(boss.curHp) + 1); }
  // The headline the end panel shows: "win", "lose", or "" for none or both.
  std::string Headline() const {
    const EndGamePanel& panel = *gm().endGamePanel;
    bool win = panel.WinText && panel.WinText->activeInHierarchy();
    bool lose = panel.LoseText && panel.LoseText->activeInHierarchy();
    // Equal flags mean that neither or both headlines show, and both cases give the empty text.
    // The flags respect hidden parents, so a headline inside a closed panel does not count.
    return win == lose ? "" : win ? "win" : "lose";
  }

  EndCounts ends;

 private:
  int listener_ = 0;
};

TEST_F(RunEndTest, TwoLethalHitsInOneFrameAfterTheReviveEndTheRunOnce) {
  StartRun();
  ChooseAndResume();
  UseTheRevive();
  // Anything reported or stored while the run was being set up is dropped here.
  ends = {};
  LethalHit();
  // The health is noted after the first hit. If the second one still lowered it, the hero would be
  // taking damage after the end, even if no second loss were reported.
  const float health = Player::instance->curHp;
  LethalHit();
  EXPECT_EQ(gm().gameState, GameState::Lose);
  EXPECT_EQ(Player::instance->curHp, health) << "a hit after the end does nothing";
  // A second of frames gives any delayed report or panel the time to turn up before the counts are
  // read.
  f.Frames(60);
  EXPECT_EQ(ends.losses, 1) << "one level_lose";
  EXPECT_EQ(ends.chapterSaves, (std::vector<int32_t>{1})) << "the chapter stored once";
  EXPECT_EQ(ends.wins, 0);
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf());
  EXPECT_EQ(Headline(), "lose");
  EXPECT_FALSE(gm().revivePanel->gameObject().activeSelf());
}

TEST_F(RunEndTest, AChestTouchedInTheWinsLastSecondsOpensNothingAndTheWinEnds) {
  StartRun();
  ChooseAndResume();
  EnemyProperties& boss = CallTheBoss();
  f.Frames(1);
  ends = {};
  KillTheBoss(boss);
  // One second into the four that the win waits before its panel, so play is still going on when
  // the chest appears.
  f.Frames(60);
  eng::GameObject* chest =
      ObjectPooler::instance->SpawnFromPool("Chest", Player::instance->transform().position(), eng::Identity());
  ASSERT_NE(chest, nullptr);
  // With the second above, five seconds have passed since the boss fell, so the win's delay of
  // four is over. A chest that opened its panel would have changed the state or held up the end.
  f.Frames(static_cast<int>(4.0f / SceneFixture::kFrame));
  EXPECT_FALSE(chest->activeSelf()) << "the hero walked over it";
  EXPECT_FALSE(gm().chestPanel->activeSelf());
  EXPECT_EQ(gm().gameState, GameState::Win);
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf()) << "the win's end panel, on time";
  EXPECT_EQ(ends.wins, 1);
  // Winning chapter 1 stores the next one, and does so once.
  EXPECT_EQ(ends.chapterSaves, (std::vector<int32_t>{2}));
}

TEST_F(RunEndTest, ThePauseButtonGoesWithTheBossSoNoPauseHandsTheWonRunBackToPlay) {
  StartRun();
  ChooseAndResume();
  EnemyProperties& boss = CallTheBoss();
  f.Frames(1);
  ends = {};
  KillTheBoss(boss);
  f.Frames(30);
  EXPECT_FALSE(gm().pauseBtn->activeInHierarchy());
  // The tap lands where the button used to be, so this checks that a hidden button takes no press
  // as well as that it is not drawn.
  f.TapWidget(*gm().pauseBtn);  // where it was
  f.Frames(static_cast<int>(4.0f / SceneFixture::kFrame));
  EXPECT_EQ(gm().gameState, GameState::Win);
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf()) << "the win's end panel, on time";
  EXPECT_EQ(ends.wins, 1);
}

// A lethal hit and the boss's death in the same frame: the first end is the
// run's only end. The revive offer is no end: a boss killed while it opens
// still wins.
struct SameFrameCase {
  // The first flag tells whether the run's one revive is already spent, the second which of the
  // two falls first. The last one defaults to false, so the shorter entries kill the boss with a
  // single blow.
  const char* name;
  bool reviveUsed;
  bool bossFirst;
  bool won;
  bool twoBlows = false;  // two projectiles kill the boss in that frame
};
// The test library finds this function by its name next to the type and prints the case's name
// instead of its raw bytes.
inline void PrintTo(const SameFrameCase& c, std::ostream* os) {
  *os << c.name;
}

// The listeners and helpers come from the run's end fixture, and the case comes from the parameter
// interface.
class SameFrameEnd : public RunEndTest, public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(SameFrameEnd, OnlyTheFirstEndCounts) {
  const SameFrameCase c = GetParam();
  StartRun();
  ChooseAndResume();
  if (c.reviveUsed) UseTheRevive();
  EnemyProperties& boss = CallTheBoss();
  f.Frames(1);
  ends = {};
  // The boss's fall is kept in a lambda so that the same code can run before or after the hero's
  // hit. No frame passes between the two, so both land in the same frame.
  auto bossFalls = [&] {
    KillTheBoss(boss);
    // The second blow meets a boss that is already dead and must not report or store another win.
    if (c.twoBlows) KillTheBoss(boss);
  };
  if (c.bossFirst) bossFalls();
  LethalHit();
  if (!c.bossFirst) bossFalls();
  // Five seconds outlast the win's delay of four, and they also give a wrong second end the time
  // to show itself.
  f.Frames(static_cast<int>(5.0f / SceneFixture::kFrame));

  EXPECT_EQ(gm().gameState, c.won ? GameState::Win : GameState::Lose);
  EXPECT_EQ(ends.wins, c.won ? 1 : 0);
  EXPECT_EQ(ends.losses, c.won ? 0 : 1);
  // A single entry proves both the result and that it was stored once: chapter 2 after a win,
  // chapter 1 again after a loss.
  EXPECT_EQ(ends.chapterSaves, (std::vector<int32_t>{c.won ? 2 : 1}));
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf());
  EXPECT_EQ(Headline(), c.won ? "win" : "lose");
  EXPECT_FALSE(gm().revivePanel->gameObject().activeSelf()) << "no revive offer over the end panel";
  EXPECT_FALSE(boss.gameObject().activeSelf());
}

// In FirstDeathThenBoss the hero still has the revive, so the hit opens the offer instead of
// ending the run, and the boss's death then wins. The names become part of the test names, so they
// have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SameFrameEnd,
                         ::testing::Values(SameFrameCase{"BossThenHitAfterRevive", true, true, true},
                                           SameFrameCase{"HitThenBossAfterRevive", true, false, false},
                                           SameFrameCase{"BossThenFirstDeath", false, true, true},
                                           SameFrameCase{"FirstDeathThenBoss", false, false, true},
                                           SameFrameCase{"TwoBlowsOnTheBossThenHit", true, true, true, true}),
                         [](const ::testing::TestParamInfo<SameFrameCase>& i) { return std::string(i.param.name); });

TEST_F(GameManagerTest, TheSceneStartsInAwakeWithTheStartButtonShown) {
  EXPECT_EQ(gm().gameState, GameState::Awake);
  EXPECT_TRUE(gm().startBtn->activeSelf());
  EXPECT_FALSE(gm().joystick->activeSelf());
}

TEST_F(GameManagerTest, TheStartButtonGlidesIntoStartThenAChoiceAndATouchStartThePlay) {
  StartRun();
  EXPECT_FALSE(gm().startBtn->activeSelf()) << "the press hides the start button";
  EXPECT_TRUE(gm().levelUpPanel->activeSelf());
  // The first choice stops the time, and closing the panel changes the state but not the time
  // scale.
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(PanelController::instance->levelText->text, "Level 1");
  PanelController::instance->Close();
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_TRUE(gm().continueText->activeSelf());
  // Ten frames pass without a touch, so the check fails if the game resumes by itself.
  f.Frames(10);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0) << "frozen until the resume touch";
  f.Tap({540, 900});
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FALSE(gm().continueText->activeSelf());
}

TEST_F(GameManagerTest, TwoLevelUpsWithinTheDelayOpenThePanelTwiceEachWithItsOwnSchedule) {
  auto& spy = f.scene.gameManager->gameObject().AddComponent<SpyChapter>();
  gm().chapter = &spy;
  StartRun();
  ChooseAndResume();
  Player::instance->level = 2;
  Request(GameState::LevelUp);
  // Five frames are shorter than the delay before the panel, so both requests are waiting at the
  // same time.
  f.Frames(5);
  Player::instance->level = 3;
  Request(GameState::LevelUp);
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::LevelUp; }, 200));
  // The level is already 3 when the first panel opens, yet 2 is recorded. Each request therefore
  // keeps the level it was made with instead of reading it when the panel opens.
  EXPECT_EQ(spy.levels, (std::vector<int>{2}));
  ChooseAndResume();
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::LevelUp; }, 200));
  EXPECT_EQ(spy.levels, (std::vector<int>{2, 3}));
  EXPECT_EQ(gm().levelText->text, "Level 3");
}

TEST_F(GameManagerTest, TwoLevelUpsInTheSameFrameStillOfferTwoChoices) {
  auto& spy = f.scene.gameManager->gameObject().AddComponent<SpyChapter>();
  gm().chapter = &spy;
  StartRun();
  ChooseAndResume();
  Player::instance->level = 2;
  Request(GameState::LevelUp);
  // No frame separates the two requests, so a manager that remembered just one pending level-up
  // would lose the first or the second.
  Player::instance->level = 3;
  Request(GameState::LevelUp);
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::LevelUp; }, 200));
  // The extra frames give the second request a chance to push in while the first panel is open.
  f.Frames(3);
  EXPECT_EQ(spy.levels, (std::vector<int>{2})) << "the second waits for the first choice";
  ChooseAndResume();
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::LevelUp; }, 200));
  EXPECT_EQ(spy.levels, (std::vector<int>{2, 3}));
  EXPECT_TRUE(gm().levelUpPanel->activeSelf());
}

TEST_F(GameManagerTest, TheStickAndItsKnobComeBackAfterEveryLevelUpAndChest) {
  StartRun();
  ChooseAndResume();
  // The stick is taken from the hero's own movement component, so the object checked is the one
  // that steers.
  auto* stick = gm().player->GetComponent<Move>()->joystick;
  ASSERT_NE(stick, nullptr);
  // The level-up comes a second time after the chest, so a stick that returns once but not again
  // would be noticed.
  for (GameState interruption : {GameState::LevelUp, GameState::GetChest, GameState::LevelUp}) {
    Player::instance->level += 1;
    Request(interruption);
    ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == interruption; }, 200));
    EXPECT_FALSE(stick->gameObject().activeInHierarchy());
    if (interruption == GameState::GetChest) {
      // The chest panel is closed by hand and Play is requested, followed by the resume touch. A
      // level-up goes through its own panel instead.
      gm().chestPanel->SetActive(false);
      Request(GameState::Play);
      f.Tap({540, 900});
    } else {
      ChooseAndResume();
    }
    ASSERT_EQ(gm().gameState, GameState::Play);
    // The flag respects parents, so a stick that is on inside a hidden parent would fail. The knob
    // is checked separately, because it could stay off while the stick around it is shown.
    EXPECT_TRUE(stick->gameObject().activeInHierarchy()) << ToString(interruption);
    ASSERT_NE(stick->handle(), nullptr);
    EXPECT_TRUE(stick->handle()->gameObject().activeInHierarchy()) << "the knob, after " << ToString(interruption);
  }
}

TEST_F(GameManagerTest, ALevelGainedDuringTheWinSequenceOpensNoPanel) {
  StartRun();
  ChooseAndResume();
  Request(GameState::Win);
  Player::instance->level = 2;
  // The request comes after the win, so it has to be dropped without changing the state or
  // stopping the time the win's delay runs on.
  Request(GameState::LevelUp);
  ASSERT_TRUE(f.RunUntil([&] { return gm().endGamePanel->gameObject().activeSelf(); }, 600));
  EXPECT_EQ(gm().gameState, GameState::Win);
  EXPECT_FALSE(gm().levelUpPanel->activeSelf());
}

TEST_F(GameManagerTest, ALevelAboveSixtyUpdatesTheLabelButOpensNoPanel) {
  auto& spy = f.scene.gameManager->gameObject().AddComponent<SpyChapter>();
  gm().chapter = &spy;
  StartRun();
  ChooseAndResume();
  // Level 61 is the first one above the limit: the label still changes, but no choice and no wave
  // follow.
  Player::instance->level = 61;
  Request(GameState::LevelUp);
  // Two seconds are allowed for a panel to open. The run must still be moving at full speed
  // afterwards.
  f.Frames(120);
  EXPECT_EQ(gm().levelText->text, "Level 61");
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(gm().levelUpPanel->activeSelf());
  EXPECT_TRUE(spy.levels.empty());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(GameManagerTest, PausingAfterAReviveBeforeTheFirstTouchSkipsTheBoom) {
  StartRun();
  ChooseAndResume();
  Request(GameState::Revive);
  EXPECT_TRUE(gm().revivePanel->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  gm().revivePanel->gameObject().SetActive(false);
  Request(GameState::Play);
  // Going to Pause and back replaces Revive with Pause in prevState, and that is what the next
  // touch looks at.
  Request(GameState::Pause);
  Request(GameState::Play);
  EXPECT_EQ(gm().prevState, GameState::Pause);
  // The flash is switched off by hand, so finding it on after the touch could only mean that Boom
  // ran.
  gm().flashBang->SetActive(false);
  f.Tap({540, 900});
  EXPECT_FALSE(gm().flashBang->activeSelf()) << "no Boom when the touch follows a pause";
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(GameManagerTest, TheTouchAfterAReviveClearsTheScreenWithBoom) {
  StartRun();
  ChooseAndResume();
  Request(GameState::Revive);
  gm().revivePanel->gameObject().SetActive(false);
  // Here Play follows Revive directly, so the touch finds Revive as the previous state and clears
  // the screen.
  Request(GameState::Play);
  f.Tap({540, 900});
  EXPECT_TRUE(gm().flashBang->activeSelf());
}

TEST_F(GameManagerTest, LosingStoresTheCurrentChapterAndWinningTheNextOneFourSecondsLater) {
  StartRun();
  ChooseAndResume();
  Request(GameState::Lose);
  EXPECT_EQ(gm().gameState, GameState::Lose);
  EXPECT_TRUE(gm().endGamePanel->gameObject().activeSelf());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Chapter"), 1);

  // The second run goes on in the same scene, which also shows that a lost run can be followed by
  // a won one.
  gm().Restart();
  StartRun();
  ChooseAndResume();
  Request(GameState::Win);
  EXPECT_EQ(gm().gameState, GameState::Win);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1) << "play goes on for the win's four seconds";
  // Three seconds are still inside the delay of four. The panel then has two more seconds to
  // appear, so it can be neither early nor much too late.
  f.Frames(60 * 3);
  EXPECT_FALSE(gm().endGamePanel->gameObject().activeSelf());
  ASSERT_TRUE(f.RunUntil([&] { return gm().endGamePanel->gameObject().activeSelf(); }, 120));
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Chapter"), 2);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
}

TEST(GameManagerChapters, WinningTheLastChapterKeepsItStored) {
  EXPECT_EQ(GameManager::NextChapterIndex(3), 4);
  // Chapter 11 is the last one. A step beyond it would store a chapter that does not exist, so the
  // index stays where it is.
  EXPECT_EQ(GameManager::NextChapterIndex(11), 11);
}

TEST_F(GameManagerTest, TheAnalyticsReportsCarryTheSecondsComponentOfThePlayTime) {
  std::vector<double> times;
  int id = Analytics::AddListener([&](std::string_view name, const std::vector<AnalyticsParam>& params) {
    // The second parameter of the report carries the time.
    if (name == "level_lose") times.push_back(params[1].floating);
  });
  StartRun();
  ChooseAndResume();
  // The clock of the run includes the time before the start button.
  gm().startPlayTime = eng::Time::Now() - 125.4;
  Request(GameState::Lose);
  // The listener captures the local vector by reference, so it is removed before the vector goes
  // out of scope.
  Analytics::RemoveListener(id);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0], 5.0);
}

TEST_F(GameManagerTest, AfterARestartTheStateStaysLostAndFrozenAndTheStartButtonWorks) {
  StartRun();
  ChooseAndResume();
  Request(GameState::Lose);
  gm().Restart();
  // The restart makes no state request of its own: the state stays Lose and time stays frozen
  // until the next start. The glide therefore has to run on real time.
  EXPECT_EQ(gm().gameState, GameState::Lose);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(gm().startBtn->activeSelf());
  EXPECT_FALSE(gm().endGamePanel->gameObject().activeSelf());
  StartRun();
  EXPECT_TRUE(gm().levelUpPanel->activeSelf());
}

TEST_F(GameManagerTest, ALevelUpStillWaitingWhenTheRunIsLostIsDroppedByTheRestart) {
  auto& spy = f.scene.gameManager->gameObject().AddComponent<SpyChapter>();
  gm().chapter = &spy;
  StartRun();
  ChooseAndResume();
  Player::instance->level = 2;
  Request(GameState::LevelUp);  // its panel would open a moment later
  Request(GameState::Lose);     // the hero fell in that moment
  // The restart must also cancel the request that is still waiting, or its panel would open in the
  // middle of the next run.
  gm().Restart();
  StartRun();
  ChooseAndResume();
  // Two seconds of running play give a leftover request the time to fire.
  f.Frames(120);
  EXPECT_TRUE(spy.levels.empty()) << "the last run's level-up does not reach the new one";
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(gm().levelUpPanel->activeSelf());
}

TEST_F(GameManagerTest, ARestartHidesTheBossOfALostRunAndOffersTheFirstBonusAtLevelSixAgain) {
  StartRun();
  ChooseAndResume();
  eng::GameObject* boss = ChapterManager::instance->Boss;
  ChapterManager::instance->WaveControl(ChapterManager::kBossLevel);
  ASSERT_TRUE(boss->activeSelf());
  // A value other than 6 is set first, so the 6 at the end can come only from the restart.
  gm().bonusSkillPanel->levelToBonus = 18;  // two offers into the run
  Request(GameState::Lose);
  EXPECT_TRUE(boss->activeSelf()) << "the loss leaves the boss standing";
  gm().Restart();
  EXPECT_FALSE(boss->activeSelf());
  EXPECT_EQ(gm().bonusSkillPanel->levelToBonus, 6);
}

// The chapter scene has one camera, which a restart puts back at its menu
// view itself; a scene with two view cameras gets the other one for the
// next run's menu at every restart.
TEST_F(GameManagerTest, EachRestartSwitchesToTheOtherOfTwoViewCameras) {
  // The list is taken by reference, so the two cameras assigned below go straight into the
  // manager.
  auto& cams = UIManager::instance->viewCams;
  eng::GameObject& menuView = f.engine.CreateObject("MenuView");
  eng::GameObject& otherView = f.engine.CreateObject("OtherView");
  otherView.SetActive(false);
  cams = {&menuView, &otherView};
  // The menu view starts on. The first restart switches it off and the second switches it on
  // again, so two rounds show both directions of the change.
  for (bool menuViewOn : {false, true}) {
    Request(GameState::Lose);
    gm().Restart();
    EXPECT_EQ(menuView.activeSelf(), menuViewOn);
    EXPECT_EQ(otherView.activeSelf(), !menuViewOn) << "exactly one is on";
  }
  // The list is emptied so that the manager does not keep pointers to this test's cameras.
  cams = {};
}

TEST_F(GameManagerTest, TheEnemiesGrowStrongerAtTheStartAndAtEveryLevelUpAboveSixtyToo) {
  EnemySpawner& sp = *EnemySpawner::instance;
  const float rate = sp.scaleRate;
  ASSERT_GT(rate, 1);
  float hp = sp.hpScale, damage = sp.damageScale;
  const PoolQueue* pool = ObjectPooler::instance->Find(sp.waveTags[0]);
  ASSERT_NE(pool, nullptr);
  // The enemy is the first copy in the pool and has not been spawned, so the growth must reach the
  // waiting copies too and not just those on the field.
  EnemyProperties& enemy = *(*pool->begin())->GetComponent<EnemyProperties>();
  // Each call raises the expected scales by one more step, so it must be made exactly once for
  // each growth: rate after the start, its square after level 2, its cube after level 61. The
  // tolerances are relative, since the values grow as well.
  auto expectScaled = [&](const char* when) {
    SCOPED_TRACE(when);
    hp *= rate;
    damage *= rate;
    EXPECT_NEAR(sp.hpScale, hp, 1e-4f * hp);
    EXPECT_NEAR(sp.damageScale, damage, 1e-4f * damage);
    EXPECT_NEAR(enemy.hp, hp * enemy.baseHp, 1e-3f * hp * enemy.baseHp) << "and the pooled copies with it";
  };
  StartRun();
  expectScaled("the start");
  ChooseAndResume();
  for (int level : {2, 61}) {
    Player::instance->level = level;
    Request(GameState::LevelUp);
    // This is checked right after the request and before any frame, so the growth does not wait
    // for the panel's delay.
    expectScaled(level == 2 ? "level 2" : "level 61");
    // Level 61 opens no panel, so waiting for one there would run into the limit.
    if (level == 2) {
      ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::LevelUp; }, 200));
      ChooseAndResume();
    }
  }
}

TEST_F(GameManagerTest, ARequestOutsideTheNineStatesWarnsAndOnlyMovesPrevState) {
  eng::LogCapture log;
  Request(GameState::Pause);
  // No state has this number. The request leaves gameState at Pause, but prevState moves from
  // Awake to Pause, because the old state is noted before the new one is examined.
  Request(static_cast<GameState>(42));
  EXPECT_EQ(log.Count("Not a valid game state"), 1);
  EXPECT_EQ(gm().gameState, GameState::Pause);
  EXPECT_EQ(gm().prevState, GameState::Pause);
}

TEST_F(GameManagerTest, BoomKillsEveryActivePooledEnemyAndLeavesInactiveOnesAlone) {
  // A small enemy pool of its own, the way a chapter's waves make them.
  EnemySpawner::instance->waveTags = {"Enemy1"};
  eng::Template enemy{"MCEnemy", [](eng::GameObject& g) { g.AddComponent<EnemyProperties>(); }};
  ObjectPooler::instance->CreatePool("Enemy1", enemy, 4);
  auto* a = ObjectPooler::instance->SpawnEnemy("Enemy1", {3, 0, 0}, eng::Identity());
  auto* b = ObjectPooler::instance->SpawnEnemy("Enemy1", {4, 0, 0}, eng::Identity());
  gm().Boom();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // The enemies are really killed, with their health at zero, and not merely hidden.
  EXPECT_FLOAT_EQ(a->GetComponent<EnemyProperties>()->curHp, 0);
  EXPECT_TRUE(gm().flashBang->activeSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {
TEST(ChapterSceneTest, ANewSceneRunsAtFullSpeedUntilAPanelOpens) {
  testing_support::SceneFixture f;
  // Thirty frames are half a second, enough for the game clock to pass 0.4 if nothing slows or
  // stops it.
  f.Frames(30);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_GT(eng::Time::time(), 0.4);
}
}  // namespace
}  // namespace game
