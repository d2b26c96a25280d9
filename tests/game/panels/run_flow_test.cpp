// A scripted player goes through every panel of a run in a headless scene,
// only by tapping what is on screen: start, level-up, chest, pause and
// resume, death into the revive offer and out of it both ways, the end
// panel, retry in place, and the next chapter.
#include "game/content/LoadingScene.h"
#include "game/player/Move.h"
#include "game/player/TargetIndicator.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/RevivePanel.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

class RunFlowTest : public PanelTest {
 protected:
  // Nothing of the run's panels is on screen and the action goes on.
  void ExpectPlaying() {
    EXPECT_EQ(gm().gameState, GameState::Play);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    for (const char* panel : {"LevelUpPanel", "ChestPanel", "PausePanel", "RevivePanel", "EndGamePanel"})
      EXPECT_FALSE(Shown(panel)) << panel;
    EXPECT_TRUE(gm().pauseBtn->activeSelf());
    EXPECT_TRUE(gm().playPanel->activeSelf());
  }
  void LevelUp() {
    player()._addExp(player().maxExpInLevel + 1);
    ASSERT_TRUE(f.RunUntil([&] { return Shown("LevelUpPanel"); }, 300));
    EXPECT_EQ(gm().gameState, GameState::LevelUp);
    TakeChoice();
    ResumeTouch();
  }
};

TEST_F(RunFlowTest, AScriptedPlayerOpensAndClosesEveryPanelOfARun) {
  RegisterLoadingScene(f.engine);
  {
    SCOPED_TRACE("start");
    StartRun();
    ExpectPlaying();
  }
  {
    SCOPED_TRACE("level-up");
    LevelUp();
    ExpectPlaying();
    EXPECT_EQ(player().level, 2);
  }
  {
    SCOPED_TRACE("chest");
    gm()._setGameState(GameState::GetChest);  // what touching a chest does
    ASSERT_TRUE(Shown("ChestPanel"));
    EXPECT_FALSE(gm().playPanel->activeSelf());
    ASSERT_TRUE(f.RunUntil([&] { return Shown("ChestPanel/RandomPanel/FreeButton"); }, 600));
    f.Frames(20);
    Tap("ChestPanel/RandomPanel/FreeButton");
    ResumeTouch();
    ExpectPlaying();
  }
  {
    SCOPED_TRACE("pause and resume");
    f.TapWidget(*gm().pauseBtn);
    ASSERT_TRUE(Shown("PausePanel"));
    EXPECT_EQ(gm().gameState, GameState::Pause);
    Tap("PausePanel/Card/ResumeButton");
    f.Frames(35);
    ResumeTouch();
    ExpectPlaying();
  }
  {
    SCOPED_TRACE("death, revived with a ticket");
    player().ticket = 1;
    Die();
    ASSERT_TRUE(Shown("RevivePanel"));
    Tap("RevivePanel/Card/TicketButton");
    EXPECT_FALSE(Shown("RevivePanel"));
    ResumeTouch();
    ExpectPlaying();
    f.Frames(60 * 3);  // the shield runs out
  }
  {
    SCOPED_TRACE("second death: the end panel, retry in place");
    Die();
    EXPECT_EQ(gm().gameState, GameState::Lose);
    ASSERT_TRUE(Shown("EndGamePanel"));
    EXPECT_TRUE(Shown("EndGamePanel/LoseLayout"));
    Tap("EndGamePanel/LoseLayout/Card/RetryButton");
    EXPECT_FALSE(Shown("EndGamePanel"));
    EXPECT_TRUE(gm().startBtn->activeSelf());
    EXPECT_TRUE(Shown("OfferBtn")) << "the menu is back";
  }
  {
    SCOPED_TRACE("a new run: death, the revive ad skipped");
    StartRun();
    ExpectPlaying();
    player().ticket = 0;
    Die();
    ASSERT_TRUE(Shown("RevivePanel"));
    Tap("RevivePanel/Card/AdButton");
    SkipAd();
    EXPECT_EQ(gm().gameState, GameState::Lose);
    ASSERT_TRUE(Shown("EndGamePanel"));
    Tap("EndGamePanel/LoseLayout/Card/RetryButton");
  }
  {
    SCOPED_TRACE("a third run: death, revived by an ad, then the countdown declined");
    StartRun();
    Die();
    Tap("RevivePanel/Card/AdButton");
    WatchAd();
    ResumeTouch();
    ExpectPlaying();
    gm()._setGameState(GameState::Lose);
    Tap("EndGamePanel/LoseLayout/Card/RetryButton");
  }
  {
    SCOPED_TRACE("a fourth run won: the next chapter");
    StartRun();
    gm()._setGameState(GameState::Win);  // what the boss's death does
    ASSERT_TRUE(f.RunUntil([&] { return Shown("EndGamePanel"); }, 60 * 5));
    EXPECT_TRUE(Shown("EndGamePanel/WinLayout"));
    f.Frames(40);  // the blast's flash fades
    Tap("EndGamePanel/WinLayout/Card/NextButton");
    ASSERT_TRUE(f.RunUntil([] { return GameManager::instance && GameManager::instance->curChapter == 2; }, 60 * 10));
    EXPECT_EQ(GameManager::instance->gameState, GameState::Awake);
    EXPECT_TRUE(GameManager::instance->startBtn->activeSelf());
  }
}

// Two levels gained in one step: each panel names its own level, and when
// the first choice lands on the bonus level the second waits for the offer.
TEST_F(RunFlowTest, TheSecondOfTwoLevelUpsWaitsBehindTheBonusOfferAndEachPanelNamesItsLevel) {
  StartRun();
  player().level = 4;  // levelToBonus is 6 at the start
  player()._addExp(player().maxExpInLevel + 1);
  player()._addExp(player().maxExpInLevel + 1);
  ASSERT_EQ(player().level, 6);
  ASSERT_TRUE(f.RunUntil([&] { return Shown("LevelUpPanel"); }, 300));
  EXPECT_EQ(Get<eng::Text>("LevelUpPanel/Title").text, "Level 5");
  auto& choice = Get<eng::Button>("LevelUpPanel/Choice0");
  ASSERT_TRUE(f.RunUntil([&] { return choice.interactable; }, 600));
  f.TapWidget(choice.gameObject());  // at level 6: the bonus offer opens
  ASSERT_TRUE(Shown("BonusSkillPanel"));
  f.Frames(5);
  EXPECT_FALSE(Shown("LevelUpPanel")) << "no choice over the bonus offer";
  Tap("BonusSkillPanel/RejectButton");
  ASSERT_TRUE(f.RunUntil([&] { return Shown("LevelUpPanel"); }, 300));
  EXPECT_EQ(gm().gameState, GameState::LevelUp);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0) << "the game does not run behind the second choice";
  EXPECT_EQ(Get<eng::Text>("LevelUpPanel/Title").text, "Level 6");
  TakeChoice();
  ResumeTouch();
  ExpectPlaying();
}

// What the player sees of the menu, to compare the first start with the
// menu a retry brings back.
struct MenuLook {
  eng::Vec3 camera;
  eng::Vec3 cameraForward;
  eng::Vec3 hero;
  bool heroShown;
  bool skillSlots;
  bool chestPointer;
  std::string levelLabel;
};

TEST_F(RunFlowTest, TheMenuAfterARetryLooksLikeTheMenuAtTheFirstStart) {
  eng::Transform& camera = f.engine.Find("Main Camera")->transform();
  auto look = [&] {
    return MenuLook{.camera = camera.position(),
                    .cameraForward = camera.forward(),
                    .hero = player().transform().position(),
                    .heroShown = player().gameObject().activeInHierarchy(),
                    .skillSlots = gm().skillLists->activeInHierarchy(),
                    .chestPointer = Move::instance->targetIndicator->gameObject().activeInHierarchy(),
                    .levelLabel = gm().levelText->text};
  };
  f.Frames(5);
  const MenuLook first = look();
  StartRun();
  LevelUp();
  // Walk away from the start and leave a chest in reach of the pointer.
  player().transform().SetPosition({30, 0, 40});
  f.Frames(30);
  gm()._setGameState(GameState::Lose);
  Tap("EndGamePanel/LoseLayout/Card/RetryButton");
  f.Frames(5);
  const MenuLook again = look();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(again.camera[axis], first.camera[axis], 1e-3f) << "camera, axis " << axis;
    EXPECT_NEAR(again.cameraForward[axis], first.cameraForward[axis], 1e-3f) << "camera direction, axis " << axis;
    EXPECT_NEAR(again.hero[axis], first.hero[axis], 1e-3f) << "hero, axis " << axis;
  }
  EXPECT_EQ(again.heroShown, first.heroShown);
  EXPECT_EQ(again.skillSlots, first.skillSlots) << "the row of skill slots";
  EXPECT_EQ(again.chestPointer, first.chestPointer) << "the chest pointer";
  EXPECT_EQ(again.levelLabel, first.levelLabel);
}

}  // namespace
}  // namespace game::panels_test
