// The companion weapons in play: blades, bolts, air blasts, souls and the
// shield.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/enemies/EnemyFollow.h"
#include "game/enemies/EnemySpawner.h"
#include "game/skills/AirBlastSpawner.h"
#include "game/skills/BlobBoltSpawner.h"
#include "game/skills/BlobSentinelSpawner.h"
#include "game/skills/ShieldSpawner.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SoulHarvesterSpawner.h"
#include "tests/game/skills/weapon_scene.h"

namespace game {
namespace {

using testing::ActiveIn;
using testing::Entry;
using testing::Foe;
using testing::MakeFoe;
using testing::MakeHero;
using testing::SkillHarness;

// Slack for positions and unit vectors. Angles in degrees get the wider 1e-2, because they pass
// through Euler angles and atan2 first.
constexpr float kEps = 1e-3f;

// Walks the whole pool queue and keeps the objects that are active in the hierarchy, so parked
// spares do not count as shots. The pointers are borrowed from the pool.
std::vector<eng::GameObject*> Active(const PoolQueue* q) {
  std::vector<eng::GameObject*> out;
  for (eng::GameObject* g : *q)
    if (g->activeInHierarchy()) out.push_back(g);
  return out;
}

// Heading in degrees from the forward vector's x and z: +z gives 0 and +x gives 90. Repeat folds
// negative results into 0 to 360, so a forward of -x, which atan2 puts at -90, reads 270.
float Yaw(const eng::Transform& t) {
  const eng::Vec3 f = t.forward();
  return eng::Repeat(std::atan2(f.x, f.z) * eng::kRad2Deg, 360);
}

// --- blades ------------------------------------------------------------------------------

TEST(BlobSentinelSpawner, AVolleyOfThreeSendsThreeBladesFromTheHeroEachOnItsOwnRandomYaw) {
  SkillHarness h;
  // Speed 0 keeps the blades where they were spawned, which the position checks below need, and
  // the cooldown of 100 s rules out a second volley during the test.
  auto& s =
      h.Add<BlobSentinelSpawner>(Entry("BlobSentinelSpawner", 3, 10, 100, 1, 8, R"({"timeBetWeen": 0.2, "speed": 0})"));
  h.Choose(s);
  // A timer below zero makes the volley due on the next frame instead of after the long cooldown.
  s.timer = -1;
  h.Frames(1);
  EXPECT_EQ(ActiveIn(s.GetPool()), 1);
  // Blades leave 0.2 s apart, at about 0, 0.2 and 0.4 s, so all three are out by now.
  h.Seconds(0.45f);
  std::vector<eng::GameObject*> blades = Active(s.GetPool());
  ASSERT_EQ(blades.size(), 3u);
  std::vector<float> yaws;
  for (eng::GameObject* b : blades) {
    EXPECT_NEAR(b->transform().position().y, 0.5f, kEps);
    EXPECT_NEAR(std::hypot(b->transform().position().x, b->transform().position().z), 0, kEps);
    yaws.push_back(Yaw(b->transform()));
  }
  // Sorting puts the closest yaws side by side, so two neighbour comparisons are enough to show
  // that the three headings differ.
  std::sort(yaws.begin(), yaws.end());
  EXPECT_GT(yaws[1] - yaws[0], 1e-3f);
  EXPECT_GT(yaws[2] - yaws[1], 1e-3f);
}

TEST(BlobSentinelSpawner, ABladeSixteenUnitsFromTheHeroTurnsBy140To180DegreesAndHeadsBack) {
  SkillHarness h;
  auto& s = h.Add<BlobSentinelSpawner>(Entry("BlobSentinelSpawner", 1, 10, 100, 1, 8, R"({"speed": 3})"));
  h.Choose(s);
  h.Frames(1);  // a frame's time for the step below
  // The turn is random, so the range is tried twenty times, with a new spawn setting position and
  // heading again before each step.
  for (int trial = 0; trial < 20; ++trial) {
    eng::GameObject* b = ObjectPooler::instance->SpawnFromPool(BlobSentinelSpawner::kPoolTag, {16, 0.5f, 0},
                                                               eng::Euler(0, 90, 0));  // heading away along +x
    s.BulletMove();
    // DeltaAngle takes the short way round and fabs drops the side, so turns to the left and to
    // the right measure alike. A new yaw of 250 gives 160; a yaw of 290 is 200 further on, which
    // wraps to -160 and gives 160 too.
    const float turned = std::fabs(eng::DeltaAngle(90, Yaw(b->transform())));
    EXPECT_GE(turned, 140 - 1e-2f);
    EXPECT_LE(turned, 180 + 1e-2f);
  }
}

// At 5 units a second the blade has flown 6 units after 1.2 s, past the foes at 2 and 4 but still
// inside its 1.5 s life. Another 0.4 s brings it to 1.6 s and ends it.
TEST(BlobSentinelSpawner, ABladeSlashesEveryEnemyItPassesAndEndsAfterItsDuration) {
  SkillHarness h;
  Foe a = MakeFoe(h, {0, 0, 2}), b = MakeFoe(h, {0, 0, 4});
  auto& s = h.Add<BlobSentinelSpawner>(
      Entry("BlobSentinelSpawner", 1, 12, 100, 1, 8, R"({"speed": 5, "bladeDuration": 1.5})"));
  h.Frames(2);
  h.Choose(s);
  eng::GameObject* blade =
      ObjectPooler::instance->SpawnFromPool(BlobSentinelSpawner::kPoolTag, {0, 0.5f, 0}, eng::Identity());
  h.Seconds(1.2f);
  for (Foe* f : {&a, &b}) {
    // Exactly one hit is expected, although the blade overlaps a foe for several frames while it
    // passes.
    ASSERT_EQ(f->probe->hits.size(), 1u);
    EXPECT_EQ(f->probe->hits[0].damage, 12);
  }
  EXPECT_TRUE(blade->activeSelf()) << "it passes through";
  const PoolQueue* slashes = ObjectPooler::instance->Find(BlobSentinelSpawner::kSlashTag);
  ASSERT_NE(slashes, nullptr);
  h.Seconds(0.4f);
  EXPECT_FALSE(blade->activeSelf()) << "its lifetime is over";
}

// --- bolts -------------------------------------------------------------------------------

struct BoltCase {
  // The volley size put into the skill entry; the other two fields are what should come of it. A
  // count of 3 gives one bolt with both balls and a one-ball bolt, a count of 4 gives two full
  // bolts and no odd one.
  int count;
  int fullBolts;
  bool oneBallBolt;
};
// GoogleTest finds this overload by argument lookup and prints the case with its field names when
// a test fails, instead of its raw bytes.
inline void PrintTo(const BoltCase& c, std::ostream* os) {
  *os << "count=" << c.count << " "
      << "fullBolts=" << c.fullBolts << " "
      << "oneBallBolt=" << (c.oneBallBolt ? "true" : "false");
}

class BoltVolley : public ::testing::TestWithParam<BoltCase> {};

TEST_P(BoltVolley, HalfTheCountFlyTheHerosWayAndAnOddOneOutFliesAlongTheWorldsForwardWithOneBall) {
  const BoltCase c = GetParam();
  SkillHarness h;
  Player& hero = MakeHero(h);
  // With the hero left facing +z, its own way and the world's forward would be the same direction
  // and the two kinds of bolt could not be told apart by heading.
  hero.body->SetRotation(eng::Euler(0, 90, 0));  // facing +x
  auto& s =
      h.Add<BlobBoltSpawner>(Entry("BlobBoltSpawner", c.count, 10, 100, 1, 10, R"({"timeBetWeen": 0.1, "speed": 0})"));
  h.Choose(s);
  s.timer = -1;
  h.Seconds(0.5f);
  int full = 0, single = 0;
  for (eng::GameObject* g : Active(s.GetPool())) {
    const eng::Vec3 f = g->transform().forward();
    EXPECT_NEAR(g->transform().position().y, 0.5f, kEps);
    // Children 0 and 1 of a bolt are its balls. Their own active flags tell a full bolt from a
    // one-ball bolt, and the branch below picks the expected heading from that sum.
    const int balls = (g->transform().GetChild(0).gameObject().activeSelf() ? 1 : 0) +
                      (g->transform().GetChild(1).gameObject().activeSelf() ? 1 : 0);
    if (balls == 2) {
      ++full;
      EXPECT_NEAR(f.x, 1, kEps) << "the hero's facing";
    } else {
      ++single;
      EXPECT_EQ(balls, 1);
      EXPECT_NEAR(f.z, 1, kEps) << "the world's forward";
    }
  }
  EXPECT_EQ(full, c.fullBolts);
  EXPECT_EQ(single, c.oneBallBolt ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, BoltVolley, ::testing::Values(BoltCase{3, 1, true}, BoltCase{4, 2, false}));

TEST(BlobBoltSpawner, AFullBoltDealsAtMostFourHitsTwoPerBallAndEndsWhenBothAreSpent) {
  SkillHarness h;
  MakeHero(h);
  std::vector<Foe> row;
  // Eight foes stand 1.5 apart from z = 2 to z = 12.5, each with far more health than it can lose
  // here. There are more of them than the bolt has hits, so none of its hits is left over for lack
  // of a target.
  for (int i = 0; i < 8; ++i) row.push_back(MakeFoe(h, {0, 0, 2.0f + 1.5f * static_cast<float>(i)}, 1000, 0.8f));
  auto& s = h.Add<BlobBoltSpawner>(Entry("BlobBoltSpawner", 2, 9, 100, 1, 10, R"({"speed": 6, "rotateSpeed": 0})"));
  h.Frames(2);
  h.Choose(s);
  // The number of hits per ball is a static that level-ups raise, so a test run earlier in the
  // same process may have left it higher. The reset brings back the 2 of level one.
  s.ResetSkill();
  eng::GameObject* bolt =
      ObjectPooler::instance->SpawnFromPool(BlobBoltSpawner::kPoolTag, {0, 0.5f, 0}, eng::Identity());
  h.Seconds(3.5f);
  // The damage is summed over the row because the test does not fix which foes take the hits: 2
  // balls with 2 hits of 9 make 36.
  float total = 0;
  for (const Foe& f : row) total += f.lost();
  EXPECT_EQ(total, 4 * 9);
  EXPECT_FALSE(bolt->activeSelf()) << "both balls spent";
}

TEST(BlobBoltSpawner, ABoltThatMeetsNoEnemyEndsTwentyUnitsFromTheHero) {
  SkillHarness h;
  MakeHero(h);
  auto& s = h.Add<BlobBoltSpawner>(Entry("BlobBoltSpawner", 2, 9, 100, 1, 10, R"({"speed": 10})"));
  h.Choose(s);
  eng::GameObject* bolt =
      ObjectPooler::instance->SpawnFromPool(BlobBoltSpawner::kPoolTag, {0, 0.5f, 0}, eng::Identity());
  // At 10 units a second the bolt is 19 units out here and 21 after the next wait, one check on
  // either side of the limit of 20.
  h.Seconds(1.9f);
  EXPECT_TRUE(bolt->activeSelf());
  h.Seconds(0.2f);
  EXPECT_FALSE(bolt->activeSelf());
}

// --- air blasts --------------------------------------------------------------------------

struct BlastCase {
  // Yaw given to the hero's body. The expected blast yaw is this plus 180, folded into one turn:
  // 30 gives 210, while 200 gives 380 and so 20.
  float bodyYaw;
  float blastYaw;
};
inline void PrintTo(const BlastCase& c, std::ostream* os) {
  *os << "bodyYaw=" << c.bodyYaw << " "
      << "blastYaw=" << c.blastYaw;
}

class AirBlastTurn : public ::testing::TestWithParam<BlastCase> {};

TEST_P(AirBlastTurn, TheBlastLeavesTheHeroHalfATurnFromItsFacing) {
  const BlastCase c = GetParam();
  SkillHarness h;
  Player& hero = MakeHero(h);
  hero.body->SetRotation(eng::Euler(0, c.bodyYaw, 0));
  auto& s = h.Add<AirBlastSpawner>(Entry("AirBlastSpawner", 1, 10, 100, 1, 3, R"({"speed": 0})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  std::vector<eng::GameObject*> blasts = Active(s.GetPool());
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_NEAR(eng::DeltaAngle(Yaw(blasts[0]->transform()), c.blastYaw), 0, 1e-2f);
  // The static conversion is checked apart from the spawned object. Repeat folds its y first, so
  // an answer outside 0 to 360 still compares.
  EXPECT_NEAR(eng::Repeat(AirBlastSpawner::BlastEuler(eng::Euler(0, c.bodyYaw, 0)).y, 360), c.blastYaw, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Yaws, AirBlastTurn, ::testing::Values(BlastCase{30, 210}, BlastCase{200, 20}));

TEST(AirBlastSpawner, TheThreeGustsFlyOutPushingAndHurtingTheEnemiesTheyMeet) {
  SkillHarness h;
  MakeHero(h);
  Foe foe = MakeFoe(h, {0, 0, -3});
  auto* body = foe.object().GetComponent<eng::Rigidbody>();
  // The push can move the foe only if its body answers to forces, so it is taken out of kinematic
  // mode, and the follow component added next is handed that same body.
  body->isKinematic = false;
  foe.object().AddComponent<EnemyFollow>().rb = body;
  auto& s = h.Add<AirBlastSpawner>(Entry("AirBlastSpawner", 1, 14, 100, 1, 3, R"({"speed": 6, "pushForce": 250})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = 0;  // the hero faces +z, so the blast goes toward -z
  // At 6 units a second the gusts travel 3.6 units in this time, enough to reach the foe 3 units
  // behind the hero.
  h.Seconds(0.6f);
  ASSERT_FALSE(foe.probe->hits.empty());
  EXPECT_EQ(foe.probe->hits[0].damage, 14);
  EXPECT_LT(foe.object().transform().position().z, -3.05f) << "pushed away from the gust";
  const eng::GameObject& blast = *(*s.GetPool())[s.GetPool()->size() - 1];
  for (int i = AirBlastSpawner::kFirstGust; i < AirBlastSpawner::kFirstGust + 3; ++i)
    EXPECT_NE(blast.transform().GetChild(i).gameObject().GetComponent<AirBlast>(), nullptr);
}

// --- souls -------------------------------------------------------------------------------

struct SoulScene {
  // Must stay the first member: hero and spawner are built from it, and members are initialised in
  // the order they are declared.
  SkillHarness h;
  Player& hero = MakeHero(h);
  EnemySpawner& spawner = h.managers.AddChild("Spawner").AddComponent<EnemySpawner>();
  // Null until Take has run, so a test calls Take before it touches the skill.
  SoulHarvesterSpawner* skill = nullptr;

  // The foe is made by hand, so it also has to be entered in the spawner's list of living enemies.
  Foe Add(eng::Vec3 p, float hp) {
    Foe f = MakeFoe(h, p, hp);
    spawner.enemies.push_back(&f.object());
    return f;
  }
  // Chooses the skill and then clears what is shared between tests: ResetSkill puts the static
  // heal back to level one, and the static claim list is emptied because it could still hold
  // transforms of an earlier scene.
  void Take(const char* settings = R"({"speed": 6, "timeBetWeen": 0.05})", int count = 1) {
    skill = &h.Add<SoulHarvesterSpawner>(Entry("SoulHarvesterSpawner", count, 10, 100, 1, 6, settings));
    h.Choose(*skill);
    skill->ResetSkill();
    SoulHarvester::TargetList.clear();
  }
};

TEST(SoulHarvesterSpawner, TwoSoulsNeverClaimTheSameLivingEnemy) {
  SoulScene s;
  Foe near = s.Add({2, 0, 0}, 1000);
  Foe far = s.Add({-6, 0, 0}, 1000);
  // Speed 0 keeps both souls from reaching a foe, so their claims are still standing when they are
  // compared. Going by distance alone, both would pick the foe 2 units away.
  s.Take(R"({"speed": 0, "timeBetWeen": 0.05})", 2);
  s.skill->timer = -1;
  s.h.Seconds(0.2f);
  std::vector<eng::Transform*> targets;
  // The pool may hold more souls than the volley sent, so the parked ones are passed over.
  for (SoulHarvester* soul : s.skill->bullets)
    if (soul->gameObject().activeSelf()) targets.push_back(soul->target);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[0], targets[1]);
  EXPECT_EQ(SoulHarvester::TargetList.size(), 2u);
  (void)near;
  (void)far;
}

struct HealCase {
  int level;
  float percent;
};
inline void PrintTo(const HealCase& c, std::ostream* os) {
  *os << "level=" << c.level << " "
      << "percent=" << c.percent;
}

class SoulHeal : public ::testing::TestWithParam<HealCase> {};

TEST_P(SoulHeal, ASoulDrainsItsTargetFinishesItBelowOneHitAndReturnsToHealTheHero) {
  const HealCase c = GetParam();
  SoulScene s;
  Foe foe = s.Add({3, 0, 0}, 25);
  s.Take();
  // The skill starts at level 1, so level 9 takes eight steps.
  for (int l = 1; l < c.level; ++l) s.skill->_levelUp();
  // Has to come after the level-ups, which raise the damage as well. With 10 at each tested level,
  // the foe's 25 health is drained in the same steps.
  s.skill->_setDamage(10);
  // A maximum of 200 turns each percent into 2 health, and starting at 100 leaves room for the
  // heal: 1 percent ends at 102, 3 percent at 106.
  s.hero.hp = 200;
  s.hero.curHp = 100;
  ObjectPooler::instance->SpawnFromPool(SoulHarvesterSpawner::kPoolTag, {0, 8, 0}, eng::Identity());
  SoulHarvester& soul = *s.skill->bullets[0];
  s.h.Frames(1);
  EXPECT_EQ(soul.target, &foe.object().transform());
  // Drained 10 on the first tick, 10 more on the next; then 5 < 10 left: finished.
  s.h.Seconds(5);
  EXPECT_FALSE(foe.object().activeSelf()) << "finished";
  EXPECT_FALSE(soul.gameObject().activeSelf()) << "home";
  EXPECT_NEAR(s.hero.curHp, 100 + 2 * c.percent, 1e-3f);
}

// The heal rises at levels 4 and 9, so each case is the first level that has its value.
INSTANTIATE_TEST_SUITE_P(Levels, SoulHeal, ::testing::Values(HealCase{1, 1}, HealCase{4, 2}, HealCase{9, 3}));

// --- the shield --------------------------------------------------------------------------

TEST(ShieldSpawner, WhileTheShieldIsUpTheHeroLosesNoHealthAndTheDamageKeptOffIsCounted) {
  SkillHarness h;
  Player& hero = MakeHero(h);
  hero.hp = hero.curHp = 100;
  auto& s = h.Add<ShieldSpawner>(Entry("ShieldSpawner", 1, 0, 10, 1, 1, R"({"duration": 2})"));
  h.Choose(s);
  // The damage totals are static, so the exact 30 expected below needs them cleared first.
  SkillDamage::Reset();
  s.timer = -1;
  h.Frames(1);
  ASSERT_TRUE(s.shield->gameObject().activeSelf());
  EXPECT_TRUE(hero.blockDamage);
  hero._takeDamage(30);
  EXPECT_FLOAT_EQ(hero.curHp, 100);
  EXPECT_EQ(SkillDamage::Total(0), 30) << "counted toward the shield's tag";
  h.Seconds(1.9f);
  EXPECT_TRUE(hero.blockDamage);
  // Now 2.1 s after the shield rose, past its duration of 2. The cooldown of 10 s keeps a second
  // shield from going up before the next blow, which must cost health and leave the total at 30.
  h.Seconds(0.2f);
  EXPECT_FALSE(s.shield->gameObject().activeSelf()) << "down after its duration";
  EXPECT_FALSE(hero.blockDamage);
  hero._takeDamage(30);
  EXPECT_FLOAT_EQ(hero.curHp, 70);
  EXPECT_EQ(SkillDamage::Total(0), 30);
}

TEST(ShieldSpawner, SwitchingTheSkillOffAtARestartDropsTheShield) {
  SkillHarness h;
  Player& hero = MakeHero(h);
  // A duration of 5 s means the shield cannot run out by itself within this test; what drops it is
  // the skill object being switched off.
  auto& s = h.Add<ShieldSpawner>(Entry("ShieldSpawner", 1, 0, 10, 1, 1, R"({"duration": 5})"));
  h.Choose(s);
  s.timer = -1;
  h.Frames(1);
  ASSERT_TRUE(hero.blockDamage);
  h.skillObject.SetActive(false);
  EXPECT_FALSE(hero.blockDamage);
  // The pointer is static, so left set it would outlast this scene's shield.
  EXPECT_EQ(Shield::raised, nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

struct ClaimCase {
  // Written into the roster as the level of the soul skill; 0 stands for a skill the hero does not
  // hold, and then the dead enemy's claim stays in the list.
  int soulLevel;
  bool released;
};
inline void PrintTo(const ClaimCase& c, std::ostream* os) {
  *os << "soulLevel=" << c.soulLevel << " "
      << "released=" << (c.released ? "true" : "false");
}

class SoulClaim : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(SoulClaim, AnEnemyThatDiesLetsGoOfItsClaimWhileTheSoulSkillIsHeld) {
  const ClaimCase c = GetParam();
  SkillHarness h;
  auto& roster = h.managers.AddChild("Roster").AddComponent<SkillManager>();
  h.Frames(1);
  Foe foe = MakeFoe(h, {2, 0, 0}, 10);
  Foe other = MakeFoe(h, {4, 0, 0}, 10);
  // The dying foe's claim is put second, so the check of the front entry shows that its own claim
  // was removed and not simply the first.
  SoulHarvester::TargetList = {&other.object().transform(), &foe.object().transform()};
  roster.skillLevels[19] = c.soulLevel;
  foe.health->_takeDamage(50);
  ASSERT_FALSE(foe.object().activeSelf());
  const bool kept = std::find(SoulHarvester::TargetList.begin(), SoulHarvester::TargetList.end(),
                              &foe.object().transform()) != SoulHarvester::TargetList.end();
  EXPECT_EQ(kept, !c.released);
  EXPECT_EQ(SoulHarvester::TargetList.front(), &other.object().transform()) << "other claims stay";
  // The list is static and its transforms belong to this scene, so they must not be left for the
  // next test.
  SoulHarvester::TargetList.clear();
}

INSTANTIATE_TEST_SUITE_P(Levels, SoulClaim, ::testing::Values(ClaimCase{0, false}, ClaimCase{1, true}));

}  // namespace
}  // namespace game
