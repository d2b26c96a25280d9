// Gamepads through GLFW's gamepad input: a GLFWgamepadstate handed in where
// the window asks GLFW for it, read into the engine's Input as the game
// sees it (the buttons as keys, the left stick as the stick).
#include <gtest/gtest.h>

#ifdef HF_TEST_GAMEPAD
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <optional>

#include "engine/core/input.h"
#include "engine/platform/backend/gamepad.h"

namespace eng {
namespace {

// What GLFW reports, joystick by joystick (none: not connected or no mapping).
std::optional<GLFWgamepadstate> gPads[GLFW_JOYSTICK_LAST + 1];
// Counts calls to the fake, so a test can tell how many joysticks a poll tried.
int gAsked = 0;

// Has the signature of glfwGetGamepadState, so Poll can take it in its place. The call is counted
// before the checks, and on GLFW_FALSE the caller's state is left untouched.
int FakeGetGamepadState(int jid, GLFWgamepadstate* state) {
  ++gAsked;
  // The range test comes first because the last condition indexes gPads with jid.
  if (jid < 0 || jid > GLFW_JOYSTICK_LAST || !gPads[jid]) return GLFW_FALSE;
  *state = *gPads[jid];
  return GLFW_TRUE;
}

class GamepadTest : public ::testing::Test {
 protected:
  // The pads and the counter are globals that outlive a test, so they are cleared here or a pad
  // connected by one test would still be there in the next.
  GamepadTest() {
    for (auto& p : gPads) p.reset();
    gAsked = 0;
  }
  // Plugs in a pad at rest: a zeroed state has its buttons released and its sticks centred. The
  // reference points into gPads, so a test can change the pad between frames, until that slot is
  // reset.
  GLFWgamepadstate& Connect(int jid) {
    gPads[jid] = GLFWgamepadstate{};
    return *gPads[jid];
  }
  // One frame: the window's read of the pad, then the frame's end.
  void Frame() {
    // The previous frame is closed before the pad is read, so the presses Poll reports are still
    // there when the test looks. The other way round, EndFrame would turn them into holds first.
    input.EndFrame();
    pad.Poll(input, FakeGetGamepadState);
  }
  Input input;
  Gamepad pad;
};

TEST_F(GamepadTest, TheSouthButtonIsAPressThenAHoldThenALift) {
  GLFWgamepadstate& s = Connect(0);
  Frame();
  EXPECT_FALSE(input.GetKey(Key::PadA));
  s.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::PadA));
  EXPECT_TRUE(input.keysInUse());
  Frame();
  EXPECT_TRUE(input.GetKey(Key::PadA));
  EXPECT_FALSE(input.GetKeyDown(Key::PadA)) << "a held button presses once";
  s.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_RELEASE;
  Frame();
  EXPECT_FALSE(input.GetKey(Key::PadA));
}

struct ButtonCase {
  int button;
  Key key;
};

TEST_F(GamepadTest, StartBAndTheArrowsAreKeysOfTheirOwnAndTheArrowsWalk) {
  GLFWgamepadstate& s = Connect(0);
  // Buttons go down one at a time with a released frame between, so that each gets a press of its
  // own. Enter staying up shows that Start is not passed on as the keyboard's key.
  for (ButtonCase c : {ButtonCase{GLFW_GAMEPAD_BUTTON_START, Key::PadStart},
                       {GLFW_GAMEPAD_BUTTON_B, Key::PadB},
                       {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, Key::PadLeft},
                       {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, Key::PadRight},
                       {GLFW_GAMEPAD_BUTTON_DPAD_UP, Key::PadUp},
                       {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, Key::PadDown}}) {
    s.buttons[c.button] = GLFW_PRESS;
    Frame();
    EXPECT_TRUE(input.GetKeyDown(c.key)) << c.button;
    EXPECT_FALSE(input.GetKey(Key::Enter));
    s.buttons[c.button] = GLFW_RELEASE;
    Frame();
  }
  s.buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] = GLFW_PRESS;
  s.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
  Frame();
  // True asks for the horizontal axis and false for the vertical: left is -1 and up is +1.
  EXPECT_EQ(input.GetAxisRaw(true), -1);
  EXPECT_EQ(input.GetAxisRaw(false), 1);
}

struct StickCase {
  float x, y;  // as GLFW reports the left stick (+y down)
  Vec2 stick;  // as the game reads it (+y up)
};

TEST_F(GamepadTest, TheLeftStickIsReadWithItsDeadZoneAndYUp) {
  GLFWgamepadstate& s = Connect(0);
  // The numbers fit a dead zone of 0.2 with the rest stretched back to 0..1: 0.6 gives (0.6 - 0.2)
  // / 0.8 = 0.5, and (0.1, 0.1) has length 0.14 and reads as zero. The corner (1, 1) is cut to
  // length 1, with y turned over.
  for (StickCase c : {StickCase{1, 0, {1, 0}},
                      {0, -1, {0, 1}},
                      {0, 1, {0, -1}},
                      {0.1f, 0.1f, {0, 0}},
                      {0.6f, 0, {0.5f, 0}},
                      {1, 1, {0.70710678f, -0.70710678f}},
                      {0, 0, {0, 0}}}) {
    s.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = c.x;
    s.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = c.y;
    s.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = 1;  // the right stick moves nothing
    Frame();
    EXPECT_NEAR(input.stick().x, c.stick.x, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(input.stick().y, c.stick.y, 1e-5) << c.x << "," << c.y;
  }
}

TEST_F(GamepadTest, APadUnpluggedWhileHeldLiftsItsButtonsAndCentresItsStick) {
  GLFWgamepadstate& s = Connect(0);
  s.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
  s.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -1;
  Frame();
  ASSERT_TRUE(input.GetKey(Key::PadA));
  gPads[0].reset();
  Frame();
  EXPECT_FALSE(input.GetKey(Key::PadA));
  EXPECT_EQ(input.stick(), Vec2(0, 0));
  // The first frame found joystick 0 with one call; the second tried 0 to GLFW_JOYSTICK_LAST,
  // which is GLFW_JOYSTICK_LAST + 1 more.
  EXPECT_EQ(gAsked, 2 + GLFW_JOYSTICK_LAST) << "every joystick was asked before giving up";
}

TEST_F(GamepadTest, TheFirstJoystickWithAMappingIsThePad) {
  GLFWgamepadstate& second = Connect(3);
  second.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
  GLFWgamepadstate& third = Connect(5);
  third.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 1;
  // Slots 0 to 2 are empty, so the search goes past them and ends at 3; the pushed stick of
  // joystick 5 must not show.
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::PadA));
  EXPECT_EQ(input.stick(), Vec2(0, 0)) << "only one pad is read";
}

TEST_F(GamepadTest, APadLeavesTheKeyboardsKeysAlone) {
  input.SetKey(Key::Enter, true);
  Connect(0);
  Frame();
  EXPECT_TRUE(input.GetKey(Key::Enter)) << "a pad at rest lifts nothing it did not press";
}

}  // namespace
}  // namespace eng
#else
// Without GLFW the program still holds one test, which reports itself as skipped.
TEST(GamepadTest, NeedsTheWindowBackend) {
  GTEST_SKIP() << "built without GLFW";
}
#endif
