// Several fingers at once, the way a phone player plays: a thumb held on the
// joystick while the other hand taps buttons, fed to eng::Input by touch id
// and routed by the UiSystem over real engine frames.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MultiTouchTest : public ::testing::Test {
 protected:
  MultiTouchTest() {
    engine.input().SetScreenSize({1080, 1920});  // canvas units are pixels
    GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    joystick = &CreateJoystick(root, {.anchor = {0.5f, 0}, .position = {0, 400}, .diameter = 400});
    GameObject& b = root.AddChild("Pause");
    b.AddComponent<RectTransform>().Place({1, 1}, {-100, -100}, {150, 150});
    b.AddComponent<Image>();
    button = &b.AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
    engine.Frame(kFrame);
  }
  Vec2 Stick(float dx) const { return Vec2{540 + dx, 600}; }
  static constexpr Vec2 kButton{980, 1820};
  void Frame() { engine.Frame(kFrame); }

  Engine engine;
  UiSystem ui{engine};
  VirtualJoystick* joystick = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(MultiTouchTest, ATapWithASecondFingerPressesAButtonWhileTheStickIsHeld) {
  Input& in = engine.input();
  in.TouchDown(7, Stick(0));
  Frame();
  in.TouchMove(7, Stick(200));
  Frame();
  ASSERT_TRUE(joystick->dragging());
  EXPECT_NEAR(joystick->Horizontal(), 1.0f, 1e-4f);

  // A tap that begins and ends between two frames still counts.
  in.TouchDown(9, kButton);
  in.TouchUp(9, kButton);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(joystick->dragging());
  EXPECT_NEAR(joystick->Horizontal(), 1.0f, 1e-4f);

  // The stick goes on following its own finger.
  in.TouchMove(7, Stick(-100));
  Frame();
  EXPECT_NEAR(joystick->Horizontal(), -0.5f, 1e-4f);
  in.TouchUp(7, Stick(-100));
  Frame();
  EXPECT_FALSE(joystick->dragging());
  EXPECT_EQ(clicks, 1);
}

TEST_F(MultiTouchTest, TheStickCanBeTakenByTheSecondFingerAndOutlivesTheFirst) {
  Input& in = engine.input();
  in.TouchDown(1, kButton);  // the primary pointer, held on the button
  Frame();
  in.TouchDown(2, Stick(-200));
  Frame();
  EXPECT_NEAR(joystick->Horizontal(), -1.0f, 1e-4f);
  in.TouchUp(1, {10, 10});  // slid off the button: no tap
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(joystick->dragging());
  // With the primary finger gone a new finger takes the primary pointer.
  in.TouchDown(3, kButton);
  Frame();
  EXPECT_TRUE(in.GetPointer());
  in.TouchUp(3, kButton);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(joystick->dragging());
  in.TouchUp(2, Stick(0));
  Frame();
  EXPECT_FALSE(joystick->dragging());
}

TEST_F(MultiTouchTest, ASecondFingerOnTheHeldStickLeavesItAlone) {
  Input& in = engine.input();
  in.TouchDown(1, Stick(200));
  Frame();
  in.TouchDown(2, Stick(-200));
  in.TouchMove(2, Stick(-150));
  Frame();
  EXPECT_NEAR(joystick->Horizontal(), 1.0f, 1e-4f);
  in.TouchUp(2, Stick(-150));
  Frame();
  EXPECT_TRUE(joystick->dragging());
  EXPECT_NEAR(joystick->Horizontal(), 1.0f, 1e-4f);
}

TEST_F(MultiTouchTest, MovesOfAFingerWithinAFrameCollapseAndManyTapsKeepTheirLifts) {
  Input& in = engine.input();
  in.TouchDown(1, Stick(0));
  for (int i = 0; i < 100; ++i) in.TouchMove(1, Stick(static_cast<float>(i)));  // primary: no queue
  in.TouchDown(2, {10, 10});
  for (int i = 0; i < 100; ++i) in.TouchMove(2, {10, static_cast<float>(i)});
  ASSERT_EQ(in.extraTouches().size(), 2u);
  EXPECT_EQ(in.extraTouches()[1].position.y, 99.0f);
  // More taps in one frame than the queue holds: every lift is kept for
  // the finger whose down is kept, so no widget is left pressed.
  for (int i = 0; i < 40; ++i) {
    in.TouchDown(100 + i, kButton);
    in.TouchUp(100 + i, kButton);
  }
  Frame();
  EXPECT_GT(clicks, 0);
  EXPECT_FALSE(button->isPressed());
  EXPECT_TRUE(joystick->dragging());
  // The next frame's tap is heard as usual.
  int before = clicks;
  in.TouchDown(500, kButton);
  Frame();
  in.TouchUp(500, kButton);
  Frame();
  EXPECT_EQ(clicks, before + 1);
}

}  // namespace
}  // namespace eng
