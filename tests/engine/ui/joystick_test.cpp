// The virtual joystick driven the way a player drives it: pointer events
// fed to eng::Input, routed by the UiSystem over real engine frames, on a
// letterboxed screen; and the keyboard axes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"

namespace eng {
namespace {

// Checks what a virtual joystick reports for pointer drags, keys and a pad stick, and where it
// draws its handle. The base fixture builds a canvas with one joystick; its helpers turn an offset
// in base radii into a screen point, hand it to the input and run one frame, after which a test
// reads the direction. Two tables run the same checks over many drags and key pairs. A second
// fixture lays a catch area on the canvas, so that a press can move the base and the release must
// return it.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDiagonal = 0.70710678f;

class JoystickTest : public ::testing::Test {
 protected:
  JoystickTest() {
    // A screen narrower than the canvas' aspect: the canvas is scaled by
    // 2/3 and letterboxed top and bottom, so canvas and screen differ.
    engine.input().SetScreenSize({720, 1600});
    GameObject& root = engine.CreateObject("Canvas");
    canvas = &root.AddComponent<Canvas>();
    // The base's bottom edge sits 400 units above the canvas' bottom edge, so with a diameter of
    // 400 its centre is at (540, 600) and its radius is 200 canvas units, or about 133 screen
    // pixels.
    joystick =
        &CreateJoystick(root, {.anchor = {0.5f, 0}, .position = {0, 400}, .diameter = 400, .handleDiameter = 160});
    engine.Frame(kFrame);
  }

  // Base centre and radius in canvas units.
  Vec2 Centre() const { return joystick->base()->CanvasRect().center(); }
  float Radius() const { return joystick->base()->CanvasRect().size().x * 0.5f; }
  Vec2 Screen(Vec2 canvasPos) const { return canvas->CanvasToScreen(canvasPos, ui.screenSize()); }
  // A point `offset` base radii from the centre, on the screen.
  Vec2 At(Vec2 offset) const { return Screen(Centre() + offset * Radius()); }

  void Down(Vec2 screen) {
    engine.input().PointerDown(screen);
    engine.Frame(kFrame);
  }
  void Move(Vec2 screen) {
    engine.input().PointerMove(screen);
    engine.Frame(kFrame);
  }
  void Up(Vec2 screen) {
    engine.input().PointerUp(screen);
    engine.Frame(kFrame);
  }
  void Key(Key k, bool down) {
    engine.input().SetKey(k, down);
    engine.Frame(kFrame);
  }
  // Measured from the present centre of the base, so it stays right when a floating stick has
  // moved the base.
  Vec2 HandleOffset() const { return joystick->handle()->CanvasRect().center() - Centre(); }

  // Declared before the UiSystem, which is built from it: members are made in this order and
  // destroyed in reverse, so the engine outlives its user.
  Engine engine;
  UiSystem ui{engine};
  Canvas* canvas = nullptr;
  VirtualJoystick* joystick = nullptr;
};

TEST_F(JoystickTest, DraggingToTheRightEdgeReadsFullRight) {
  Down(At({0, 0}));
  EXPECT_TRUE(joystick->dragging());
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  Move(At({1, 0}));
  EXPECT_NEAR(joystick->Horizontal(), 1, 1e-4);
  EXPECT_NEAR(joystick->Vertical(), 0, 1e-4);
}

struct DragCase {
  // Also becomes the GoogleTest name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  Vec2 offset;  // base radii from the centre
  float deadZone;
  AxisOptions axes;
  bool snapX, snapY;
  Vec2 expected;
};
// Failures name the case rather than dumping its bytes.
inline void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.name;
}

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, ReadsTheDragAfterLimitDeadZoneAxesAndSnapping) {
  const DragCase& c = GetParam();
  joystick->deadZone = c.deadZone;
  joystick->axisOptions = c.axes;
  joystick->snapX = c.snapX;
  joystick->snapY = c.snapY;
  Down(At({0, 0}));
  Move(At(c.offset));
  EXPECT_NEAR(joystick->Horizontal(), c.expected.x, 1e-3);
  EXPECT_NEAR(joystick->Vertical(), c.expected.y, 1e-3);
}

// The expected values fix the order of the steps. The limit shortens (-2, 2), of length 2.83, to
// length 1, giving 0.707 on both axes. The axis mask comes before the dead zone: (0.1, 0.9) is
// long enough by itself, but with the vertical part removed 0.1 is left, below 0.2, and reads
// zero. Past the dead zone the value is not rescaled, so 0.3 stays 0.3. Snapping comes after the
// limit: (0.9, 0.2) gives (1, 0), while (0.3, 0.25) gives (1, 1), which is longer than 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoystickDragTest,
    ::testing::Values(
        DragCase{"HalfwayUp", {0, 0.5f}, 0, AxisOptions::Both, false, false, {0, 0.5f}},
        DragCase{"BeyondTheRimClampsToOne", {3, 0}, 0, AxisOptions::Both, false, false, {1, 0}},
        DragCase{"BeyondTheRimDiagonally", {-2, 2}, 0, AxisOptions::Both, false, false, {-kDiagonal, kDiagonal}},
        DragCase{"InsideTheDeadZoneReadsZero", {0.1f, 0.1f}, 0.2f, AxisOptions::Both, false, false, {0, 0}},
        DragCase{"PastTheDeadZoneReadsTheRealOffset", {0.3f, 0}, 0.2f, AxisOptions::Both, false, false, {0.3f, 0}},
        DragCase{"HorizontalOnly", {0.5f, 0.5f}, 0, AxisOptions::Horizontal, false, false, {0.5f, 0}},
        DragCase{"VerticalOnly", {0.5f, -0.5f}, 0, AxisOptions::Vertical, false, false, {0, -0.5f}},
        DragCase{"MaskedAxisDoesNotBeatTheDeadZone", {0.1f, 0.9f}, 0.2f, AxisOptions::Horizontal, false, false, {0, 0}},
        DragCase{"SnapsNearlyRightToRight", {0.9f, 0.2f}, 0, AxisOptions::Both, true, true, {1, 0}},
        DragCase{"SnapsADiagonalToBothAxes", {0.3f, 0.25f}, 0, AxisOptions::Both, true, true, {1, 1}},
        DragCase{"SnapsNearlyDownToDown", {0.1f, -0.8f}, 0, AxisOptions::Both, true, true, {0, -1}},
        DragCase{"SnapsOneAxisOnly", {0.3f, 0.4f}, 0, AxisOptions::Both, true, false, {1, 0.4f}},
        DragCase{"SnapsOnASingleAxisStick", {-0.3f, 0.5f}, 0, AxisOptions::Horizontal, true, false, {-1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, TheHandleFollowsWithinItsRangeAndRecentresOnRelease) {
  joystick->handleRange = 0.5f;
  Down(At({0, 0}));
  Move(At({0.4f, 0}));
  // A drag of 0.4 times a range of 0.5 times a radius of 200 puts the handle 40 units out.
  EXPECT_NEAR(HandleOffset().x, 0.4f * 0.5f * Radius(), 0.5f);
  // Five radii down counts as one, so the handle stops at half the radius, 100 units below the
  // centre.
  Move(At({0, -5}));
  EXPECT_NEAR(HandleOffset().x, 0, 0.5f);
  EXPECT_NEAR(HandleOffset().y, -0.5f * Radius(), 0.5f);
  Up(At({0, -5}));
  EXPECT_FALSE(joystick->dragging());
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  EXPECT_EQ(joystick->handle()->anchoredPosition, Vec2(0, 0));
}

TEST_F(JoystickTest, TheHandleIsTheJoysticksFirstChild) {
  ASSERT_GT(joystick->transform().childCount(), 0);
  EXPECT_EQ(&joystick->transform().GetChild(0).gameObject(), &joystick->handle()->gameObject());
  // The game hides it while a panel is open; the stick still works.
  joystick->transform().GetChild(0).gameObject().SetActive(false);
  Down(At({0, 0}));
  Move(At({0, 1}));
  EXPECT_NEAR(joystick->Vertical(), 1, 1e-3);
}

TEST_F(JoystickTest, APressThatStartsOutsideTheJoystickDoesNothing) {
  Down(At({2, 2}));
  EXPECT_FALSE(joystick->dragging());
  Move(At({0.5f, 0}));  // sliding onto the stick does not take it
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  Up(At({0.5f, 0}));
  Down(At({0.9f, -0.9f}));  // inside the base's square, so it counts
  EXPECT_TRUE(joystick->dragging());
}

struct KeyCase {
  const char* name;
  // When `both` is false, `second` is not pressed and its value has no effect.
  Key first, second;
  bool both;  // press `second` as well
  Vec2 expected;
};
inline void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class JoystickKeyTest : public JoystickTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(JoystickKeyTest, KeysReadAsAUnitDirection) {
  const KeyCase& c = GetParam();
  Key(c.first, true);
  if (c.both) Key(c.second, true);
  EXPECT_NEAR(joystick->Horizontal(), c.expected.x, 1e-4);
  EXPECT_NEAR(joystick->Vertical(), c.expected.y, 1e-4);
  // Two keys at once must not read as (1, 1), length 1.41: both parts shrink to 0.707.
  EXPECT_NEAR(glm::length(joystick->Direction()), 1, 1e-4);
  EXPECT_NEAR(HandleOffset().x, c.expected.x * Radius(), 0.5f);  // the handle shows the keys
}

INSTANTIATE_TEST_SUITE_P(
    Keys, JoystickKeyTest,
    ::testing::Values(KeyCase{"D", Key::D, Key::D, false, {1, 0}},
                      KeyCase{"WAndD", Key::W, Key::D, true, {kDiagonal, kDiagonal}},
                      KeyCase{"DownAndLeftArrows", Key::Down, Key::Left, true, {-kDiagonal, -kDiagonal}},
                      KeyCase{"SAndA", Key::S, Key::A, true, {-kDiagonal, -kDiagonal}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, ThePointerOverridesTheKeysWhileItDrags) {
  Key(Key::W, true);
  Down(At({0, 0}));
  Move(At({-0.5f, 0}));
  EXPECT_NEAR(joystick->Horizontal(), -0.5f, 1e-3);
  // W is still held, yet adds nothing: the drag replaces the keys and is not summed with them.
  EXPECT_NEAR(joystick->Vertical(), 0, 1e-3);
  Up(At({-0.5f, 0}));
  EXPECT_NEAR(joystick->Vertical(), 1, 1e-4);
  Key(Key::W, false);
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
}

TEST_F(JoystickTest, ResetInputDropsThePressUntilTheNextOne) {
  Down(At({0, 0}));
  Move(At({1, 0}));
  joystick->ResetInput();
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  EXPECT_EQ(joystick->handle()->anchoredPosition, Vec2(0, 0));
  Move(At({0, 1}));  // the same finger keeps sliding
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  // The lift ends the dropped press; the Down after it is a new one and is heard.
  Up(At({0, 1}));
  Down(At({0, 0}));
  Move(At({0, 1}));
  EXPECT_NEAR(joystick->Vertical(), 1, 1e-3);
}

TEST_F(JoystickTest, TheStickWorksWhileTheGameIsFrozen) {
  // With a scale of 0 game time stands still while frames go on, so the reading must not depend on
  // scaled time.
  engine.time().timeScale = 0;
  Down(At({0, 0}));
  Move(At({0.6f, 0}));
  EXPECT_NEAR(joystick->Horizontal(), 0.6f, 1e-3);
}

TEST_F(JoystickTest, AHiddenJoystickReadsZeroAndForgetsItsPress) {
  Key(Key::D, true);
  Down(At({0, 0}));
  Move(At({0, 1}));
  // D is held and the drag points up, yet a hidden stick must read zero; this is checked before
  // another frame runs.
  joystick->gameObject().SetActive(false);
  EXPECT_FALSE(joystick->dragging());
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  Up(At({0, 1}));
  joystick->gameObject().SetActive(true);
  EXPECT_NEAR(joystick->Horizontal(), 1, 1e-4);  // keys count again
}

TEST_F(JoystickTest, APadStickDrivesTheStickAsItIsAndWinsOverKeys) {
  // SetStick runs no frame; the Key call below does. The stick's length is 0.5 and stays 0.5,
  // unlike the keys, which read as length 1.
  engine.input().SetStick({0.3f, -0.4f});
  Key(Key::W, true);
  EXPECT_NEAR(joystick->Horizontal(), 0.3f, 1e-4);
  EXPECT_NEAR(joystick->Vertical(), -0.4f, 1e-4);
  EXPECT_NEAR(HandleOffset().y, -0.4f * Radius(), 0.5f);  // the handle shows it
  engine.input().SetStick({0, 0});
  engine.Frame(kFrame);
  EXPECT_NEAR(joystick->Vertical(), 1, 1e-4);  // back to the keys
}

TEST_F(JoystickTest, AStickValueOutOfRangeIsLimitedOrIgnored) {
  engine.input().SetStick({1.2f, 0});
  EXPECT_EQ(engine.input().stick(), Vec2(1, 0));
  engine.input().SetStick({NAN, 0.5f});
  EXPECT_EQ(engine.input().stick(), Vec2(0, 0));
  engine.input().SetStick({40, 0});
  EXPECT_EQ(engine.input().stick(), Vec2(0, 0));
}

// A floating stick: a catch area over the lower part of the screen.
class FloatingJoystickTest : public JoystickTest {
 protected:
  FloatingJoystickTest() {
    GameObject& g = canvas->gameObject().AddChild("Area");
    g.AddComponent<RectTransform>().Place({0.5f, 0}, {0, 0}, {1080, 900});
    g.AddComponent<Image>().color = {0, 0, 0, 0};
    area = &g.AddComponent<JoystickArea>();
    area->joystick = joystick;
    // Taken before any press, while the base is still where it was built.
    home = Centre();
  }
  JoystickArea* area = nullptr;
  Vec2 home;
};

TEST_F(FloatingJoystickTest, ThePressBringsTheStickUnderTheThumbAndTheReleaseSendsItHome) {
  // This is (240, 850): outside the base's square, which reaches 200 units from (540, 600), but
  // under the area's top edge at 900.
  const Vec2 thumb = home + Vec2{-300, 250};  // well off the drawn stick
  Down(Screen(thumb));
  EXPECT_TRUE(joystick->dragging());
  EXPECT_NEAR(glm::length(Centre() - thumb), 0, 1) << "the base is centred where the thumb landed";
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  // From the moved centre this is one radius to the right; from the old one it would be (-100,
  // 250), up and to the left.
  Move(Screen(thumb + Vec2{Radius(), 0}));
  EXPECT_NEAR(joystick->Horizontal(), 1, 1e-3);
  EXPECT_NEAR(HandleOffset().x, Radius(), 0.5f);
  Up(Screen(thumb + Vec2{Radius(), 0}));
  EXPECT_FALSE(joystick->dragging());
  EXPECT_NEAR(glm::length(Centre() - home), 0, 1e-3);
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
}

TEST_F(FloatingJoystickTest, APressAboveTheAreaDoesNothingAndAnInactiveAreaLeavesTheStickFixed) {
  Down(Screen({540, 1500}));
  EXPECT_FALSE(joystick->dragging());
  Up(Screen({540, 1500}));
  area->gameObject().SetActive(false);
  Down(Screen(home + Vec2{-300, 250}));
  EXPECT_FALSE(joystick->dragging());
  EXPECT_NEAR(glm::length(Centre() - home), 0, 1e-3);
}

TEST_F(FloatingJoystickTest, SwitchingToTheFixedStickMidPressSendsTheStickHome) {
  Down(Screen(home + Vec2{-300, 250}));
  // The area is switched off with the finger still down and no release follows in this test, so
  // the deactivation itself has to put the base back, before another frame runs.
  area->gameObject().SetActive(false);
  EXPECT_FALSE(joystick->dragging());
  EXPECT_NEAR(glm::length(Centre() - home), 0, 1e-3);
}

}  // namespace
}  // namespace eng
