// The bat's cycle (roam, then stand and strike) and its marked strikes.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/enemies/Bat.h"
#include "game/enemies/EnemyProperties.h"
#include "game/run/GameManager.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

// Counts the bat's movement steps; everything else is the real bat.
struct CountingBat : Bat {
  // Compared before and after a single frame, this tells a roaming frame from one in which the bat
  // stands.
  int moves = 0;
  void _move() override {
    ++moves;
    Bat::_move();
  }
};

class BatTest : public BossFixture {
 protected:
  // A bare bat (body and cycle only, no collider) `distance` to the hero's +x.
  CountingBat& MakeBat(float duration, bool canBeam, float distance = 8) {
    eng::GameObject& g = engine().CreateObject("Bat");
    // Kept inactive while it is put together. The bat reads the hero's health and speed and begins
    // its cycle on activation, so the player, the body and the timings must be set by then.
    g.SetActive(false);
    auto& rb = g.AddComponent<eng::Rigidbody>();
    rb.useGravity = false;
    // With its height frozen and no gravity, the bat stays level with the hero although it has no
    // collider to stand on.
    rb.constraints = eng::RigidbodyConstraints::FreezeRotation | eng::RigidbodyConstraints::FreezePositionY;
    auto& bat = g.AddComponent<CountingBat>();
    bat.player = &heroObject();
    bat.rb = &rb;
    bat.duration = duration;
    bat.canBeam = canBeam;
    bat.radius = 6;
    bat.rotateSpeed = 720;
    bat.beamRadius = 1.5f;
    bat.playerLayer = eng::LayerBit(Layers::kPlayer);
    g.transform().SetPosition(HeroPosition() + eng::Vec3(distance, 0, 0));
    g.SetActive(true);
    return bat;
  }

  // Runs until the first marker of a strike is down; false if none came.
  bool UntilMarker(int maxFrames) {
    return f.RunUntil([&] { return ActiveCount("Crosshair") > 0; }, maxFrames);
  }

  void SetUp() override {
    BossFixture::SetUp();
    // The returned boss is left unused. The call is needed for the marker and beam pools, from
    // which the bare bat of MakeBat() takes its copies.
    Build(BatValues());  // the strike pools
    PlaceHero({0, 0, 0});
  }
};

TEST_F(BatTest, WithDurationTenItRoamsForSevenSecondsThenTurnsToTheHeroForThree) {
  CountingBat& bat = MakeBat(10, false);
  int roamFrames = 0, lookFrames = 0, firstLookFrame = -1;
  // At 60 frames a second, 600 frames are exactly one cycle of ten seconds: 420 of roaming and 180
  // of standing.
  for (int frame = 1; frame <= 600; ++frame) {
    int before = bat.moves;
    f.Frames(1);
    if (bat.moves > before) {
      ++roamFrames;
      // firstLookFrame stays at -1 until the first frame without a step. A step after that fails
      // here, so the cycle must be one unbroken roam followed by one unbroken stand.
      EXPECT_LT(firstLookFrame, 0) << "no roaming after the turn, frame " << frame;
    } else {
      ++lookFrames;
      if (firstLookFrame < 0) firstLookFrame = frame;
    }
  }
  EXPECT_NEAR(roamFrames, 420, 2) << "7 seconds of roaming";
  EXPECT_NEAR(lookFrames, 180, 2) << "3 seconds facing the hero";
  eng::Vec3 toHero = HeroPosition() - bat.transform().position();
  // The height is dropped so that the angle compares headings only.
  toHero.y = 0;
  EXPECT_LT(eng::Angle(bat.transform().forward(), toHero), 2.0f) << "it ends the cycle facing the hero";
  EXPECT_EQ(ActiveCount("Crosshair"), 0) << "no strike in the first cycle";
}

struct FirstStrikeCase {
  bool canBeam;
  float expectedSeconds;  // from activation to the first marker, at the earliest
};
inline void PrintTo(const FirstStrikeCase& c, std::ostream* os) {
  *os << "canBeam=" << (c.canBeam ? "true" : "false") << " "
      << "expectedSeconds=" << c.expectedSeconds;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one BatTest already has.
class BatFirstStrike : public BatTest, public ::testing::WithParamInterface<FirstStrikeCase> {};

TEST_P(BatFirstStrike, TheFirstStrikeComesOnlyInTheCycleThatCanBeam) {
  const FirstStrikeCase c = GetParam();
  MakeBat(10, c.canBeam);
  double start = Now();
  // Twenty-five seconds leave room for the slower case, whose first marker is due after about 18.3
  // to 18.5 s.
  ASSERT_TRUE(UntilMarker(60 * 25));
  double waited = Now() - start;
  // 7 s of roaming, 1.2 s of wind-up and a gap of 0.1 to 0.3 s.
  EXPECT_GE(waited, c.expectedSeconds - 0.05);
  // expectedSeconds already holds the shortest gap of 0.1 s, so the longest, 0.3 s, adds 0.2; the
  // 0.05 is three frames of slack. A bat that can beam at once must mark between 8.25 and 8.55 s.
  EXPECT_LE(waited, c.expectedSeconds + 0.2 + 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cycles, BatFirstStrike,
                         ::testing::Values(FirstStrikeCase{true, 7 + 1.2f + 0.1f},
                                           FirstStrikeCase{false, 10 + 7 + 1.2f + 0.1f}));

TEST_F(BatTest, EachStrikeLandsOneSecondAndAHalfTenthAfterItsMarkerOnTheSpotAheadOfTheHero) {
  MakeBat(10, true);
  ASSERT_TRUE(UntilMarker(60 * 9));
  // Worked out once for all the strikes, since the hero stands still. The heading is that of the
  // hero's body, not of its root object.
  eng::Vec3 ahead = HeroPosition() + Player::instance->body->forward() * 2.0f;
  for (int strike = 0; strike < Bat::kStrikes; ++strike) {
    ASSERT_TRUE(UntilMarker(120)) << "strike " << strike;
    eng::GameObject* marker = FirstActive("Crosshair");
    EXPECT_LT(Horizontal(marker->transform().position(), ahead), 1e-3f) << "2 units ahead of the hero's heading";
    double placed = Now();
    eng::GameObject* beam = pooler().Find("BatBeam")->front();  // the copy the next strike takes
    ASSERT_FALSE(beam->activeSelf());
    ASSERT_TRUE(f.RunUntil([&] { return !marker->activeSelf(); }, 120));
    // The marker's end is noticed only after a whole frame has run, hence a tolerance of one and a
    // half frames.
    EXPECT_NEAR(Now() - placed, Bat::kMarkerLead, 1.5 * SceneFixture::kFrame);
    EXPECT_TRUE(beam->activeSelf()) << "the beam falls as its marker goes";
    EXPECT_LT(Horizontal(beam->transform().position(), ahead), 1e-3f) << "strike " << strike << " on its spot";
  }
  Seconds(2.5f);
  EXPECT_EQ(ActiveCount("Crosshair"), 0) << "three strikes per cycle";
}

struct ReachCase {
  float offset;  // hero's distance from the marked spot when the strike lands
  bool hurt;
};
inline void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << "offset=" << c.offset << " "
      << "hurt=" << (c.hurt ? "true" : "false");
}

class BatStrikeReach : public BatTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(BatStrikeReach, AStrikeHurtsOnlyAHeroWithinTheBeamRadiusWhenItLands) {
  const ReachCase c = GetParam();
  // The standing part takes the last 3 s of a cycle, so a duration of 3 leaves no roaming. The
  // marker then comes after about 1.3 to 1.5 s, within the 120 frames allowed below.
  Bat& bat = MakeBat(3, true);
  ASSERT_TRUE(UntilMarker(120));
  eng::Vec3 spot = FirstActive("Crosshair")->transform().position();
  // Where the hero stood when the spot was marked does not matter; where it
  // stands when the strike lands does.
  PlaceHero(spot + eng::Vec3(c.offset, 0, 0));
  float before = hero().curHp;
  // A rise above this count marks the landing, so the health is read right after this strike and
  // before a later one can change it.
  int beams = ActiveCount("BatBeam");
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("BatBeam") > beams; }, 120));
  // The beam's radius of 1.5 and the hero's 0.4 reach 1.9 together: at 1.8 the hero is still hurt,
  // at 2.3 no longer.
  if (c.hurt)
    EXPECT_FLOAT_EQ(hero().curHp, before - bat.damage);
  else
    EXPECT_FLOAT_EQ(hero().curHp, before);
}

// The hero's body is a capsule of radius 0.4: it is inside while its edge is.
INSTANTIATE_TEST_SUITE_P(Distances, BatStrikeReach,
                         ::testing::Values(ReachCase{0, true}, ReachCase{1.5f, true}, ReachCase{1.8f, true},
                                           ReachCase{2.3f, false}, ReachCase{6, false}));

TEST_F(BatTest, ItsDamageIsAQuarterOfTheHerosHealthAndItsSpeedOneAndAFifthOfTheHerosWhenItAppears) {
  // Set before the bat is made, because it reads them on activation: 240 / 4 = 60 damage and 4 *
  // 1.2 = 4.8 speed.
  hero().hp = 240;
  Move::instance->moveSpeed = 4;
  Bat& bat = MakeBat(10, false);
  EXPECT_FLOAT_EQ(bat.damage, 60);
  EXPECT_FLOAT_EQ(bat.speed, 4.8f);
  bat.gameObject().SetActive(false);
  hero().hp = 400;
  bat.gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(bat.damage, 100) << "read again on every activation";
}

TEST_F(BatTest, KillingTheBatMidStrikeStopsItsStrikesAndLeavesThePlacedMarkerToItsOwnLifetime) {
  BossContent boss = Build([] {
    BossData d = BatValues();
    d.duration = 3;
    d.canBeam = true;
    return d;
  }());
  // With its touch switched off, only a beam of this boss could change the hero's health.
  NoContact(boss);
  boss.boss->transform().SetPosition(HeroPosition() + eng::Vec3(9, 0, 0));
  boss.boss->SetActive(true);
  ASSERT_TRUE(UntilMarker(120));
  eng::GameObject* marker = FirstActive("Crosshair");
  float before = hero().curHp;

  auto* properties = boss.boss->GetComponent<EnemyProperties>();
  // Damage equal to the health left kills in one call. The cast drops any fraction, so this relies
  // on a whole number of health points.
  properties->_takeDamage(static_cast<int32_t>(properties->curHp));
  EXPECT_FALSE(boss.boss->activeSelf()) << "the boss dies at once";
  EXPECT_EQ(GameManager::instance->gameState, GameState::Win);
  f.Frames(2);
  EXPECT_TRUE(marker->activeSelf()) << "the marker already down stays";
  // Long enough for the marked strike to have come due and for the marker's own time to run out.
  Seconds(3);
  EXPECT_EQ(ActiveCount("BatBeam"), 0) << "no strike lands after the death";
  EXPECT_FLOAT_EQ(hero().curHp, before);
  EXPECT_FALSE(marker->activeSelf()) << "the marker ended by itself";
}

}  // namespace
}  // namespace game::boss_test
