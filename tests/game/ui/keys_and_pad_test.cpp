// Playing without touching the screen, in a whole chapter scene: the keys
// and a pad's buttons and stick (as the window hands them to Input) press
// PLAY, take level-up cards under a visible highlight, continue and pause;
// the floating stick from the settings; the first-run hint shown once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/player_prefs.h"
#include "engine/ui/joystick.h"
#include "game/player/Move.h"
#include "game/run/GameManager.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ChoiceFocus.h"
#include "game/ui/ShowSkill.h"
#include "game/ui/UIManager.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using eng::Key;
using testing_support::SceneFixture;

class KeysAndPadTest : public ::testing::Test {
 protected:
  GameManager& gm() { return *f.scene.gameManager; }
  SkillManager& roster() { return *SkillManager::instance; }
  ShowSkill& card(int i) { return *roster().buttons[static_cast<size_t>(i)]; }
  ChoiceFocus& focus() { return *gm().levelUpPanel->GetComponent<ChoiceFocus>(); }
  UIManager& ui() { return *UIManager::instance; }

  // A key pressed for one frame and let go the next.
  void Press(Key key) {
    f.engine.input().SetKey(key, true);
    f.Frames(1);
    f.engine.input().SetKey(key, false);
    f.Frames(1);
  }
  void Stick(eng::Vec2 v) {
    f.engine.input().SetStick(v);
    f.Frames(1);
  }
  // PLAY by the pad, and the first choice fully on screen.
  void StartRunByPad() {
    Press(Key::PadA);
    ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 900));
    ASSERT_TRUE(f.RunUntil([&] { return card(2).button->interactable; }, 120));
  }
  bool Frozen() { return eng::Time::timeScale() == 0; }

  SceneFixture f;
};

TEST_F(KeysAndPadTest, ADigitTakesItsCardAndEnterThenContinues) {
  StartRunByPad();
  const int32_t second = card(1).skillTag;
  Press(Key::Digit2);
  EXPECT_EQ(roster().existRedSkills, (std::vector<int32_t>{second}));
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(gm().levelUpPanel->activeSelf());
  EXPECT_TRUE(Frozen()) << "the press that took the card does not also continue";
  Press(Key::Enter);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(gm().continueText->activeSelf());
}

TEST_F(KeysAndPadTest, TheArrowsMoveAVisibleHighlightAndEnterTakesTheHighlightedCard) {
  StartRunByPad();
  EXPECT_TRUE(focus().highlightShown()) << "the pad's A pressed PLAY: the player is on keys";
  EXPECT_EQ(focus().focused(), 0);
  Press(Key::Right);
  Press(Key::Right);
  Press(Key::Right);  // the last card stops it
  EXPECT_EQ(focus().focused(), 2);
  Press(Key::Left);
  EXPECT_EQ(focus().focused(), 1);
  const auto* frame = focus().frame;
  EXPECT_EQ(frame->anchoredPosition, card(1).gameObject().GetComponent<eng::RectTransform>()->anchoredPosition);
  const int32_t middle = card(1).skillTag;
  Press(Key::Enter);
  EXPECT_EQ(roster().existRedSkills, (std::vector<int32_t>{middle}));
}

TEST_F(KeysAndPadTest, ThePadsStickStepsOncePerPushAndItsATakesTheCard) {
  StartRunByPad();
  Stick({0.9f, 0});
  Stick({1, 0.1f});  // still the same push
  EXPECT_EQ(focus().focused(), 1);
  Stick({0.1f, 0});
  Stick({0.8f, 0});
  EXPECT_EQ(focus().focused(), 2);
  Stick({0, 0});
  Press(Key::PadLeft);
  EXPECT_EQ(focus().focused(), 1);
  const int32_t middle = card(1).skillTag;
  Press(Key::PadA);
  EXPECT_EQ(roster().existRedSkills, (std::vector<int32_t>{middle}));
  EXPECT_TRUE(Frozen()) << "the press that took the card does not also continue";
  Press(Key::PadA);
  EXPECT_FALSE(Frozen()) << "A taps to continue";
  // The stick walks the hero through the on-screen stick.
  Stick({0, 1});
  f.Frames(10);
  EXPECT_GT(Move::instance->rb ? Move::instance->rb->velocity.z : 0, 0.0f);
}

TEST_F(KeysAndPadTest, ACardIsNotTakenBeforeItHasAppearedAndATapHidesTheHighlight) {
  Press(Key::Enter);  // PLAY
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 900));
  ASSERT_FALSE(card(0).button->interactable);
  Press(Key::Digit1);
  EXPECT_TRUE(gm().levelUpPanel->activeSelf());
  EXPECT_TRUE(roster().existRedSkills.empty());
  // A touch elsewhere on the panel: the player is back on the screen.
  f.Tap({540, 1800});
  EXPECT_FALSE(focus().highlightShown());
  // Enter without the highlight on screen only shows it.
  ASSERT_TRUE(f.RunUntil([&] { return card(2).button->interactable; }, 120));
  Press(Key::Enter);
  EXPECT_TRUE(gm().levelUpPanel->activeSelf());
  EXPECT_TRUE(focus().highlightShown());
}

TEST_F(KeysAndPadTest, StartPausesAndResumes) {
  StartRunByPad();
  Press(Key::Digit1);
  Press(Key::PadA);
  ASSERT_EQ(gm().gameState, GameState::Play);
  Press(Key::PadStart);
  EXPECT_EQ(gm().gameState, GameState::Pause);
  EXPECT_TRUE(ui().pausePanel->gameObject().activeSelf());
  Press(Key::PadStart);
  EXPECT_EQ(gm().gameState, GameState::Play);
}

TEST_F(KeysAndPadTest, EnterDoesNotPressPlayUnderAPanel) {
  f.TapWidget(f.scene.canvas->transform().Find("OfferBtn")->gameObject());
  ASSERT_TRUE(f.scene.canvas->transform().Find("AdOfferPanel")->gameObject().activeSelf());
  Press(Key::Enter);
  Press(Key::PadA);
  f.Frames(60);
  EXPECT_EQ(gm().gameState, GameState::Awake);
  EXPECT_TRUE(gm().startBtn->activeSelf());
}

TEST_F(KeysAndPadTest, TheFloatingStickSwitchIsStoredAndTheStickComesUnderTheThumb) {
  EXPECT_EQ(eng::PlayerPrefs::GetInt(UIManager::kFloatingStickKey, -1), -1) << "fixed by default";
  f.TapWidget(*ui().settingBtn);
  f.TapWidget(*ui().floatStickBtn);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(UIManager::kFloatingStickKey), 1);
  EXPECT_TRUE(ui().floatStickArea->activeSelf());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("VibrateOn", 1), 1) << "the other switches keep their keys";
  f.TapWidget(*ui().settingBtn);
  StartRunByPad();
  Press(Key::Digit1);
  Press(Key::Enter);
  ASSERT_FALSE(Frozen());
  auto* stick = Move::instance->joystick;
  const eng::Vec2 home = stick->base()->CanvasRect().center();
  // A thumb far left of the drawn stick, low on the screen; then dragged up.
  eng::Vec2 thumb{200, 250};
  f.engine.input().PointerDown(thumb);
  f.Frames(1);
  EXPECT_TRUE(stick->dragging());
  EXPECT_NEAR(stick->base()->CanvasRect().center().x, 200, 1);
  f.engine.input().PointerMove(thumb + eng::Vec2{0, 150});
  f.Frames(5);
  EXPECT_GT(stick->Vertical(), 0.5f);
  EXPECT_GT(Move::instance->rb->velocity.z, 0.0f);
  f.engine.input().PointerUp(thumb + eng::Vec2{0, 150});
  f.Frames(1);
  EXPECT_NEAR(glm::length(stick->base()->CanvasRect().center() - home), 0, 1e-3);
  // Off again: the same press finds no stick.
  ui().FloatStickClick();
  EXPECT_EQ(eng::PlayerPrefs::GetInt(UIManager::kFloatingStickKey), 0);
  f.engine.input().PointerDown(thumb);
  f.Frames(1);
  EXPECT_FALSE(stick->dragging());
}

TEST_F(KeysAndPadTest, TheFirstRunHintShowsInTheFirstRunOnlyAndTheSaveRemembers) {
  ASSERT_EQ(eng::PlayerPrefs::GetInt(GameManager::kFirstRunHintKey), 0);
  StartRunByPad();
  EXPECT_EQ(eng::PlayerPrefs::GetInt(GameManager::kFirstRunHintKey), 1);
  Press(Key::Digit1);
  EXPECT_TRUE(gm().firstRunHint->activeInHierarchy()) << "under the stick in the first run";
}

TEST_F(KeysAndPadTest, TheFirstRunHintStaysAwayOnceARunHasStarted) {
  eng::PlayerPrefs::SetInt(GameManager::kFirstRunHintKey, 1);  // a save that has seen a run
  StartRunByPad();
  Press(Key::Digit1);
  ASSERT_EQ(gm().gameState, GameState::Play);
  EXPECT_TRUE(gm().joystick->activeInHierarchy());
  EXPECT_FALSE(gm().firstRunHint->activeInHierarchy());
}

}  // namespace
}  // namespace game
