// The throwers through play: Golem and Rainbow walk, then throw three
// marked stones each attack; the Wither flies, then hurls its two side
// heads. When each stone is made, aimed and lands, and whom it hurts.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/Golem.h"
#include "game/enemies/Stone.h"
#include "game/enemies/Wither.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

// Adds a frame-by-frame recorder to the common start, since the order of marking, throwing and
// landing matters here as much as the final state.
class ThrowerTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    PlaceHero({0, 0, 0});
    Move::instance->moveSpeed = 4;
  }

  // What one attack did, frame by frame: when stones were made, markers
  // placed and dust raised, in seconds from the attack's start.
  struct Attack {
    double start = -1, end = -1;
    int mostStones = 0;  // stones alive at once
    std::vector<double> marks, landings;
  };
  // Waits for the next attack and then samples the pools every frame. The time limit includes that
  // wait, and start stays -1 if no attack came. A mark or landing is a rise in the number of
  // active objects since the last frame, so two in one frame make one entry, which suits stones
  // that come one after another.
  Attack Watch(const BossContent& c, const char* stoneTag, float maxSeconds = 12) {
    Attack a;
    int marks = 0, dust = 0;
    for (int frame = 0; frame < maxSeconds * 60; ++frame) {
      f.Frames(1);
      // The stone throwers call this state Attack and the Wither calls it Throw, so either name
      // counts.
      bool attacking = InState(c, "Attack") || InState(c, "Throw");
      if (a.start < 0) {
        if (attacking) a.start = Now();
        // The frame in which the attack is first seen only sets the zero of the clock. Sampling
        // begins with the next one.
        continue;
      }
      double t = Now() - a.start;
      a.mostStones = std::max(a.mostStones, ActiveCount(stoneTag));
      int m = ActiveCount("Crosshair"), d = ActiveCount("DustExplosion");
      if (m > marks) a.marks.push_back(t);
      if (d > dust) a.landings.push_back(t);
      marks = m;
      dust = d;
      if (!attacking && a.end < 0) a.end = t;
      // The last stone is still in the air when the boss leaves its attack. Watching for another
      // 1.5 s covers its 0.8 s flight and records the landing.
      if (a.end >= 0 && t > a.end + 1.5) break;
    }
    return a;
  }
};

struct StoneCase {
  const char* kind;
  const char* stoneTag;
  int mostStones;  // alive at once: the Golem makes all three first
};
inline void PrintTo(const StoneCase& c, std::ostream* os) {
  *os << c.kind;
}

class StoneThrowers : public ThrowerTest, public ::testing::WithParamInterface<StoneCase> {};

// Walk for the cooldown, then three stones: each marked, thrown 0.3 s later
// and landing 0.8 s after that, before the next is marked; then walk.
TEST_P(StoneThrowers, WalkForTheCooldownThenThreeStonesEachLandingBeforeTheNextIsAimed) {
  const StoneCase c = GetParam();
  BossContent boss = Appear(ThrowerValues(c.kind), {8, 0, 0}, false);
  double shown = Now();
  Attack a = Watch(boss, c.stoneTag);
  ASSERT_GE(a.start, 0);
  EXPECT_NEAR(a.start - shown, 3, 0.05) << "the cooldown";
  EXPECT_EQ(a.mostStones, c.mostStones);
  ASSERT_EQ(a.marks.size(), 3u);
  ASSERT_EQ(a.landings.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.landings[i] - a.marks[i], 0.3 + 0.8, 0.05) << "stone " << i;
    if (i > 0) {
      EXPECT_GT(a.marks[i], a.landings[i - 1]) << "stone " << i << " is aimed after the last landed";
    }
  }
  // Taking the 0.8 s flight off the last landing gives the moment of the throw. The boss therefore
  // walks again while the stone is still flying.
  EXPECT_NEAR(a.end, a.landings[2] - 0.8 + 1e-3, 0.05) << "it walks again from the last throw";
  EXPECT_EQ(ActiveCount(c.stoneTag), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoneThrowers,
                         ::testing::Values(StoneCase{"Golem", "GolemStone", 3},
                                           StoneCase{"Rainbow", "RainbowStone", 1}));

struct LandingCase {
  float offset;  // of the hero from the marked spot when the stone lands
  bool hurt;
};
inline void PrintTo(const LandingCase& c, std::ostream* os) {
  *os << "offset=" << c.offset << " "
      << "hurt=" << (c.hurt ? "true" : "false");
}

class StoneLanding : public ThrowerTest, public ::testing::WithParamInterface<LandingCase> {};

// The hero moves onto or away from the spot after it was marked, so only the distance at landing
// counts. Offsets of 1.5 and 2.5 lie on either side of the pulse radius.
TEST_P(StoneLanding, AStoneHurtsOnlyAHeroWithinItsPulseRadiusWhereItLands) {
  const LandingCase c = GetParam();
  BossData d = ThrowerValues("Golem");
  // A short cooldown brings the first marker well before the 200 frame limit.
  d.attackCooldown = 0.1f;
  BossContent boss = Appear(d, {8, 0, 0}, false);
  eng::Vec3 ahead = HeroPosition() + Player::instance->body->forward();
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("Crosshair") > 0; }, 200));
  eng::Vec3 spot = FirstActive("Crosshair")->transform().position();
  // The distance is taken from a point one unit ahead, the middle of a range from 0 to 2. A spot 2
  // units ahead is 1 away from it, and one at 0.25 is 0.75 away.
  EXPECT_LT(Horizontal(spot, ahead), 1.0f + 1e-3f) << "0.25 to 2 units ahead of the hero's heading";
  PlaceHero(spot + eng::Vec3(c.offset, 0, 0));
  float before = hero().curHp;
  // Health is read in the first frame with dust, so the damage has to arrive together with the
  // landing.
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("DustExplosion") > 0; }, 120));
  EXPECT_LT(Horizontal(FirstActive("DustExplosion")->transform().position(), spot), 1e-3f) << "dust where it lands";
  float damage = boss.boss->GetComponent<Golem>()->damage;
  EXPECT_FLOAT_EQ(hero().curHp, c.hurt ? before - damage : before) << "one hit: the hero's object has one collider";
}

INSTANTIATE_TEST_SUITE_P(Offsets, StoneLanding,
                         ::testing::Values(LandingCase{0, true}, LandingCase{1.5f, true}, LandingCase{2.5f, false}));

// The same boss goes through two attacks, first with creation off and then with it on, which shows
// that an empty attack does not block the next.
TEST_F(ThrowerTest, AGolemThatCannotMakeStonesYetThrowsNothingThatAttack) {
  BossContent boss = Appear(ThrowerValues("Golem"), {8, 0, 0}, false);
  boss.boss->GetComponent<GolemAttack>()->canCreate = false;
  Attack first = Watch(boss, "GolemStone");
  EXPECT_TRUE(first.marks.empty());
  EXPECT_EQ(first.mostStones, 0);
  EXPECT_GT(first.end, 0) << "the empty attack ends with its clip";
  boss.boss->GetComponent<GolemAttack>()->canCreate = true;
  // The first watch returns 1.5 s after its attack ended, within the 3 s cooldown, so this one
  // starts between attacks and sees the second from its beginning.
  Attack second = Watch(boss, "GolemStone");
  EXPECT_EQ(second.marks.size(), 3u) << "the next attack throws";
}

TEST_F(ThrowerTest, ARainbowMakesAtMostThreeStonesPerAttack) {
  BossContent boss = Appear(ThrowerValues("Rainbow"), {8, 0, 0}, false);
  auto& attack = *boss.boss->GetComponent<RainbowAttack>();
  // Creation is called directly, without waiting for the attack, so the limit is tested apart from
  // the timing.
  for (int i = 0; i < 3; ++i) attack._createStone();
  eng::GameObject* third = attack.stone;
  attack._createStone();
  EXPECT_EQ(attack.stoneCnt, 3);
  EXPECT_EQ(attack.stone, third) << "a fourth creation makes none";
}

// The heads it wears, leftHead and rightHead, are hidden while the thrown ones in heads fly. The
// test follows both sets, from the markers until the worn heads return.
TEST_F(ThrowerTest, TheWitherFliesThenHurlsItsSideHeadsAheadOfTheHeroAndGrowsThemBack) {
  BossContent boss = Appear(ThrowerValues("Wither"), {8, 0, 0}, false);
  auto& attack = *boss.boss->GetComponent<WitherAttack>();
  double shown = Now();
  ASSERT_GE(UntilState(boss, "Throw", 6), 0);
  EXPECT_NEAR(Now() - shown, 4, 0.05) << "it flies for its duration";
  // Both markers have to be up before the targets are read, so that each thrown head already has
  // its spot.
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("Crosshair") == 2; }, 60));
  EXPECT_FALSE(attack.leftHead->activeSelf());
  EXPECT_FALSE(attack.rightHead->activeSelf());
  eng::Vec3 at = HeroPosition(), heading = Player::instance->body->forward();
  std::vector<eng::Vec3> spots;
  for (eng::GameObject* head : attack.heads) spots.push_back(head->GetComponent<WitherHead>()->target);
  EXPECT_GT(eng::Distance(spots[0], spots[1]), 1e-3f) << "two spots";
  for (eng::Vec3 s : spots) {
    eng::Vec3 off = s - at;
    // Splits the offset into a part along the hero's heading and a rest across it. With heading
    // (0, 0, 1) and offset (0.5, 0, 2.5), ahead is 2.5 and the rest is (0.5, 0, 0), which passes
    // both limits.
    float ahead = glm::dot(off, heading);
    eng::Vec3 side = off - heading * ahead;  // what is left of the +x/+z shift
    EXPECT_GE(ahead, 1 - 1e-3f);
    EXPECT_LE(ahead, 4 + 1e-3f);
    EXPECT_GE(off.x, -1e-3f) << "shifted toward +x";
    EXPECT_LE(eng::Magnitude(side), 1 + 1e-3f);
  }
  // The hero stands on the first head's spot once the targets are fixed, so that head must come
  // down on the hero.
  PlaceHero(spots[0]);
  float before = hero().curHp;
  double thrown = -1;
  ASSERT_TRUE(f.RunUntil(
      [&] {
        if (thrown < 0 && !attack.heads[0]->GetComponent<WitherHead>()->crossHair) thrown = Now();
        return ActiveCount("DustExplosion") == 2;
      },
      200));
  EXPECT_LT(hero().curHp, before) << "a head landing on the hero hurts";
  EXPECT_FALSE(attack.leftHead->activeSelf()) << "still gone just after landing";
  double landed = Now();
  EXPECT_TRUE(f.RunUntil([&] { return attack.leftHead->activeSelf(); }, 200));
  EXPECT_NEAR(Now() - landed, 2 - 0.8, 0.05) << "back 2 s after the throw, which took 0.8 s to land";
  EXPECT_TRUE(attack.rightHead->activeSelf());
  EXPECT_TRUE(InState(boss, "Fly")) << "flying again";
}

}  // namespace
}  // namespace game::boss_test
