// The Dino's cycle through its machine: walk, a roar and a charge, walk,
// the charge-up and the laser; what ends a charge, and whom the laser burns.
#include <gtest/gtest.h>

#include "game/enemies/Dino.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

class DinoTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    PlaceHero({0, 0, 0});
    Move::instance->moveSpeed = 4;
  }
};

struct CycleCase {
  float walkDuration;
  float runAt;   // seconds from appearing to the Run state, or -1: never
  float beamAt;  // seconds to the Beam state, or -1: never
};
inline void PrintTo(const CycleCase& c, std::ostream* os) {
  *os << "walkDuration=" << c.walkDuration << " "
      << "runAt=" << c.runAt << " "
      << "beamAt=" << c.beamAt;
}

class DinoCycle : public DinoTest, public ::testing::WithParamInterface<CycleCase> {};

// Walking counts down from the walk duration; passing 8 s left it roars
// (0.6 s) and charges for 2.5 s, passing 2 s left it beams. The walk timer
// stands still while it roars, runs or beams. A timer that starts inside
// the window (7..8 or 1..2) still passes through it, so only walks of 7 s
// or less have no charge, and of 1 s or less no beam.
TEST_P(DinoCycle, TheWalkTimerCallsTheChargeAtEightSecondsLeftAndTheBeamAtTwo) {
  const CycleCase c = GetParam();
  BossData d = DinoValues();
  d.duration = c.walkDuration;
  d.walkTimer = c.walkDuration;
  BossContent dino = Appear(d, {30, 0, 0}, false);  // far off: the charge hits nothing
  // The stray rule would fetch it back; far is what keeps the charge from hitting.
  dino.boss->GetComponent<Dino>()->spawnRadius = 18;
  double start = Now(), run = -1, beam = -1, runEnd = -1;
  for (int frame = 0; frame < 60 * 14; ++frame) {
    f.Frames(1);
    double t = Now() - start;
    if (run < 0 && InState(dino, "Run")) run = t;
    if (run >= 0 && runEnd < 0 && InState(dino, "Walk")) runEnd = t;
    if (beam < 0 && InState(dino, "Beam")) beam = t;
  }
  if (c.runAt < 0) {
    EXPECT_LT(run, 0) << "no charge";
  } else {
    EXPECT_NEAR(run, c.runAt, 0.05);
    EXPECT_NEAR(runEnd - run, 2.5, 0.05) << "a charge that hits nothing lasts its 2.5 s";
  }
  if (c.beamAt < 0)
    EXPECT_LT(beam, 0) << "no beam";
  else
    EXPECT_NEAR(beam, c.beamAt, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Durations, DinoCycle,
                         ::testing::Values(CycleCase{10, 2 + 0.6f, 8 + 0.6f + 2.5f},
                                           CycleCase{9, 1 + 0.6f, 7 + 0.6f + 2.5f}, CycleCase{7, -1, 5},
                                           CycleCase{1, -1, -1}));

TEST_F(DinoTest, AChargeThatHitsTheHeroEndsAtOnce) {
  BossData d = DinoValues();
  d.walkTimer = 8.3f;  // it turns to the hero, then charges
  BossContent dino = Appear(d, {9, 0, 0});
  Dino& boss = *dino.boss->GetComponent<Dino>();
  ASSERT_GE(UntilState(dino, "Run", 2), 0);
  EXPECT_FLOAT_EQ(boss.runSpeed, 6) << "one and a half times the hero's speed";
  float before = hero().curHp;
  double ran = UntilState(dino, "Walk", 3);
  EXPECT_GT(ran, 0.3);
  EXPECT_LT(ran, 1.8) << "the charge stopped when it met the hero, not after 2.5 s";
  EXPECT_FLOAT_EQ(hero().curHp, before - boss.damage) << "and the hero took the Dino's touch";
}

TEST_F(DinoTest, TheBeamChargesForTwoSecondsFiresForThreeAndMeanwhileTheDinoIsNotFetchedBack) {
  BossData d = DinoValues();
  d.walkTimer = 2.05f;  // straight to the beam
  BossContent dino = Appear(d, {12, 0, 0}, false);
  Dino& boss = *dino.boss->GetComponent<Dino>();
  ASSERT_GE(UntilState(dino, "Beam", 1), 0);
  double start = Now();
  EXPECT_TRUE(boss.ChargeFX->activeSelf());
  EXPECT_FALSE(boss.Laser->activeSelf());
  // Carried far away while it fires: no stray rule until the laser is off.
  dino.boss->transform().SetPosition(HeroPosition() + eng::Vec3(40, 0, 0));
  ASSERT_TRUE(f.RunUntil([&] { return boss.Laser->activeSelf(); }, 200));
  EXPECT_NEAR(Now() - start, 2, 0.05);
  EXPECT_FALSE(boss.ChargeFX->activeSelf());
  ASSERT_TRUE(f.RunUntil([&] { return !boss.Laser->activeSelf(); }, 250));
  EXPECT_NEAR(Now() - start, 5, 0.05);
  EXPECT_GT(eng::Distance(dino.boss->transform().position(), HeroPosition()), 30) << "left where it was";
  f.Frames(2);
  EXPECT_LT(eng::Distance(dino.boss->transform().position(), HeroPosition()), 19) << "fetched back once it is done";
}

struct LaserCase {
  float distance;  // of the hero from the Dino when the laser fires
  bool burns;
};
inline void PrintTo(const LaserCase& c, std::ostream* os) {
  *os << "distance=" << c.distance << " "
      << "burns=" << (c.burns ? "true" : "false");
}

class DinoLaserReach : public DinoTest, public ::testing::WithParamInterface<LaserCase> {};

TEST_P(DinoLaserReach, TheLaserBurnsAHeroWithinItsReachForAsLongAsItStaysIn) {
  const LaserCase c = GetParam();
  BossData d = DinoValues();
  d.walkTimer = 2.05f;
  BossContent dino = Appear(d, {c.distance, 0, 0}, false);
  Dino& boss = *dino.boss->GetComponent<Dino>();
  boss.rotateSpeed = 0;  // it stays as it was put
  ASSERT_TRUE(f.RunUntil([&] { return boss.Laser->activeSelf(); }, 200));
  float before = hero().curHp;
  Seconds(1);
  dino.boss->GetComponent<eng::Rigidbody>()->velocity = {0, 0, 0};
  if (c.burns)
    EXPECT_NEAR(hero().curHp, before - d.laserDamageRate * boss.damage, 0.02f * boss.damage)
        << "half its damage per second";
  else
    EXPECT_FLOAT_EQ(hero().curHp, before);
}

INSTANTIATE_TEST_SUITE_P(Distances, DinoLaserReach,
                         ::testing::Values(LaserCase{4, true}, LaserCase{8, true}, LaserCase{12, false}));

}  // namespace
}  // namespace game::boss_test
