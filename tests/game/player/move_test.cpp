// The hero's walking, turning, speed changes and knock-back, the chest
// arrow, the bored idle and the camera's opening glide.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/ui/joystick.h"
#include "game/player/CameraControl.h"
#include "game/player/HealthBar.h"
#include "game/player/PlayerIdleState.h"
#include "game/player/Push.h"
#include "game/player/ResetTrail.h"
#include "game/player/Rotate.h"
#include "game/player/TargetIndicator.h"
#include "game/run/GameManager.h"
#include "game/types.h"
#include "tests/game/player/hero_test_support.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// The whole chapter scene lives in f and is built anew for each test. The small accessors look the
// hero up through the singletons on each call, so they hold no pointers of their own. Tests drive
// the scene with key or pointer input and then advance it in frames; sixty frames are one second.
class MoveTest : public ::testing::Test {
 protected:
  // The joystick (and with it the keyboard) works while it is shown, as in play.
  void SetUp() override { gm().joystick->SetActive(true); }
  // This body runs before the member f is destroyed, so the input it clears still exists. The time
  // scale is static and would outlast the scene, so a test that froze the game has to give the
  // speed back here.
  ~MoveTest() override {
    for (eng::Key k : {eng::Key::W, eng::Key::A, eng::Key::S, eng::Key::D}) f.engine.input().SetKey(k, false);
    eng::Time::SetTimeScale(1);
  }
  Move& move() { return *Move::instance; }
  Player& p() { return *Player::instance; }
  GameManager& gm() { return *f.scene.gameManager; }
  eng::Vec3 hero() { return p().transform().position(); }
  bool running() { return move().anim->GetBool("IsRunning"); }
  // Presses on the joystick's centre and drags by `offset` canvas units.
  void HoldStick(eng::Vec2 offset) {
    // The press and the drag get a frame each, so the stick sees a touch at its centre before the
    // pointer moves. The offset is added to a screen position without scaling, so one canvas unit
    // has to equal one pixel here.
    gm().joystick->SetActive(true);
    eng::Vec2 centre = f.ui.ScreenCenter(*gm().joystick->GetComponent<eng::RectTransform>());
    f.engine.input().PointerDown(centre);
    f.Frames(1);
    f.engine.input().PointerMove(centre + offset);
    f.Frames(1);
  }
  // The finger lifts at the pointer's current place, so the release adds no further drag.
  void ReleaseStick() {
    f.engine.input().PointerUp(f.engine.input().pointerPosition());
    f.Frames(1);
  }

  SceneFixture f;
};

// One drag of the stick; the name in what is printed when its case fails.
struct TiltCase {
  const char* what;
  eng::Vec2 offset;  // canvas units from the centre of a stick of radius 180
};

TEST_F(MoveTest, ASlightTiltWalksAsFastAsAFullOneInTheSticksDirection) {
  // The lengths run from 9 units to 400, far beyond the radius of 180, so both a dead zone and a
  // speed that grows with the tilt would show up as a failure.
  const TiltCase table[] = {{"slight right", {12, 0}},      {"full right", {400, 0}},  {"slight up", {0, 9}},
                            {"half left-down", {-60, -60}}, {"full up-left", {-150, 150}}};
  for (const TiltCase& c : table) {
    HoldStick(c.offset);
    // These six frames stay out of the measurement, so the start from rest does not shorten the
    // distance.
    f.Frames(6);
    eng::Vec3 start = hero();
    f.Frames(30);  // half a second
    eng::Vec3 moved = hero() - start;
    // Normalising drops the length of the drag. At 3 units per second half a second covers 1.5
    // units, so both (12, 0) and (400, 0) expect 1.5 along x, and (-60, -60) expects about -1.06
    // on each axis.
    eng::Vec2 dir = glm::normalize(c.offset);
    // The stick's up is the world's +z.
    EXPECT_NEAR(moved.x, dir.x * 1.5f, 0.07f) << c.what;
    EXPECT_NEAR(moved.z, dir.y * 1.5f, 0.07f) << c.what;
    EXPECT_TRUE(running()) << c.what;
    ReleaseStick();
  }
}

TEST_F(MoveTest, WalkingCoversTheSpeedInUnitsPerSecond) {
  eng::Vec3 start = hero();
  f.engine.input().SetKey(eng::Key::D, true);
  // Sixty frames are one second, so the distance equals the speed of 3. The tolerance of 0.1
  // leaves room for the start from rest.
  f.Frames(60);
  eng::Vec3 moved = hero() - start;
  EXPECT_NEAR(moved.x, 3, 0.1f);
  EXPECT_NEAR(moved.z, 0, 1e-3f);
}

TEST_F(MoveTest, AReleasedStickStopsTheRunningAnimationAndTheHeroComesToRest) {
  f.engine.input().SetKey(eng::Key::W, true);
  f.Frames(20);
  ASSERT_TRUE(running());
  f.engine.input().SetKey(eng::Key::W, false);
  // The animation flag falls within three frames, while the body may still be sliding. The rest at
  // zero speed is checked a second later, because friction needs time to brake it.
  f.Frames(3);
  EXPECT_FALSE(running());
  f.Frames(60);
  EXPECT_NEAR(eng::Magnitude(move().rb->velocity), 0, 0.05f) << "the ground's friction stops the hero";
}

TEST_F(MoveTest, WhileTheGameIsFrozenTheHeroDoesNotMoveAndDoesNotRun) {
  f.engine.input().SetKey(eng::Key::D, true);
  f.Frames(10);
  ASSERT_TRUE(running());
  // The key stays down through the freeze, so the idle animation can come only from the stopped
  // time and not from a released stick. The position is compared exactly, since no movement at all
  // is allowed.
  eng::Time::SetTimeScale(0);
  eng::Vec3 frozenAt = hero();
  f.Frames(30);
  EXPECT_EQ(hero(), frozenAt);
  EXPECT_FALSE(running());
}

TEST_F(MoveTest, TheBodyTurnsSmoothlyTowardTheStick) {
  f.engine.input().SetKey(eng::Key::D, true);
  f.Frames(1);
  // The angle is in degrees between the body's front and +x, the direction of the D key. More than
  // 5 degrees must be left after one frame and less than 1 after another 90, which rules out both
  // a snap and a turn that stalls.
  float firstStep = eng::Angle(p().body->forward(), eng::Vec3(1, 0, 0));
  EXPECT_GT(firstStep, 5) << "no snap on the first frame";
  f.Frames(90);
  EXPECT_LT(eng::Angle(p().body->forward(), eng::Vec3(1, 0, 0)), 1);
  // FacingFor takes the stick's x and y and returns a rotation. Applied to +z it must give the
  // matching ground direction: (0, 1) leaves +z as it is and (-1, 0) turns it to -x.
  EXPECT_LT(eng::Angle(Rotate::FacingFor(0, 1) * eng::Vec3(0, 0, 1), eng::Vec3(0, 0, 1)), 1e-3f);
  EXPECT_LT(eng::Angle(Rotate::FacingFor(-1, 0) * eng::Vec3(0, 0, 1), eng::Vec3(-1, 0, 0)), 1e-3f);
}

TEST_F(MoveTest, ThreeSkillSpeedUpsFromThreeReachThreePointNine) {
  // Each call without an argument adds 0.3, so the speed goes 3, 3.3, 3.6, 3.9. The rate compares
  // the last step's old speed with its new one, while the animation has accumulated the whole
  // growth, 3.9 / 3 = 1.3.
  for (int i = 0; i < 3; ++i) move()._setSpeed();
  EXPECT_FLOAT_EQ(move().moveSpeed, 3.9f);
  EXPECT_FLOAT_EQ(move().moveSpeedRate, 3.6f / 3.9f);
  EXPECT_NEAR(move().anim->speed, 1.3f, 1e-5f);
  // Each step multiplies the friction by (old speed + 0.4) / old speed, with old speeds 3, 3.3 and
  // 3.6. The product is about 0.988, so the cap of 1 is close but not yet reached after three
  // steps.
  float friction = 0.7f * (3.4f / 3) * (3.7f / 3.3f) * (4.0f / 3.6f);
  EXPECT_NEAR(move().playerCollider->material.dynamicFriction, std::min(friction, 1.0f), 1e-5f);
}

TEST_F(MoveTest, TheSpeedPropertySetsTheSpeedAndScalesTheAnimationByTheOldSpeed) {
  // With an argument the call sets the speed instead of adding to it. The animation is scaled by
  // new over old, 4.5 / 3 = 1.5.
  move()._setSpeed(4.5f);
  EXPECT_FLOAT_EQ(move().moveSpeed, 4.5f);
  EXPECT_FLOAT_EQ(move().anim->speed, 1.5f);
  EXPECT_FLOAT_EQ(move()._getSpeed(), 4.5f);
}

TEST_F(MoveTest, AKnockBackBrakesAtFiveTimesTheWalkingSpeedThenGivesTheSpeedBack) {
  eng::Vec3 start = hero();
  move().StopAndMoveAfterPush({0.85f, 0, 0});
  // During the push moveSpeed is zero, so the stick cannot walk the hero, and curSpeed keeps the
  // walking speed that comes back at the end.
  EXPECT_FLOAT_EQ(move().moveSpeed, 0);
  EXPECT_FLOAT_EQ(move().curSpeed, 3);
  // A moveSpeed other than zero marks the end of the push. Braking from 8 at 15 per second takes
  // about 0.53 seconds, or 32 frames, so the limit of 300 is reached only when the push hangs.
  ASSERT_TRUE(f.RunUntil([&] { return move().moveSpeed != 0; }, 300));
  EXPECT_FLOAT_EQ(move().moveSpeed, 3);
  // Speed 8 braking by 15 per second: 8 x 8 / (2 x 15) = 2.13 units at full
  // length, a little more in whole frames.
  float moved = hero().x - start.x;
  // The push vector's length of 0.85 scales the braking distance: 0.85 x 64 / 30 is about 1.81
  // units.
  EXPECT_NEAR(moved, 0.85f * 8 * 8 / 30, 0.08f);
  EXPECT_NEAR(hero().z - start.z, 0, 1e-3f);
}

TEST_F(MoveTest, ASecondBossContactDuringAKnockBackNeitherRestartsItNorTurnsIt) {
  eng::Vec3 start = hero();
  move().StopAndMoveAfterPush({0.85f, 0, 0});
  // Ten frames fall well inside a push of about 32, so the second contact meets one that is still
  // running.
  f.Frames(10);
  eng::RoutineHandle first = move().moveRoutine;
  move().StopAndMoveAfterPush({0, 0, 0.85f});
  // An unchanged handle shows that no second routine was started. A restart here would also add
  // the roughly 0.96 units already covered to a full push of 1.81, far outside the tolerance used
  // below.
  EXPECT_EQ(move().moveRoutine, first);
  ASSERT_TRUE(f.RunUntil([&] { return move().moveSpeed != 0; }, 300));
  EXPECT_NEAR(hero().z - start.z, 0, 1e-3f) << "the direction did not change";
  EXPECT_NEAR(hero().x - start.x, 0.85f * 8 * 8 / 30, 0.08f) << "and it was not restarted";
}

TEST_F(MoveTest, ASpeedUpTakenDuringAKnockBackIsKeptWhenItEnds) {
  move().StopAndMoveAfterPush({0.85f, 0, 0});
  move()._setSpeed();
  // The gain must not show in moveSpeed yet, or the hero could walk during the push. It has to
  // reach the speed that is handed back at the end, 3 + 0.3 = 3.3.
  EXPECT_FLOAT_EQ(move().moveSpeed, 0);
  ASSERT_TRUE(f.RunUntil([&] { return move().moveSpeed != 0; }, 300));
  EXPECT_FLOAT_EQ(move().moveSpeed, 3.3f);
}

TEST_F(MoveTest, ARestartStopsAKnockBackAndPutsTheWalkBack) {
  // Two speed-ups bring the walk to 3.6, so the value of 3 after the restart proves a return to
  // the base speed and not merely the end of the push.
  move()._setSpeed();
  move()._setSpeed();
  move().StopAndMoveAfterPush({0.85f, 0, 0});
  f.Frames(5);
  move().Restart();
  EXPECT_FLOAT_EQ(move().moveSpeed, 3);
  EXPECT_FLOAT_EQ(move().curSpeed, 3);
  EXPECT_FLOAT_EQ(move().anim->speed, 1);
  EXPECT_FLOAT_EQ(move().playerCollider->material.dynamicFriction, 0.7f);
  eng::Vec3 at = hero();
  // Five frames into a push of about 32, most of it is still ahead. Half a second is long enough
  // for a push that kept running to move the hero visibly.
  f.Frames(30);
  EXPECT_NEAR(eng::Distance(hero(), at), 0, 1e-3f) << "the knock-back no longer moves the hero";
  EXPECT_FALSE(move().knockedBack());
}

struct ChestCase {
  float distance;
  bool arrow;
};

TEST_F(MoveTest, TheChestArrowShowsFromSixUnitsWhileTheHeroWalks) {
  // The arrow's range has two ends: it starts between 5 and 7 units and stops between 29 and 40.
  const ChestCase table[] = {{5, false}, {7, true}, {29, true}, {40, false}};
  eng::GameObject& chest = f.engine.CreateObject("Chest");
  chest.SetLayer(Layers::kChest);
  auto& sphere = chest.AddComponent<eng::SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = 0.5f;
  eng::GameObject& arrow = move().targetIndicator->gameObject();
  for (const ChestCase& c : table) {
    // The hero walks away from the chest, which stays on its right.
    chest.transform().SetPosition(hero() + eng::Vec3(c.distance, 0, 0));
    // The arrow first gets the opposite of the expected state, so each case passes only if walking
    // really switches it.
    arrow.SetActive(!c.arrow);
    // Three frames of walking add at most 0.15 units to the distance, so no case crosses a limit
    // on the way.
    f.engine.input().SetKey(eng::Key::A, true);
    f.Frames(3);
    f.engine.input().SetKey(eng::Key::A, false);
    EXPECT_EQ(arrow.activeSelf(), c.arrow) << "chest " << c.distance << " units away";
    if (c.arrow) {
      EXPECT_EQ(move().targetIndicator->target, &chest);
    }
  }
}

TEST_F(MoveTest, TheArrowIsLeftAloneWhileTheHeroStandsStill) {
  eng::GameObject& chest = f.engine.CreateObject("Chest");
  chest.SetLayer(Layers::kChest);
  chest.AddComponent<eng::SphereCollider>().isTrigger = true;
  // Ten units lie inside the range where a walking hero would get the arrow, so standing still is
  // the one reason for it to stay hidden.
  chest.transform().SetPosition(hero() + eng::Vec3(10, 0, 0));
  eng::GameObject& arrow = move().targetIndicator->gameObject();
  arrow.SetActive(false);
  f.Frames(10);
  EXPECT_FALSE(arrow.activeSelf());
}

TEST_F(MoveTest, TheMarkerSitsOnAVisibleChestAndAtTheBorderForAHiddenOne) {
  TargetIndicator& marker = *move().targetIndicator;
  // On screen: on the point itself, no arrow.
  TargetIndicator::Placement on = marker.Place({300, 800}, 10);
  EXPECT_TRUE(on.onScreen);
  EXPECT_EQ(on.position, eng::Vec2(300, 800));
  // Far to the right: on the right border, inset, the arrow pointing right.
  TargetIndicator::Placement right = marker.Place({3000, 960}, 10);
  EXPECT_FALSE(right.onScreen);
  // The screen is 1080 by 1920. A point at x = 3000 is pulled back to the right border less the
  // inset, and it keeps its height because it lies level with the centre at 960. Turning by -90
  // degrees takes an arrow that points up to the right.
  EXPECT_NEAR(right.position.x, 1080 - marker.outOfSightOffest(), 1e-3f);
  EXPECT_NEAR(right.position.y, 960, 1e-3f);
  EXPECT_NEAR(right.arrowDegrees, -90, 1e-3f);
  // Behind the camera the point is mirrored first: a point projected low
  // and left really lies high and right.
  TargetIndicator::Placement behind = marker.Place({140, 160}, -5);
  EXPECT_FALSE(behind.onScreen);
  // Mirrored through the screen centre (540, 960), the point (140, 160) becomes (940, 1760), so
  // the marker must land in the upper right half.
  EXPECT_GT(behind.position.x, 540);
  EXPECT_GT(behind.position.y, 960);

  // Through the frame: a chest far ahead of the camera's view.
  eng::GameObject& chest = f.engine.CreateObject("Chest");
  // The waiting camera looks along +z from behind the hero.
  chest.transform().SetPosition(hero() + eng::Vec3(60, 0, 0));
  // The target is set by hand. The hero stands still, so walking does not change it while the
  // chest moves from far off to the side to three units ahead.
  marker.target = &chest;
  marker.gameObject().SetActive(true);
  f.Frames(2);
  EXPECT_TRUE(marker.OffScreenTargetIndicator->activeSelf());
  chest.transform().SetPosition(hero() + eng::Vec3(0, 0, 3));
  f.Frames(2);
  EXPECT_FALSE(marker.OffScreenTargetIndicator->activeSelf());
}

TEST_F(MoveTest, AnEnemyTouchingThePushTriggerShovesTheHeroAlongTheStick) {
  Push& push = *f.scene.player->GetComponentInChildren<Push>();
  f.engine.input().SetKey(eng::Key::D, true);
  f.Frames(1);
  // Off the ground for one step, so only the push changes the velocity.
  p().transform().SetPosition(hero() + eng::Vec3(0, 3, 0));
  eng::Collider& enemy = hero_testing::MakeEnemy(f.engine, "MCEnemy", hero() + eng::Vec3(10, 0, 0));
  // With the velocity at zero, what is measured after the step is the push alone.
  move().rb->velocity = eng::Vec3(0);
  // The contact is delivered by hand, since the enemy stands ten units away. It stands on the +x
  // side, so a shove away from it would be negative; the positive result shows that the stick sets
  // the direction.
  push.OnTriggerEnter(enemy);
  f.physics.Step(0.02f);
  // One step of 0.02 seconds turns the push into a speed of pushForce x 0.02.
  EXPECT_NEAR(move().rb->velocity.x, push.pushForce * 0.02f, 1e-4f);
  EXPECT_NEAR(move().rb->velocity.z, 0, 1e-4f);
}

TEST_F(MoveTest, TheCameraGlideCompletesAndAsksForStartEvenWhileTheGameIsFrozen) {
  eng::Camera& camera = *eng::Camera::main();
  auto& control = *camera.gameObject().GetComponent<CameraControl>();
  EXPECT_EQ(camera.transform().position(), control.startPosition) << "the glide starts where the camera waits";
  // Losing and then restarting leaves the time scale at zero, so the glide can finish only if it
  // counts real time.
  gm()._setGameState(GameState::Lose);
  gm().Restart();
  ASSERT_FLOAT_EQ(eng::Time::timeScale(), 0);
  control.StartGame();
  f.Frames(30);
  // Half a second in, the state must still be the lost one, because Start is requested when the
  // glide arrives.
  EXPECT_NE(gm().gameState, GameState::Start) << "still gliding";
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 200));
  EXPECT_NEAR(eng::Distance(camera.transform().position(), control.endPosition), 0, 0.05f);
  EXPECT_LT(eng::Angle(camera.transform().rotation(), eng::Euler(control.endRotation)), 0.1f);
  EXPECT_EQ(camera.gameObject().GetComponent<eng::CameraFollow>()->target, &p().transform());
  EXPECT_TRUE(p().healthBar->gameObject().activeSelf());
}

TEST_F(MoveTest, TheCameraLooksDownOnTheHeroInTheLowerMiddleOfTheScreen) {
  eng::Camera& camera = *eng::Camera::main();
  camera.gameObject().GetComponent<CameraControl>()->StartGame();
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 200));
  eng::Vec3 v = camera.WorldToViewportPoint(hero());
  // Viewport coordinates run from 0 to 1 with y growing upward, so 0.2 to 0.45 is the lower
  // middle, and a y below 1 keeps the point ahead under the top edge.
  EXPECT_NEAR(v.x, 0.5f, 0.02f);
  EXPECT_GT(v.y, 0.2f);
  EXPECT_LT(v.y, 0.45f);
  // Plenty of field ahead: a point 15 units in front is still on screen.
  eng::Vec3 ahead = camera.WorldToViewportPoint(hero() + eng::Vec3(0, 0, 15));
  EXPECT_LT(ahead.y, 1);
}

TEST_F(MoveTest, AfterStandingStillTheHeroPlaysABoredIdleAndThenSettlesBack) {
  auto* idle = move().anim->GetBehaviour<PlayerIdleState>();
  ASSERT_NE(idle, nullptr);
  bool sawBored = false;
  // The flag is latched into sawBored, so the check after the loop does not depend on isBored
  // still being set. Twelve seconds are the limit.
  f.RunUntil([&] { return sawBored = sawBored || idle->isBored; }, 60 * 12);
  ASSERT_TRUE(sawBored);
  EXPECT_EQ(idle->boredAnimation % 2, 1) << "bored variants sit at odd values";
  EXPECT_GE(idle->boredAnimation, 1);
  // With three bored animations the allowed values would be 1, 3 and 5. Even values are the plain
  // idle the hero settles back to.
  EXPECT_LE(idle->boredAnimation, 2 * idle->numberOfBoredAnimations - 1);
  ASSERT_TRUE(f.RunUntil([&] { return !idle->isBored; }, 60 * 4));
  EXPECT_EQ(idle->boredAnimation % 2, 0);
  EXPECT_FLOAT_EQ(idle->idleTime, 0);
}

TEST_F(MoveTest, APooledTrailForgetsItsStreakWhenPutAway) {
  eng::GameObject& g = f.engine.CreateObject("Bullet");
  auto& trail = g.AddComponent<eng::TrailRenderer>();
  g.AddComponent<ResetTrail>().trailRenderer = &trail;
  // Moving the object one unit in each frame gives the trail points to record; without them the
  // zero at the end would prove nothing.
  for (int i = 0; i < 5; ++i) {
    g.transform().SetPosition({float(i), 0, 0});
    f.Frames(1);
  }
  ASSERT_GT(trail.positionCount(), 0);
  // No frame runs between the deactivation and the check, so the streak must be cleared by the
  // deactivation itself.
  g.SetActive(false);
  EXPECT_EQ(trail.positionCount(), 0);
}

}  // namespace
}  // namespace game
