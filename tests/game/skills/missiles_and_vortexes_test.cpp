// The crowd-seeking missiles (lightning balls, chain bolts, blob balls,
// rock hail) and the vortexes (black holes, tornadoes), played in a chapter
// scene with its real enemies and the weapons as the families file places
// them on the hero: which enemies each hurts, how often, what it leaves
// behind, and each level table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "game/skills/BlackHoleSpawner.h"
#include "game/skills/BlobBallSpawner.h"
#include "game/skills/ChainLightningSpawner.h"
#include "game/skills/LightningBallSpawner.h"
#include "game/skills/RockHailSpawner.h"
#include "game/skills/SkillCommon.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/skills/TornadoSpawner.h"
#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Slack for positions and directions; the level tables are compared to within 1e-4 instead.
constexpr float kEps = 1e-3f;

// The red skill index of each family in the families file.
constexpr int32_t kLightningBall = 2, kChain = 3, kBlobBall = 5, kRockHail = 6, kBlackHole = 11, kTornado = 15;

// Each test gets a new scene, but damage scale and damage totals are static and survive from one
// test to the next. The constructor sets them back, so a test may change the scale without
// restoring it.
class MissileScene : public ::testing::Test {
 protected:
  MissileScene() {
    ProjectileSkill::damageScale = 1;
    SkillDamage::Reset();
  }

  // The weapon on the hero's child `index`, chosen as the level-up panel
  // does: its object activated, its pool created.
  template <class T>
  T& Take(int32_t index) {
    // T must be the class of the family at this index or a base of it, since the cast result is
    // used unchecked. Tests that treat all families alike ask for ProjectileSkill.
    ProjectileSkill* s = SkillManager::instance->RedSkill(index);
    EXPECT_NE(s, nullptr);
    s->gameObject().SetActive(true);
    s->CreatePool();
    return *dynamic_cast<T*>(s);
  }
  // A wave enemy at hero + offset that stands still and does not die.
  eng::GameObject& Standing(eng::Vec3 offset, float hp = 100000) {
    // With following and turning off, the enemy stays at its offset, so distances can be worked
    // out by hand. The large health lets it outlive the test while whole-number losses stay exact
    // in a float.
    eng::GameObject& e = s.Enemy(0, offset);
    auto& f = EnemyScene::Follow(e);
    f.isFollow = false;
    f.isRotate = false;
    auto& p = EnemyScene::Props(e);
    p.curHp = hp;
    return e;
  }
  // Health lost since Standing, so hp must be the value given there: 100000 down to 99985 reads
  // 15.
  static float Lost(eng::GameObject& e, float hp = 100000) { return hp - EnemyScene::Props(e).curHp; }
  eng::Vec3 Hero() { return s.heroPosition(); }
  template <class Bullet>
  static int Live(const std::vector<Bullet*>& bullets) {
    int n = 0;
    for (Bullet* b : bullets) n += b->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
  }

  EnemyScene s;
};

// --- the level tables --------------------------------------------------------------------

// What a level brings, after reaching it: the skill's numbers and the
// family's own value (ball radius, jump count, explosion or strike radius,
// tornado lifetime; -1 where the family has none).
struct Row {
  int32_t count;
  int32_t damage;
  float cooldown;
  float radius;
  float own;
};

// One family's expectations. rows[n - 1] holds level n, index finds the skill in the manager, and
// own reads the value for the last column from the live objects or from the family's static.
struct LevelTable {
  const char* name;
  int32_t index;
  float (*own)(ProjectileSkill&);
  Row rows[10];
};
inline void PrintTo(const LevelTable& c, std::ostream* os) {
  *os << c.name;
}

// Read from a pooled ball rather than from the skill, which shows that a level-up reaches balls
// that already exist. Gives -1 while there is no ball, so the pool has to be created first.
float BallRadius(ProjectileSkill& s) {
  auto& l = dynamic_cast<LightningBallSpawner&>(s);
  return l.bullets.empty() ? -1 : l.bullets[0]->effectRadius;
}
// The jump count is a static shared by all bolts, so the skill argument goes unused and is there
// only to fit the table's function pointer.
float Jumps(ProjectileSkill&) {
  return static_cast<float>(ChainLightning::jumpCount);
}
float Explosion(ProjectileSkill&) {
  return BlobBall::explosionRadius;
}
float Strike(ProjectileSkill&) {
  return RockHail::effectRadius;
}
// Uses the first pooled hole without checking for one, so it may be called only after CreatePool.
float HoleScale(ProjectileSkill& s) {
  return dynamic_cast<BlackHoleSpawner&>(s).bullets[0]->transform().localScale().x;
}
float TornadoLife(ProjectileSkill&) {
  return Tornado::existTime;
}

// Starting numbers from data/skill_families.json; each row is the game's
// level table applied to them.
const LevelTable kTables[] = {
    {"LightningBall",
     kLightningBall,
     &BallRadius,
     {{1, 15, 2.5f, 1, 1},
      {1, 30, 2.5f, 1, 1},
      {1, 30, 1.5f, 1.2f, 1.2f},
      {1, 45, 1.5f, 1.2f, 1.2f},
      {2, 45, 1.5f, 1.2f, 1.2f},
      {2, 45, 1.5f, 1.4f, 1.4f},
      {2, 60, 1.5f, 1.4f, 1.4f},
      {2, 60, 0.5f, 1.4f, 1.4f},
      {2, 80, 0.5f, 1.4f, 1.4f},
      {2, 100, 0.5f, 1.4f, 1.4f}}},
    {"ChainLightning",
     kChain,
     &Jumps,
     {{1, 12, 2.5f, 1, 3},
      {1, 24, 2, 1, 3},
      {1, 24, 2, 1, 4},
      {1, 44, 2, 1, 4},
      {1, 44, 2, 1, 5},
      {1, 64, 1.5f, 1, 5},
      {1, 64, 1.5f, 1, 6},
      {1, 94, 1.5f, 1, 7},
      {1, 129, 1, 1, 7},
      {1, 164, 1, 1, 9}}},
    {"BlobBall",
     kBlobBall,
     &Explosion,
     {{1, 15, 2.5f, 1, 1},
      {1, 30, 2.5f, 1, 1},
      {1, 30, 1.5f, 1, 1},
      {1, 45, 1.5f, 1.1f, 1.1f},
      {2, 45, 1.5f, 1.1f, 1.1f},
      {2, 60, 1.5f, 1.1f, 1.1f},
      {2, 60, 1, 1.1f, 1.1f},
      {3, 60, 1, 1.25f, 1.25f},
      {3, 75, 1, 1.25f, 1.25f},
      {4, 100, 1, 1.25f, 1.25f}}},
    {"RockHail",
     kRockHail,
     &Strike,
     {{3, 12, 3, 2, 2},
      {3, 12, 2, 2, 2},
      {3, 17, 2, 2.2f, 2.2f},
      {4, 17, 2, 2.2f, 2.2f},
      {4, 27, 1.5f, 2.2f, 2.2f},
      {4, 27, 1.5f, 2.4f, 2.4f},
      {4, 42, 1.5f, 2.4f, 2.4f},
      {4, 42, 1, 2.4f, 2.4f},
      {5, 57, 1, 2.4f, 2.4f},
      {5, 82, 1, 2.6f, 2.6f}}},
    {"BlackHole",
     kBlackHole,
     &HoleScale,
     {{1, 5, 6, 1, 1},
      {1, 6, 5, 1, 1},
      {1, 9, 5, 1, 1},
      {1, 9, 4.5f, 1.05f, 1.05f},
      {1, 14, 4.5f, 1.05f, 1.05f},
      {1, 22, 4.5f, 1.05f, 1.05f},
      {1, 30, 4, 1.05f, 1.05f},
      {1, 40, 4, 1.05f, 1.05f},
      {1, 40, 3.5f, 1.1f, 1.1f},
      {1, 60, 3.5f, 1.1f, 1.1f}}},
    {"Tornado",
     kTornado,
     &TornadoLife,
     {{1, 6, 5, 1, 3},
      {1, 16, 5, 1, 3},
      {1, 16, 4, 1, 3},
      {1, 36, 4, 1, 4},
      {2, 36, 3, 1, 4},
      {2, 56, 3, 1.05f, 4},
      {2, 56, 2, 1.05f, 4},
      {2, 76, 2, 1.05f, 5},
      {2, 76, 2, 1.15f, 5},
      {2, 96, 1, 1.15f, 5}}},
};

// TEST_P needs both a test class and a parameter source. MissileScene already derives from Test,
// so the parameter comes in through WithParamInterface; TestWithParam would bring in a second Test
// base.
class MissileLevels : public MissileScene, public ::testing::WithParamInterface<LevelTable> {};

TEST_P(MissileLevels, EachLevelBringsItsRowAndARestartTheFirstOneBack) {
  const LevelTable& t = GetParam();
  ProjectileSkill& skill = Take<ProjectileSkill>(t.index);
  for (int level = 1; level <= 10; ++level) {
    // Level 1 is the state just after choosing, so nine level-ups lead through the ten rows. They
    // go through the manager, the way a run raises a skill.
    if (level > 1) SkillManager::instance->LevelUpRedSkill(t.index);
    const Row& r = t.rows[level - 1];
    SCOPED_TRACE(level);
    EXPECT_EQ(skill.level, level);
    EXPECT_EQ(skill.count, r.count);
    EXPECT_EQ(skill.damage, r.damage);
    EXPECT_NEAR(skill.cooldown, r.cooldown, 1e-4f);
    EXPECT_NEAR(skill.radius, r.radius, 1e-4f);
    EXPECT_NEAR(t.own(skill), r.own, 1e-4f);
  }
  SkillManager::instance->Restart();
  EXPECT_EQ(skill.level, 1);
  EXPECT_EQ(skill.damage, t.rows[0].damage);
  EXPECT_NEAR(skill.cooldown, t.rows[0].cooldown, 1e-4f);
  // After the restart the skill is chosen again, object first and then pool, because values kept
  // in the pooled objects are read back here and have to have been prepared anew.
  skill.gameObject().SetActive(true);
  skill.CreatePool();
  EXPECT_NEAR(t.own(skill), t.rows[0].own, 1e-4f) << "the chain's 3 jumps, the strike radius 2, the lifetime 3...";
}

INSTANTIATE_TEST_SUITE_P(Families, MissileLevels, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissileScene, EveryDamageBonusIsScaledAndTheSharedDamageFollowsTheSkill) {
  // A dmg 15 bonus under a damage factor of 1.5 adds 22 (22.5 truncated).
  ProjectileSkill::damageScale = 1.5f;
  auto& balls = Take<LightningBallSpawner>(kLightningBall);
  SkillManager::instance->LevelUpRedSkill(kLightningBall);
  // The factor applies to the bonus alone: the starting 15 stays as it is and the sum is 37.
  EXPECT_EQ(balls.damage, 15 + 22);
  EXPECT_EQ(LightningBall::damage, balls.damage);
  // The passive damage skill and the hero's upgrades go through _setDamage.
  auto& tornado = Take<TornadoSpawner>(kTornado);
  // The factor of 1.5 is still in force, yet the 40 arrives as 40: a value set directly is not
  // scaled.
  tornado._setDamage(40);
  EXPECT_EQ(Tornado::damage, 40);
}

// --- lightning balls --------------------------------------------------------------------------

TEST_F(MissileScene, ALightningBallHurtsEveryEnemyOnItsLineOnceAndFliesOn) {
  std::vector<eng::GameObject*> row;
  // Three enemies in one direction outweigh the single one behind, so the crowd lies toward +x.
  // The small z offset keeps them close to one line of flight.
  for (float x : {3.0f, 5.0f, 7.0f}) row.push_back(&Standing({x, 0, 0.2f}));
  eng::GameObject& aside = Standing({0, 0, -6});  // a quarter with fewer enemies
  auto& skill = Take<LightningBallSpawner>(kLightningBall);
  s.f.Frames(2);
  skill.timer = -1;
  s.f.Frames(1);
  LightningBall& ball = *skill.bullets[0];
  ASSERT_TRUE(ball.gameObject().activeSelf());
  EXPECT_NEAR(ball.transform().position().y, 1, kEps) << "always at height 1";
  // A dot product above 0.99 allows about 8 degrees off +x, room for the slight offset of the row.
  EXPECT_GT(glm::dot(ball.transform().forward(), eng::Vec3{1, 0, 0}), 0.99f) << "toward the crowd";
  s.f.Frames(90);
  // The ball overlaps an enemy for several frames, but the loss has to be one hit of 15; three
  // enemies make the total of 45 below.
  for (eng::GameObject* e : row) EXPECT_FLOAT_EQ(Lost(*e), 15);
  EXPECT_FLOAT_EQ(Lost(aside), 0);
  EXPECT_TRUE(ball.gameObject().activeSelf()) << "it passes through";
  EXPECT_EQ(SkillDamage::Total(kLightningBall), 45);
  // It ends 20 units from the hero.
  s.f.Frames(150);
  EXPECT_FALSE(ball.gameObject().activeSelf());
}

TEST_F(MissileScene, EachLightningContactShowsASparkTurnedTowardTheEnemy) {
  eng::GameObject& e = Standing({4, 0, 0});
  auto& skill = Take<LightningBallSpawner>(kLightningBall);
  s.f.Frames(2);
  skill.timer = -1;
  // Stepping one frame at a time stops right when the spark appears, while its direction to the
  // enemy still means something. The cap of 120 frames turns a miss into a failed assertion
  // instead of an endless loop.
  int frames = 0;
  while (s.Active(LightningBall::kHitTag) == 0 && frames++ < 120) s.f.Frames(1);
  ASSERT_EQ(s.Active(LightningBall::kHitTag), 1);
  eng::GameObject* spark = s.ActiveCopies(LightningBall::kHitTag)[0];
  // The full vector is used, height included, because the ball flies above the enemy's ground
  // position and the spark has to tilt toward it.
  const eng::Vec3 to = e.transform().position() - spark->transform().position();
  EXPECT_GT(glm::dot(spark->transform().forward(), eng::Normalized(to)), 0.99f);
}

// --- chain bolts ----------------------------------------------------------------------------------

TEST_F(MissileScene, AChainBoltJumpsFromEnemyToEnemyAndEndsAtItsThirdContact) {
  // Four enemies in the bolt's reach; it may take three of them.
  std::vector<eng::GameObject*> group;
  for (eng::Vec3 p : {eng::Vec3{3, 0, 1}, eng::Vec3{5, 0, 3}, eng::Vec3{3, 0, 5}, eng::Vec3{5.5f, 0, 6}})
    group.push_back(&Standing(p));
  auto& skill = Take<ChainLightningSpawner>(kChain);
  s.f.Frames(2);
  skill.timer = 0;
  s.f.Frames(1);
  ChainLightning& bolt = *skill.bullets[0];
  ASSERT_TRUE(bolt.gameObject().activeSelf());
  EXPECT_EQ(bolt.curJumpCount, 3);
  // The cap of 180 frames, 3 s, ends the wait if the bolt does not run out of jumps.
  int frames = 0;
  while (bolt.gameObject().activeSelf() && frames++ < 180) s.f.Frames(1);
  EXPECT_FALSE(bolt.gameObject().activeSelf()) << "its jumps were used up";
  int hurt = 0;
  float total = 0;
  for (eng::GameObject* e : group) {
    // hurt counts enemies while total counts contacts. A path from A to B and back to A is allowed
    // and gives two enemies but three contacts, so the total is exact and the number of enemies is
    // only a lower bound.
    hurt += Lost(*e) > 0 ? 1 : 0;
    total += Lost(*e);
  }
  EXPECT_EQ(total, 3 * 12) << "three contacts, each by the enemy's own rule";
  EXPECT_GE(hurt, 2) << "it never turns straight back to the enemy it just left";
  EXPECT_EQ(SkillDamage::Total(kChain), 36);
}

TEST_F(MissileScene, AChainBoltNeverPicksTheEnemyItJustLeftAsItsNextTarget) {
  eng::GameObject& a = Standing({3, 0, 0});
  // With just two enemies on the field, a bolt that may not return to the one it left has a single
  // choice for its next target.
  eng::GameObject& b = Standing({3, 0, 4});
  auto& skill = Take<ChainLightningSpawner>(kChain);
  s.f.Frames(2);
  // The pool already exists when the levels are raised, so the bolt launched below shows that
  // earlier objects take the new jump count as well.
  SkillManager::instance->LevelUpRedSkill(kChain);
  SkillManager::instance->LevelUpRedSkill(kChain);  // level 3: one jump more
  skill.timer = 0;
  s.f.Frames(1);
  ChainLightning& bolt = *skill.bullets[0];
  EXPECT_EQ(bolt.curJumpCount, 4) << "a bolt's first flight already takes the bonus";
  eng::GameObject* firstTarget = bolt.curTarget;
  ASSERT_NE(firstTarget, nullptr);
  int frames = 0;
  while (bolt.prevTarget != firstTarget && frames++ < 120) s.f.Frames(1);
  ASSERT_EQ(bolt.prevTarget, firstTarget);
  // prevTarget is set at the contact; one more frame gives the bolt time to have its next target
  // chosen.
  s.f.Frames(1);
  ASSERT_NE(bolt.curTarget, nullptr);
  EXPECT_NE(bolt.curTarget, firstTarget);
  EXPECT_TRUE(bolt.curTarget == &a || bolt.curTarget == &b);
}

// --- blob balls --------------------------------------------------------------------------------

TEST_F(MissileScene, TheEnemyABlobBallTouchesLosesItsDamageTwiceItsNeighboursOnceTheFarOnesNothing) {
  // The ball flies along the diagonal toward the last enemy of the crowd's
  // quarter and meets `touched` first; `near` is off its path but within
  // the explosion radius of 1 (plus its own size) of where it bursts.
  eng::GameObject& near = Standing({3.5f, 0, 2.2f});
  eng::GameObject& far = Standing({6, 0, 8});
  // Added last on purpose: the ball aims at the last enemy of the crowd's quarter, and this one
  // stands on the diagonal. It is about 0.94 from near and 5.8 from far, so the burst can take in
  // the first but not the second.
  eng::GameObject& touched = Standing({3, 0, 3});
  auto& skill = Take<BlobBallSpawner>(kBlobBall);
  s.f.Frames(2);
  skill.timer = 0;
  s.f.Frames(1);
  BlobBall& ball = *skill.bullets[0];
  ASSERT_TRUE(ball.gameObject().activeSelf());
  const eng::Vec3 start = ball.transform().position() - Hero();
  EXPECT_NEAR(start.y, 0.5f, kEps);
  // The ball starts 1 unit out and has already moved for one frame at 5 units a second, which
  // makes about 1.083.
  EXPECT_NEAR(std::hypot(start.x, start.z), 1 + 5.0f / 60, kEps) << "a unit toward the crowd, and its first step";
  int frames = 0;
  while (ball.gameObject().activeSelf() && frames++ < 180) s.f.Frames(1);
  EXPECT_FALSE(ball.gameObject().activeSelf()) << "it ends at the first enemy";
  // The touched enemy pays 15 for the contact and 15 for the burst, its neighbour the burst alone.
  // The recorded total is therefore 30 + 15 = 45.
  EXPECT_FLOAT_EQ(Lost(touched), 30);
  EXPECT_FLOAT_EQ(Lost(near), 15);
  EXPECT_FLOAT_EQ(Lost(far), 0);
  EXPECT_EQ(s.Active(BlobBall::kExplodeTag), 1) << "one burst left where it hit";
  EXPECT_EQ(SkillDamage::Total(kBlobBall), 45);
}

TEST_F(MissileScene, WithNoEnemyBlobBallsDriftOffDiagonallyAndLightningBallsStartAtTheHero) {
  auto& blobs = Take<BlobBallSpawner>(kBlobBall);
  auto& balls = Take<LightningBallSpawner>(kLightningBall);
  blobs.timer = 0;
  balls.timer = -1;
  s.f.Frames(1);
  const eng::Vec3 blob = blobs.bullets[0]->transform().position() - Hero();
  // Without an enemy there is no crowd to aim at, and the direction falls back to the diagonal, so
  // x and z must match.
  EXPECT_NEAR(blob.x, blob.z, kEps) << "along (1, 0, 1)";
  EXPECT_NEAR(std::hypot(blob.x, blob.z), 1 + 5.0f / 60, kEps);
  const eng::Vec3 ball = balls.bullets[0]->transform().position() - Hero();
  // The wide slack of 0.2 leaves room for the first step the ball has taken since it started at
  // the hero.
  EXPECT_NEAR(std::hypot(ball.x, ball.z), 0, 0.2f);
  s.f.Frames(30);
  const eng::Vec3 later = blobs.bullets[0]->transform().position() - Hero();
  // Thirty frames at 5 units a second add 2.5 units, well over the 1 asked for.
  EXPECT_GT(std::hypot(later.x, later.z), std::hypot(blob.x, blob.z) + 1) << "away from the hero";
}

// --- rock hail ------------------------------------------------------------------------------------

TEST_F(MissileScene, ARockVolleyStrikesDistinctPointsOnTheLineThroughTheHeroTowardTheCrowd) {
  Standing({9, 0, 0.5f});
  Standing({10, 0, 1.5f});
  // The first count is below the number of strike points and the second above it, which covers
  // both a volley that leaves points free and one that runs out of them.
  for (int32_t count : {3, 8}) {
    SCOPED_TRACE(count);
    auto& skill = Take<RockHailSpawner>(kRockHail);
    s.f.Frames(60);  // rocks of an earlier volley are gone
    skill.count = count;
    skill.timeBetween = 0.05f;  // the whole volley on the field at once
    skill.timer = 0;
    // 24 frames are 0.4 s, time for eight rocks 0.05 s apart, so even the larger volley has been
    // sent in full.
    s.f.Frames(24);
    std::set<int> offsets;
    // The enemies stand still, so the direction worked out here is the one the volley used.
    const eng::Vec3 d = skills::CrowdDirection();
    for (eng::GameObject* rock : s.ActiveCopies(RockHailSpawner::kPoolTag)) {
      const eng::Vec3 v = rock->transform().position() - Hero();
      // Splits the rock's offset into a length o along d and a remainder that must vanish. With d
      // = (0.6, 0, 0.8), an offset of (2.4, 0, 3.2) gives o = 4 and no remainder.
      const float o = glm::dot(v, d);
      EXPECT_NEAR(eng::Magnitude(v - d * o), 0, kEps) << "on the line along d";
      // Rounding absorbs float error, and the set merges equal points. Two rocks on one point
      // would make it smaller than the count checked below.
      offsets.insert(static_cast<int>(std::lround(o)));
    }
    EXPECT_EQ(static_cast<int>(offsets.size()), std::min(count, 6)) << "each point once, six at most";
    // The points lie 2, 4 and 6 units to either side of the hero; 0, the hero's own place, is not
    // one of them.
    for (int o : offsets) EXPECT_TRUE(o == -6 || o == -4 || o == -2 || o == 2 || o == 4 || o == 6) << o;
  }
}

TEST_F(MissileScene, ARockHurtsEveryEnemyWithinItsStrikeRadiusAtOnce) {
  // With all six points struck, an enemy on the line two units ahead is
  // within 2 of the strikes at 2 and 4; one 3.5 units off the line is not.
  eng::GameObject& onLine = Standing({2, 0, 0.02f});
  eng::GameObject& offLine = Standing({3, 0, 3.5f});
  Standing({9, 0, 0.01f});
  auto& skill = Take<RockHailSpawner>(kRockHail);
  s.f.Frames(2);
  // Six rocks use up all six points, so the strikes at 2 and 4 come whatever order the points are
  // picked in.
  skill.count = 6;
  skill.timer = 0;
  s.f.Frames(60);
  EXPECT_GE(Lost(onLine), 12);
  // The enemy is exactly 2 from the strike at 4, right on the edge of the radius, so the number of
  // hits is left open. The loss only has to be whole hits of 12, with at least one.
  EXPECT_EQ(static_cast<int>(Lost(onLine)) % 12, 0);
  // The nearest strike points are about 3.6 away from this enemy, beyond the radius of 2.
  EXPECT_FLOAT_EQ(Lost(offLine), 0);
  EXPECT_GT(SkillDamage::Total(kRockHail), 0);
}

// --- black holes ----------------------------------------------------------------------------------

TEST_F(MissileScene, ABlackHoleCapturesTheEnemiesItMeetsHurtsThemWhileTheyHangAndFlingsThemAtItsEnd) {
  eng::GameObject& e = Standing({2.5f, 0, 0.3f});
  auto& skill = Take<BlackHoleSpawner>(kBlackHole);
  s.f.Frames(2);
  skill.timer = 0;
  s.f.Frames(1);
  // The volley is a single hole, taken from the front of the pool. It is followed from launch
  // through capture to its end, and the checks below depend on that order.
  BlackHole& hole = *skill.bullets[0];
  ASSERT_TRUE(hole.gameObject().activeSelf());
  EXPECT_NEAR(hole.transform().position().y, 1.5f, kEps);
  EXPECT_EQ(hole.center, &hole.transform().GetChild(1)) << "captives hang under child 1";
  int frames = 0;
  while (hole.CaptiveCount() == 0 && frames++ < 120) s.f.Frames(1);
  ASSERT_EQ(hole.CaptiveCount(), 1);
  EXPECT_EQ(e.transform().parent(), hole.center);
  // While captive the body is kinematic and the enemy hangs from the hole's centre, so it is
  // carried along by its parent. The release further down has to undo both.
  EXPECT_TRUE(EnemyScene::Follow(e).rb->isKinematic);
  s.f.Frames(60);
  EXPECT_GE(Lost(e), 5 * 1) << "lingering damage while it hangs";
  // What the tally has for this skill must equal what the one enemy lost, so no tick is counted
  // twice or missed.
  EXPECT_EQ(SkillDamage::Total(kBlackHole), static_cast<int64_t>(Lost(e)));
  // The end: released, free again and flung.
  frames = 0;
  while (hole.gameObject().activeSelf() && frames++ < 400) s.f.Frames(1);
  ASSERT_FALSE(hole.gameObject().activeSelf());
  EnemyFollow& f = EnemyScene::Follow(e);
  // On release the enemy moves up to the hole's own parent. Left under the centre, it would be
  // switched off together with the hole.
  EXPECT_EQ(e.transform().parent(), hole.transform().parent());
  // True again means the enemy is free to be captured by a later hole.
  EXPECT_TRUE(f.canRotateAroundBlackHole);
  EXPECT_FALSE(f.rb->isKinematic);
  EXPECT_FALSE(f.enemyCollider->isTrigger);
  EXPECT_NEAR(e.transform().position().y, Hero().y, kEps) << "back on the ground, not hanging in the air";
  s.f.Frames(2);
  // Only x and z are measured, so a purely upward throw would not pass.
  EXPECT_GT(std::hypot(f.rb->velocity.x, f.rb->velocity.z), 0.5f) << "flung sideways";
}

TEST_F(MissileScene, TheFlingIsSidewaysToTheCentreScaledByItsHeightAndStraightUpFromAGroundCentre) {
  // The centre's height multiplies both sideways parts. At height 0 they vanish, (0, 5, 0)
  // remains, and normalising gives straight up.
  EXPECT_NEAR(eng::Distance(skills::FlingDirection({3, 0, 3}, {1, 0, 2}), {0, 1, 0}), 0, kEps);
  // Centre (0, 2, 0) and enemy (1, 0, 0) give (2 * 0, 5, -2 * (0 - 1)) = (0, 5, 2) before
  // normalising. The ratio z / y = 2 / 5 is unaffected by the length, so it can be checked on the
  // unit vector.
  const eng::Vec3 f = skills::FlingDirection({0, 2, 0}, {1, 0, 0});
  EXPECT_NEAR(f.x, 0, kEps);
  EXPECT_NEAR(eng::Magnitude(f), 1, kEps);
  EXPECT_NEAR(f.z / f.y, 2.0f / 5.0f, kEps) << "(c.y (c.z - e.z), 5, -c.y (c.x - e.x))";
}

TEST_F(MissileScene, AnEnemyStillHangingUnderAReusedBlackHoleIsSentBackNearTheHeroAndFreed) {
  eng::GameObject& e = Standing({2.5f, 0, 0.3f});
  auto& skill = Take<BlackHoleSpawner>(kBlackHole);
  // The hole is still parked in the pool here; the capture is started on it by hand while it is
  // inactive.
  BlackHole& hole = *skill.bullets[0];
  EnemyFollow& f = EnemyScene::Follow(e);
  // A capture that completes after the hole has ended.
  f.RotateByBlackHole(hole.center, hole.transform().position());
  s.f.Frames(30);
  ASSERT_EQ(e.transform().parent(), hole.center);
  // Activation is what a reuse from the pool amounts to. It has to clear out leftover captives, or
  // the enemy would be carried off by a hole that did not catch it.
  hole.gameObject().SetActive(true);
  EXPECT_NE(e.transform().parent(), hole.center);
  EXPECT_TRUE(f.canRotateAroundBlackHole);
  // The freed enemy is put back in the ring where the spawner places enemies, so its distance from
  // the hero must lie between the spawner's two radii.
  const float r = eng::Distance(e.transform().position(), Hero());
  EXPECT_GE(r, s.spawner().minRadius - kEps);
  EXPECT_LE(r, s.spawner().maxRadius + kEps);
}

// --- tornadoes ----------------------------------------------------------------------------------

TEST_F(MissileScene, ATornadoOfScaleTwoPullsTheEnemiesWithinThreeUnitsAndHurtsThoseInIt) {
  auto& skill = Take<TornadoSpawner>(kTornado);
  // The radius is set after the pool was made, so the existing tornado must take over the new
  // reach.
  skill._setRadius(2);
  Tornado& t = *skill.bullets[0];
  EXPECT_FLOAT_EQ(t.pushRadius, 3);
  EXPECT_FLOAT_EQ(t.pullRadius, 3);
  // Placed by hand, standing still, with one enemy inside its reach and one beyond.
  t.moveSpeed = 0;
  t.gameObject().SetActive(true);
  t.transform().SetPosition(Hero() + eng::Vec3{6, 1.5f, 0});
  // The tornado stands at x = 6, so this enemy is 2.5 from it and within the reach of 3, while the
  // next is 3.8 away and outside.
  eng::GameObject& inside = Standing({8.5f, 0, 0});
  eng::GameObject& beyond = Standing({9.8f, 0, 0});
  s.f.Frames(2);
  s.f.Frames(20);
  // The enemy stands on the +x side of the centre, so a pull shows as a negative x velocity.
  EXPECT_LT(EnemyScene::Follow(inside).rb->velocity.x, -0.05f) << "pulled toward the centre";
  EXPECT_FLOAT_EQ(EnemyScene::Follow(beyond).rb->velocity.x, 0);
  s.f.Frames(40);
  EXPECT_GT(Lost(inside), 0);
  // The total matches the loss of the inner enemy alone, so the one beyond added nothing to it.
  EXPECT_EQ(SkillDamage::Total(kTornado), static_cast<int64_t>(Lost(inside)));
}

TEST_F(MissileScene, ATornadoLivesThreeSecondsAtLevelOneDriftingAwayFromTheHero) {
  Standing({3, 0, 0.5f});
  auto& skill = Take<TornadoSpawner>(kTornado);
  s.f.Frames(2);
  skill.timer = 0;
  s.f.Frames(1);
  Tornado& t = *skill.bullets[0];
  ASSERT_TRUE(t.gameObject().activeSelf());
  const eng::Vec3 start = t.transform().position() - Hero();
  EXPECT_NEAR(start.y, 1.5f, kEps);
  // At level one the radius is 1, and one frame at 2 units a second adds 1/30, so the distance is
  // about 1.033.
  EXPECT_NEAR(std::hypot(start.x, start.z), skill.radius + 2.0f / 60, kEps)
      << "radius toward the crowd, and a first step";
  s.f.Frames(60);
  EXPECT_GT(std::hypot(t.transform().position().x - Hero().x, t.transform().position().z - Hero().z),
            std::hypot(start.x, start.z) + 1);
  s.f.Frames(115);  // 2.95 s in all
  EXPECT_TRUE(t.gameObject().activeSelf());
  // These frames carry the tornado's age past 3 s: 184 frames since launch are about 3.07 s, while
  // the check before stood just short of the limit.
  s.f.Frames(8);
  EXPECT_FALSE(t.gameObject().activeSelf());
}

// --- all six ------------------------------------------------------------------------------------

TEST_F(MissileScene, UnderAPanelNoFamilyFiresAndNoProjectileMoves) {
  Standing({4, 0, 1});
  for (int32_t index : {kLightningBall, kChain, kBlobBall, kRockHail, kBlackHole, kTornado}) {
    ProjectileSkill& skill = Take<ProjectileSkill>(index);
    // The short cooldown keeps volleys coming, so that projectiles are in flight when time is
    // stopped.
    skill.cooldown = 0.5f;  // after its first volley
  }
  s.f.Frames(400);  // every family has fired, the black hole last at 6 s
  std::vector<eng::Vec3> before;
  std::vector<eng::GameObject*> live;
  for (const char* tag : {"LightningBall", "ChainLightning", "BlobBall", "BlackHole", "Tornado"})
    for (eng::GameObject* g : s.ActiveCopies(tag)) {
      live.push_back(g);
      before.push_back(g->transform().position());
    }
  ASSERT_FALSE(live.empty());
  // A time scale of 0 is how the game stands still under a panel. Frames keep running, so the code
  // is still called 120 times and must neither move nor end what is in the air.
  eng::Time::SetTimeScale(0);
  s.f.Frames(120);
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_TRUE(live[i]->activeSelf());
    EXPECT_LT(eng::Distance(live[i]->transform().position(), before[i]), kEps) << live[i]->name();
  }
  // The scale is global; left at 0 it would freeze the tests that run after this one.
  eng::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace game
