// Camera projection, the letterboxed game area, Camera::main and the
// follow rig.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// One framebuffer size with the game area expected in it, in pixels, and the scale, in pixels per
// unit of the 1080 x 1920 reference.
struct LetterboxCase {
  const char* name;
  Vec2 framebuffer;
  Rect area;
  float scale;
};

void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.name; }

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, TheGameAreaFitsThePortraitReferenceWithoutStretching) {
  const LetterboxCase& c = GetParam();
  Letterbox box = ComputeLetterbox(c.framebuffer);
  EXPECT_NEAR(box.scale, c.scale, 1e-5f);
  EXPECT_NEAR(box.area.min.x, c.area.min.x, 1e-3f);
  EXPECT_NEAR(box.area.min.y, c.area.min.y, 1e-3f);
  EXPECT_NEAR(box.area.max.x, c.area.max.x, 1e-3f);
  EXPECT_NEAR(box.area.max.y, c.area.max.y, 1e-3f);
  // Never stretched: the area keeps 9:16.
  EXPECT_NEAR(box.area.size().x / box.area.size().y, 1080.0f / 1920.0f, 1e-4f);
  // The same rectangle as a screen-space canvas, so widgets and the world line up.
  Engine engine;
  // The canvas computes its rectangle through its own method, so this check fails if either side
  // changes its fitting rule alone. Widgets would then drift away from the world beneath them.
  Canvas& canvas = engine.CreateObject("Canvas").AddComponent<Canvas>();
  Rect r = canvas.ScreenRect(c.framebuffer);
  EXPECT_NEAR(r.min.x, box.area.min.x, 1e-3f);
  EXPECT_NEAR(r.max.y, box.area.max.y, 1e-3f);
}

// The smaller of width / 1080 and height / 1920 wins, and the rest is split evenly into bars. For
// 1280 x 720 that is min(1.185, 0.375) = 0.375, so the area is 405 wide and starts at (1280 - 405)
// / 2 = 437.5. For 1080 x 2400 the width decides, leaving 240 below and above.
INSTANTIATE_TEST_SUITE_P(
    Screens, LetterboxTest,
    ::testing::Values(LetterboxCase{"Portrait540x960", {540, 960}, {{0, 0}, {540, 960}}, 0.5f},
                      LetterboxCase{"Landscape1280x720", {1280, 720}, {{437.5f, 0}, {842.5f, 720}}, 0.375f},
                      LetterboxCase{"TallPhone1080x2400", {1080, 2400}, {{0, 240}, {1080, 2160}}, 1.0f},
                      LetterboxCase{"Reference1080x1920", {1080, 1920}, {{0, 0}, {1080, 1920}}, 1.0f},
                      LetterboxCase{"Square800", {800, 800}, {{175, 0}, {625, 800}}, 800.0f / 1920.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Under a screen-wide panel the world must not show past the panel's quad:
// every pixel the world is drawn in has its centre inside the canvas area.
TEST(InnerPixels, TheWorldIsDrawnOnlyInPixelsAScreenWidePanelCovers) {
  // Some of these sizes put the area's edge inside a pixel, such as 437.5 for 1280 x 720. Others
  // give whole edges, so both roundings are covered.
  const Vec2 screens[] = {{1280, 1024}, {1280, 720}, {1366, 768},  {1920, 1080}, {1001, 777},
                          {2560, 1440}, {540, 960},  {1080, 2400}, {800, 800}};
  Canvas canvas;
  for (Vec2 fb : screens) {
    SCOPED_TRACE(testing::Message() << fb.x << "x" << fb.y);
    const Rect area = ComputeLetterbox(fb).area;
    const Rect panel = canvas.ScreenRect(fb);
    const PixelBox px = InnerPixels(area);
    // A pixel's centre lies half a pixel in from its corner. The first column's centre is px.x +
    // 0.5 and the last one's is px.x + width - 0.5, and a quad covers a pixel when it covers that
    // centre.
    EXPECT_GE(px.x + 0.5f, panel.min.x);
    EXPECT_LE(px.x + px.width - 0.5f, panel.max.x) << "the last column is dimmed too";
    EXPECT_GE(px.y + 0.5f, panel.min.y);
    EXPECT_LE(px.y + px.height - 0.5f, panel.max.y);
    // Without a lower bound an empty box would pass the checks above. For the 405 pixel area at
    // least 404 columns must be kept.
    EXPECT_GE(px.width, static_cast<int>(area.size().x) - 1) << "no more than the partial columns are left out";
    EXPECT_GE(px.height, static_cast<int>(area.size().y) - 1);
  }
}

class CameraTest : public RenderTest {};

TEST_F(CameraTest, APointStraightAheadIsTheCentreOfTheGameArea) {
  struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec2 screen;
  };
  const Pose poses[] = {{{0, 11, -7.5f}, {55, 0, 0}, {540, 960}},
                        {{3, 2, 1}, {10, 70, 0}, {540, 960}},
                        {{-4, 20, 5}, {89, 0, 0}, {1280, 720}},
                        {{0, 1, 0}, {0, 0, 0}, {1080, 2400}}};
  for (const Pose& p : poses) {
    // The screen size has to be set before projecting, because the projection maps into the game
    // area of the current screen.
    engine.input().SetScreenSize(p.screen);
    camera->transform().SetPosition(p.position);
    camera->transform().SetEulerAngles(p.euler);
    // Nine units along the view direction: the point must project to the centre whatever the pose,
    // and s.z must give those 9 units back as depth.
    Vec3 ahead = p.position + camera->forward() * 9.0f;
    Vec3 s = camera->WorldToScreenPoint(ahead);
    Vec2 center = ComputeLetterbox(p.screen).area.center();
    EXPECT_NEAR(s.x, center.x, 0.01f);
    EXPECT_NEAR(s.y, center.y, 0.01f);
    EXPECT_NEAR(s.z, 9.0f, 1e-3f);
  }
}

TEST_F(CameraTest, WorldRightAndUpAreScreenRightAndUp) {
  camera->transform().SetPosition({0, 0, -10});
  // Without rotation the camera looks along +z with +x to its right and +y up, and screen y grows
  // upward as well.
  camera->transform().SetRotation(Identity());
  Vec3 center = camera->WorldToScreenPoint({0, 0, 0});
  Vec3 right = camera->WorldToScreenPoint({1, 0, 0});
  Vec3 up = camera->WorldToScreenPoint({0, 1, 0});
  // Ten units behind the camera. The negative z is what tells such a point from one in front, so
  // callers have to check it before they use x and y.
  Vec3 behind = camera->WorldToScreenPoint({0, 0, -20});
  EXPECT_GT(right.x, center.x + 1);
  EXPECT_NEAR(right.y, center.y, 1e-3f);
  EXPECT_GT(up.y, center.y + 1);
  EXPECT_LT(behind.z, 0);
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheGameAreaHeight) {
  camera->transform().SetPosition({0, 0, 0});
  camera->transform().SetRotation(Identity());
  camera->fieldOfView = 60;
  float d = 10;
  // Half of the 60 degree field lies above the axis. At distance 10 its edge is 10 x tan(30°),
  // about 5.77 units up, which must land on the top edge of the area, at 960.
  Vec3 top = camera->WorldToScreenPoint({0, d * std::tan(30 * kDeg2Rad), d});
  EXPECT_NEAR(top.y, 960, 0.05f);
}

TEST_F(CameraTest, AScreenRayPassesThroughThePointThatProjectedThere) {
  const Vec3 points[] = {{0, 0, 0}, {3, 0, 4}, {-2, 1.5f, 8}, {1, 0, -3}};
  for (Vec3 p : points) {
    Vec3 s = camera->WorldToScreenPoint(p);
    Ray ray = camera->ScreenPointToRay({s.x, s.y});
    Vec3 toPoint = p - ray.origin;
    // The distance along the ray to the spot nearest the point. The ray passes through the point
    // exactly when that spot and the point coincide. This needs a direction of length 1, which is
    // checked below.
    float along = glm::dot(toPoint, ray.direction);
    EXPECT_NEAR(Distance(ray.GetPoint(along), p), 0, 1e-3f);
    EXPECT_NEAR(Magnitude(ray.direction), 1, 1e-5f);
  }
  Vec3 s = camera->WorldToScreenPoint({2, 0, 3});
  float distance = 0;
  // The chosen point has y = 0, so the ray's hit with the ground has to give back the same point.
  ASSERT_TRUE(camera->ScreenPointToRay({s.x, s.y}).IntersectGround(distance));
  EXPECT_NEAR(Distance(camera->ScreenPointToRay({s.x, s.y}).GetPoint(distance), Vec3(2, 0, 3)), 0, 1e-3f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraThenAnyEnabledOneThenNone) {
  GameObject& second = engine.CreateObject("Second");
  Camera& other = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->gameObject().SetActive(false);
  // The fixture's camera is preferred while it is active, although others exist. Once its object
  // is off, the search falls back to the other cameras.
  EXPECT_EQ(Camera::main(), &other);
  GameObject& third = engine.CreateObject("Third");
  third.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &other) << "the earliest made wins among untagged cameras";
  camera->gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), camera);
  // A camera drops out either through its own component or through its object, and the three
  // cameras here are switched off by both ways.
  camera->SetEnabled(false);
  other.gameObject().SetActive(false);
  third.SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, WithoutLetterboxTheCameraUsesTheWholeScreen) {
  engine.input().SetScreenSize({1280, 720});
  camera->letterbox = false;
  Rect r = camera->pixelRect();
  EXPECT_EQ(r.min, Vec2(0, 0));
  EXPECT_EQ(r.max, Vec2(1280, 720));
  // The aspect follows the chosen rectangle: about 1.78 here, where the letterboxed area would
  // give 9 / 16.
  EXPECT_NEAR(camera->aspect(), 1280.0f / 720.0f, 1e-5f);
}

// A hero at the origin and a follow rig on the fixture's camera. The rig has no target yet: each
// test calls Follow() itself, after it has set up what it needs.
class CameraFollowTest : public RenderTest {
 protected:
  CameraFollowTest() {
    hero = &engine.CreateObject("Hero");
    follow = &camera->gameObject().AddComponent<CameraFollow>();
    follow->offset = {0, 12, -8};
    follow->smoothTime = 0.15f;
  }
  // Steps whole frames at 60 per second and drops any fraction of a frame, so Run(2) is 120
  // frames.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Frame(1 / 60.0f);
  }
  GameObject* hero = nullptr;
  CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, ConvergesToTheTargetPlusTheOffset) {
  follow->Follow(&hero->transform());
  hero->transform().SetPosition({5, 0, 9});
  Run(0.05f);
  // The goal is (5, 0, 9) + (0, 12, -8) = (5, 12, 1). A few frames in, the camera must still be
  // well short of it.
  EXPECT_GT(Distance(camera->transform().position(), Vec3(5, 12, 1)), 1) << "smoothed, not snapped";
  Run(2);
  EXPECT_NEAR(Distance(camera->transform().position(), Vec3(5, 12, 1)), 0, 1e-3f);
  // A hero walking at a steady speed is trailed by a steady lag.
  for (int i = 0; i < 120; ++i) {
    // Three units per second for two seconds. A smoothed camera never quite catches a moving goal,
    // so the test bounds the lag instead of expecting none.
    hero->transform().Translate({0, 0, 3 / 60.0f});
    engine.Frame(1 / 60.0f);
  }
  Vec3 goal = hero->transform().position() + follow->offset;
  EXPECT_LT(Distance(camera->transform().position(), goal), 1.0f);
}

TEST_F(CameraFollowTest, WithoutATargetTheRigLeavesTheCameraAlone) {
  camera->transform().SetPosition({1, 2, 3});
  Run(1);
  EXPECT_EQ(camera->transform().position(), Vec3(1, 2, 3));
  follow->Follow(&hero->transform());
  Run(1);
  // The target has to be cleared before the camera is moved by hand, or the rig would pull it back
  // toward the hero in the next frames.
  follow->ClearFollow();
  camera->transform().SetPosition({-4, 5, 6});  // a glide tween takes over
  Run(1);
  EXPECT_EQ(camera->transform().position(), Vec3(-4, 5, 6));
}

TEST_F(CameraFollowTest, KeepingTheOffsetOnFollowCausesNoJump) {
  follow->keepOffsetOnFollow = true;
  hero->transform().SetPosition({2, 0, 2});
  camera->transform().SetPosition({2, 9, -4});
  // The offset is taken during this call as camera minus hero, (2, 9, -4) - (2, 0, 2) = (0, 9,
  // -6), and replaces the one set in the fixture. Both must therefore be in place beforehand.
  follow->Follow(&hero->transform());
  EXPECT_EQ(follow->offset, Vec3(0, 9, -6));
  Run(1);
  EXPECT_NEAR(Distance(camera->transform().position(), Vec3(2, 9, -4)), 0, 1e-4f);
}

TEST_F(CameraFollowTest, AFrozenGameHoldsTheCameraUnlessItFollowsInRealTime) {
  follow->Follow(&hero->transform());
  // Starts the camera at rest on its goal, so any later movement can only come from the hero's
  // jump.
  follow->SnapToTarget();
  hero->transform().SetPosition({0, 0, 10});
  engine.time().timeScale = 0;
  Vec3 before = camera->transform().position();
  Run(1);
  EXPECT_EQ(camera->transform().position(), before);
  // The time scale is still 0, so the camera can now move on real time alone. Its goal is (0, 0,
  // 10) + (0, 12, -8) = (0, 12, 2).
  follow->useUnscaledTime = true;
  Run(2);
  EXPECT_NEAR(Distance(camera->transform().position(), Vec3(0, 12, 2)), 0, 1e-3f);
}

TEST_F(CameraFollowTest, LookAtTurnsTheCameraTowardTheTarget) {
  follow->lookAtTarget = true;
  // No smoothing, so the camera is at its goal within the few frames run here and the view
  // direction can be compared closely.
  follow->smoothTime = 0;
  hero->transform().SetPosition({3, 0, 3});
  follow->Follow(&hero->transform());
  Run(0.1f);
  Vec3 toHero = Normalized(hero->transform().position() - camera->transform().position());
  // Both vectors have length 1, so a dot product of 1 means they point the same way.
  EXPECT_NEAR(glm::dot(camera->forward(), toHero), 1, 1e-4f);
}

}  // namespace
}  // namespace eng::test
