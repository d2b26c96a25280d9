// The pause panel: it freezes the game, mirrors the eight slots of the
// owned-skills strip, and shrinks away on resume.
#include "game/player/MusicManager.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"
#include "game/ui/UIManager.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// Follows a run into the pause and back, watching the game state, the time scale and the panel,
// which do not change together. Each test first calls StartRun, then pauses with the button or the
// back key. Resuming takes two steps: the state returns to Play at once with time still stopped,
// and a touch on the screen then sets time going. Meanwhile the panel shrinks on real time, so the
// tests count frames to land inside or beyond that shrink.
class PausePanelTest : public PanelTest {
 protected:
  PausePanel& pause() { return Get<PausePanel>("PausePanel"); }
  void OpenPause() {
    f.TapWidget(*gm().pauseBtn);
    ASSERT_TRUE(Shown("PausePanel"));
  }
};

TEST_F(PausePanelTest, ThePauseButtonFreezesTheRunAndPausesTheSounds) {
  // Made before the pause if the scene has none, so that there is a manager to receive it.
  if (!MusicManager::Instance) f.engine.CreateObject("Music").AddComponent<MusicManager>();
  StartRun();
  ASSERT_FLOAT_EQ(eng::Time::timeScale(), 1);
  OpenPause();
  EXPECT_EQ(gm().gameState, GameState::Pause);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  ASSERT_NE(MusicManager::Instance, nullptr);
  EXPECT_TRUE(MusicManager::Instance->soundPaused);
  f.Frames(30);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0) << "touches on the panel do not resume";
}

TEST_F(PausePanelTest, EachOfTheEightEntriesMirrorsItsSlotOfTheStrip) {
  StartRun();
  SkillListRender& strip = *SkillListRender::instance;
  // The run's first choice holds one slot; give the strip a blue skill too.
  strip.RenderNewSkill(21);
  OpenPause();
  for (int k = 0; k < PausePanel::kSlots; ++k) {
    const auto& slot = strip.skillList[static_cast<size_t>(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(pause().skillImages[k]->sprite, slot.skillImage->sprite);
    EXPECT_EQ(pause().skillLevels[k]->text, slot.level->text);
    // A skill number of 0 or more marks a filled slot; an empty one is negative and must show no
    // frame and no description.
    EXPECT_EQ(pause().frameImages[k]->activeSelf(), slot.skill >= 0);
    if (slot.skill >= 0)
      EXPECT_EQ(pause().skillDescribes[k]->text, SkillRender::instance->_getSkillData(slot.skill)->describe);
    else
      EXPECT_EQ(pause().skillDescribes[k]->text, "");
  }
  EXPECT_GE(strip.skillList[0].skill, 0) << "the first choice is mirrored";
  // The first choice fills only slot 0, yet the blue skill lands at index 4 and passes over slots
  // 1 to 3.
  EXPECT_EQ(strip.skillList[4].skill, 21);
  EXPECT_EQ(pause().skillImages[7]->sprite, strip.Lock) << "an empty slot shows the lock";
}

TEST_F(PausePanelTest, ResumeReturnsToPlayAndTheNextTouchStartsTheAction) {
  StartRun();
  OpenPause();
  Tap("PausePanel/Card/ResumeButton");
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_TRUE(gm().continueText->activeSelf());
  EXPECT_TRUE(Shown("PausePanel")) << "it shrinks for half a second of real time";
  // 32 frames are about 0.53 seconds, just past the half-second shrink.
  f.Frames(32);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  ResumeTouch();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(PausePanelTest, PausingAgainWhileThePanelShrinksKeepsItOpen) {
  StartRun();
  OpenPause();
  Tap("PausePanel/Card/ResumeButton");
  // Five frames are under a tenth of a second, so the second pause comes in the middle of the
  // shrink.
  f.Frames(5);
  f.TapWidget(*gm().pauseBtn);
  // Long enough for the old shrink to have ended; if it were still running it would hide the panel
  // or leave its scale below 1.
  f.Frames(60);
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(gm().gameState, GameState::Pause);
  EXPECT_FLOAT_EQ(At("PausePanel").transform().localScale().x, 1);
}

TEST_F(PausePanelTest, ASecondTapOnResumeDuringTheShrinkAsksForNothing) {
  StartRun();
  OpenPause();
  Tap("PausePanel/Card/ResumeButton");
  // prevState is the state last left. A second change to Play, made from Play, would overwrite
  // Pause here and so give itself away.
  EXPECT_EQ(gm().prevState, GameState::Pause);
  Tap("PausePanel/Card/ResumeButton");
  EXPECT_EQ(gm().prevState, GameState::Pause) << "the run is already back in Play";
}

TEST_F(PausePanelTest, TheBackKeyPausesAndOnThePausePanelResumes) {
  StartRun();
  UIManager::instance->BackPressed();
  ASSERT_EQ(gm().gameState, GameState::Pause);
  EXPECT_TRUE(Shown("PausePanel"));
  f.Frames(20);
  UIManager::instance->BackPressed();
  EXPECT_EQ(gm().gameState, GameState::Play);
  f.Frames(32);
  EXPECT_FALSE(Shown("PausePanel"));
}

}  // namespace
}  // namespace game::panels_test
