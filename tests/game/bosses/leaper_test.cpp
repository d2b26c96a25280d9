// Huggy and Wuggy through play: when they vanish and reappear, where
// their aim lines and gates are, where they land, and their touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/enemies/AimLine.h"
#include "game/enemies/Huggy.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

// Each test starts with the hero at the origin and a move speed of 4, so offsets from the hero can
// be read straight off world positions. The base set-up has to run first, because the hero and
// Move::instance are used right after it.
class LeaperTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    PlaceHero({0, 0, 0});
    Move::instance->moveSpeed = 4;
  }
};

struct PatrolCase {
  float patrol;    // seconds of the patrol state
  bool vanishes;   // it vanishes first
  bool reappears;  // it shows again near the hero with its aim line
};
inline void PrintTo(const PatrolCase& c, std::ostream* os) {
  *os << "patrol=" << c.patrol << " "
      << "vanishes=" << (c.vanishes ? "true" : "false") << " "
      << "reappears=" << (c.reappears ? "true" : "false");
}

class HuggyPatrols : public LeaperTest, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(HuggyPatrols, VanishReappearNearTheHeroLockAndLeapSixUnitsBeyondIt) {
  const PatrolCase c = GetParam();
  BossData d = LeaperValues("Huggy");
  d.patrolDuration = c.patrol;
  BossContent boss = Appear(d, {10, 0, 0}, false);
  Huggy& huggy = *boss.boss->GetComponent<Huggy>();
  hero().blockDamage = true;  // it walks and leaps through the hero
  double walked = UntilState(boss, "Patrol", 6);
  EXPECT_NEAR(walked, 4, 0.05) << "it walks for its walk duration";
  double start = Now();
  bool hidden = false;
  // A value of -1 means not seen yet. It lets the loop keep only the first frame of each event,
  // and lets the shortest patrol prove that its line never showed.
  double shownAgain = -1, locked = -1;
  // The extra second bounds the wait: a patrol that never ends drops out of the loop and fails the
  // Attack check below instead of hanging.
  while (InState(boss, "Patrol") && Now() - start < c.patrol + 1) {
    f.Frames(1);
    if (!huggy.body->activeSelf()) hidden = true;
    if (shownAgain < 0 && huggy.lineRenderer->gameObject().activeSelf()) {
      shownAgain = Now() - start;
      EXPECT_NEAR(Horizontal(huggy.transform().position(), HeroPosition()), 6, 1e-3f) << "playerRadius from the hero";
    }
    if (locked < 0 && huggy.isLockTarget) locked = Now() - start;
  }
  EXPECT_EQ(hidden, c.vanishes);
  if (c.reappears)
    EXPECT_NEAR(shownAgain, std::max(0.0, c.patrol - 3.5), 0.05) << "3.5 s before the leap, or at once";
  else
    EXPECT_LT(shownAgain, 0);
  EXPECT_NEAR(locked, std::max(0.0, c.patrol - 0.65), 0.05) << "the landing point is locked 0.65 s before the leap";
  ASSERT_TRUE(InState(boss, "Attack"));
  EXPECT_TRUE(huggy.canPushPlayer);
  EXPECT_FALSE(huggy.lineRenderer->gameObject().activeSelf()) << "the line goes as it leaps";
  // A copy of the point, so the landing is compared with the spot it leapt for even if the field
  // changes on the way.
  eng::Vec3 landing = huggy.jumpPosition;
  EXPECT_NEAR(landing.y, huggy.transform().position().y, 1e-4f);
  Seconds(d.jumpDuration + 0.05f);
  EXPECT_LT(Horizontal(huggy.transform().position(), landing), 1e-2f) << "it lands on the locked point";
  EXPECT_GE(UntilState(boss, "Walk", 1), 0) << "and walks again";
}

INSTANTIATE_TEST_SUITE_P(Patrols, HuggyPatrols,
                         ::testing::Values(PatrolCase{5, true, true}, PatrolCase{3, false, true},
                                           PatrolCase{0.5f, false, false}));

// A 3-4-5 triangle gives round numbers. From (3, 0, 4) the hero at the origin is 5 units away in
// direction (-0.6, 0, -0.8), and six units past the hero along it is (-3.6, 0, -4.8).
TEST_F(LeaperTest, HuggysLandingPointLiesSixUnitsBeyondTheHeroOnTheLineThroughIt) {
  BossContent boss = Appear(LeaperValues("Huggy"), {10, 0, 0}, false);
  Huggy& huggy = *boss.boss->GetComponent<Huggy>();
  huggy.transform().SetPosition({3, 0, 4});
  huggy.findJumpPosition();
  EXPECT_NEAR(huggy.jumpPosition.x, -3.6f, 1e-3f);
  EXPECT_NEAR(huggy.jumpPosition.z, -4.8f, 1e-3f);
  // The line runs along its own up axis, so turning that axis by its rotation gives its direction
  // in the world. Only the angle is compared, not the length.
  eng::Vec3 along = huggy.lineRenderer->transform().rotation() * eng::Vectors::up;
  EXPECT_LT(eng::Angle(along, huggy.jumpPosition - huggy.transform().position()), 1.0f) << "the line points there";
}

TEST_F(LeaperTest, ALeapingHuggyHurtsAndPushesTheHeroAndStopsPushingOnceItTouched) {
  BossData d = LeaperValues("Huggy");
  // Two seconds is less than the 3.5 s lead of the aim line, and with the 4 s walk it brings the
  // leap well inside the 8 s limit below.
  d.patrolDuration = 2;
  BossContent boss = Appear(d, {10, 0, 0});
  Huggy& huggy = *boss.boss->GetComponent<Huggy>();
  // Plenty of health, so the hit is measured on a hero who survives it. The run stops in the first
  // frame with less health, which makes the difference the damage of a single touch.
  hero().hp = hero().curHp = 1000;
  ASSERT_GE(UntilState(boss, "Attack", 8), 0);
  float before = hero().curHp;
  ASSERT_TRUE(f.RunUntil([&] { return hero().curHp < before; }, 60)) << "the leap goes through the hero";
  EXPECT_FLOAT_EQ(before - hero().curHp, huggy.damage);
  EXPECT_FALSE(huggy.canPushPlayer) << "the touch clears it";
  EXPECT_TRUE(Move::instance->knockedBack());
}

// Slot 5 of teleGates is the gate it enters by and slots 0 to 4 are those it may come out of, so
// the test follows the teleport by watching which slots fill and empty.
TEST_F(LeaperTest, WuggyRunsForAGateBeyondTheHeroJumpsInAndComesOutOfOneOfFiveAroundIt) {
  BossContent boss = Appear(LeaperValues("Wuggy"), {8, 0, 0}, false);
  Wuggy& wuggy = *boss.boss->GetComponent<Wuggy>();
  double shown = Now();
  ASSERT_TRUE(f.RunUntil([&] { return wuggy.teleGates[5] != nullptr; }, 60 * 6));
  EXPECT_NEAR(Now() - shown, 8 - 3.5, 0.05) << "it patrols until 3.5 s of its walk are left";
  eng::Vec3 toGate = wuggy.telePoint - HeroPosition();
  EXPECT_NEAR(Horizontal(wuggy.telePoint, HeroPosition()), 6, 1e-3f) << "teleRadius beyond the hero";
  // A positive dot product means that the way from the hero to the gate agrees with the way from
  // Wuggy to the hero, which puts the hero between the two.
  EXPECT_GT(glm::dot(toGate, HeroPosition() - wuggy.transform().position()), 0) << "on the far side";
  ASSERT_GE(UntilState(boss, "Jump", 4), 0);
  EXPECT_LT(eng::Distance(wuggy.transform().position(), wuggy.telePoint), Wuggy::kGateRadius + 0.2f)
      << "it jumps in from within 7 units";
  ASSERT_GE(UntilState(boss, "Tele", 2), 0);
  EXPECT_FALSE(wuggy.body->activeSelf()) << "gone into the gate";
  EXPECT_EQ(wuggy.teleGates[5], nullptr) << "and the gate with it";
  double gone = Now();
  ASSERT_TRUE(f.RunUntil([&] { return wuggy.teleGates[0] != nullptr; }, 120));
  EXPECT_NEAR(Now() - gone, 1, 0.05) << "the gates open after the teleport state's duration";
  eng::Vec3 hero = HeroPosition();
  // The last gate opens 0.4 s after the first, so half a second of frames is enough for all five
  // slots to be filled.
  f.Frames(30);  // all five are open
  for (int i = 0; i < Wuggy::kGates; ++i) {
    ASSERT_NE(wuggy.teleGates[static_cast<size_t>(i)], nullptr);
    eng::Vec3 p = wuggy.appearPoints[static_cast<size_t>(i)] - hero;
    float degrees = std::atan2(p.z, p.x) * eng::kRad2Deg;
    EXPECT_NEAR(std::hypot(p.x, p.z), 7, 1e-3f);
    // The gates stand 72 degrees apart, counted from +x toward +z. The remainder removes whole
    // turns, since atan2 gives -144 for gate 3 where 216 is expected, and the difference of -360
    // becomes 0.
    EXPECT_NEAR(std::remainder(degrees - 72.0f * static_cast<float>(i), 360.0f), 0, 1e-2f) << "gate " << i;
  }
  ASSERT_TRUE(f.RunUntil([&] { return wuggy.lineRenderer->gameObject().activeSelf(); }, 120));
  // The first gate opens after 1 s and the last 0.4 s later. The remaining 0.1 + 1.25 s put the
  // aim line at 2.75 s after it vanished.
  EXPECT_NEAR(Now() - gone, 1 + 0.4 + 0.1 + 1.25, 0.05) << "1.35 s after the last gate opens it stands in one";
  int gate = wuggy.gateIndexToJump;
  EXPECT_LT(Horizontal(wuggy.transform().position(), wuggy.appearPoints[static_cast<size_t>(gate)]), 1e-3f);
  EXPECT_NEAR(wuggy.lineRenderer->end.y, eng::Distance(wuggy.transform().position(), wuggy.jumpPosition), 1e-3f)
      << "the aim line reaches the landing point";
  double aimed = Now();
  // Wuggy's body stays hidden while only the aim line shows, so the body turning active marks the
  // start of the leap.
  ASSERT_TRUE(f.RunUntil([&] { return wuggy.body->activeSelf(); }, 120));
  EXPECT_NEAR(Now() - aimed, 0.75, 0.05) << "it leaps 0.75 s after showing its aim";
  EXPECT_TRUE(wuggy.canPushPlayer);
  eng::Vec3 landing = wuggy.jumpPosition;
  ASSERT_GE(UntilState(boss, "Walk", 2), 0);
  EXPECT_LT(Horizontal(wuggy.transform().position(), landing), 1e-2f);
  for (int i = 0; i < Wuggy::kGates; ++i) EXPECT_EQ(wuggy.teleGates[static_cast<size_t>(i)], nullptr);
  // Empty slots alone would not show that the gate objects went away, so the pool is counted as
  // well.
  EXPECT_EQ(ActiveCount("WuggyTele"), 0) << "every gate closed";
}

TEST_F(LeaperTest, AStrayWuggyComesBackAtItsBaseHeightWithANewPatrolPoint) {
  BossContent boss = Appear(LeaperValues("Wuggy"), {8, 0, 0}, false);
  Wuggy& wuggy = *boss.boss->GetComponent<Wuggy>();
  // A height other than the zero it is placed at below, so the check can tell a restored height
  // from one left alone.
  wuggy.baseYPos = 0.5f;
  eng::Vec3 oldTarget = wuggy.target;
  wuggy.transform().SetPosition({40, 0, 0});
  f.Frames(1);
  EXPECT_NEAR(wuggy.transform().position().y, 0.5f, 1e-4f);
  // The tolerance of 0.3 leaves room for a step taken in the same frame as the return to 12 units.
  EXPECT_NEAR(Horizontal(wuggy.transform().position(), HeroPosition()), 12, 0.3f);
  EXPECT_GT(eng::Distance(wuggy.target, oldTarget), 1e-3f);
}

}  // namespace
}  // namespace game::boss_test
