// The four ring-bullet weapons: where their projectiles start and face,
// how they fly, what ends them, and their level tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/effects.h"

#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/NearestBulletSpawn.h"
#include "game/skills/SnakeBulletSpawner.h"
#include "game/skills/StaticDirectionSpawner.h"
#include "tests/game/skills/skill_harness.h"

namespace game {
namespace {

using testing::Entry;
using testing::SkillHarness;

// Tolerance for positions and directions built from float sines and cosines, which rarely match
// exactly. Checks that need another margin pass their own, such as 0.05 for an orb after a second
// of turning.
constexpr float kEps = 1e-3f;

// Compares axis by axis, so a failure shows which component is off. The failure is reported at a
// line in here, which is why callers that loop set a SCOPED_TRACE with the index first.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

int ActiveCount(const std::vector<eng::GameObject*>& objects) {
  int n = 0;
  for (auto* g : objects) n += g->activeInHierarchy() ? 1 : 0;
  return n;
}

// Takes a snapshot of pointers it does not own. The volley test takes it once and reads the active
// flags again later, which works because the spawner's list already holds the bullets that have
// yet to be fired.
template <class Bullet>
std::vector<eng::GameObject*> Objects(const std::vector<Bullet*>& bullets) {
  std::vector<eng::GameObject*> out;
  for (Bullet* b : bullets) out.push_back(&b->gameObject());
  return out;
}

// --- nearest-enemy bullets ------------------------------------------------------------

TEST(NearestBulletSpawn, AVolleyOfThreeStartsAtZeroOneTwentyAndTwoFortyDegreesOneEveryPause) {
  // Speed 0 leaves each bullet on its starting point, so the positions can still be checked after
  // the whole volley. The cooldown of 100 keeps a second volley out of the test.
  SkillHarness h;
  auto& s = h.Add<NearestBulletSpawn>(
      Entry("NearestBulletSpawn", 3, 10, 100, 1, 6, R"({"timeBetween": 0.25, "speed": 0, "range": 10})"));
  h.Choose(s);
  // A timer of 0 makes the next volley due on the following frame. The other shooting tests use
  // the same step instead of waiting out the cooldown.
  s.timer = 0;
  h.Frames(1);
  auto objects = Objects(s.bullets);
  EXPECT_EQ(ActiveCount(objects), 1) << "the first bullet at once";
  // With a pause of 0.25 s the bullets are due at about 0, 0.25 and 0.5 s. The checks fall near
  // 0.15, 0.3 and 0.6 s, clear of those moments.
  h.Seconds(0.15f);
  EXPECT_EQ(ActiveCount(objects), 1);
  h.Seconds(0.15f);
  EXPECT_EQ(ActiveCount(objects), 2) << "the second one a pause later";
  h.Seconds(0.3f);
  // Fatal on purpose, as the loop below indexes three entries.
  ASSERT_EQ(ActiveCount(objects), 3);
  for (int i = 0; i < 3; ++i) {
    // Bullet i sits at i times 120 degrees in the x-z plane. For i = 1 the ring direction is
    // (-0.5, 0, 0.866), so the bullet starts at (-0.25, 0.8, 0.433).
    const float a = eng::kDeg2Rad * 120.0f * static_cast<float>(i);
    const eng::Vec3 ring{std::cos(a), 0, std::sin(a)};
    SCOPED_TRACE(i);
    ExpectNear(objects[static_cast<size_t>(i)]->transform().position(), ring * 0.5f + eng::Vec3{0, 0.8f, 0});
    // Without an enemy in range each bullet faces outward along its ring direction.
    ExpectNear(objects[static_cast<size_t>(i)]->transform().forward(), ring);
  }
}

struct TieCase {
  const char* name;
  bool northFirst;  // which of the two equally far enemies was made first
};
// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. It puts the case name in the test output in place of raw bytes.
inline void PrintTo(const TieCase& c, std::ostream* os) {
  *os << c.name;
}

class NearestBulletTie : public ::testing::TestWithParam<TieCase> {};

TEST_P(NearestBulletTie, OfTwoEnemiesAtTheSameDistanceTheOneTheQueryReturnsFirstIsTheTarget) {
  SkillHarness h;
  // Both are 6 units from the hero, but the bullet starts at x = 0.5 and is therefore closer to
  // the east one. Picking north when it was made first shows that distance is measured from the
  // hero, not from the bullet.
  const eng::Vec3 north{0, 0, 6}, east{6, 0, 0};
  testing::TestEnemy& first = h.Enemy(GetParam().northFirst ? north : east);
  h.Enemy(GetParam().northFirst ? east : north);
  auto& s = h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 1, 10, 100, 1, 4, R"({"speed": 0, "range": 10})"));
  h.Frames(2);  // one physics step, so the query sees the enemies
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  NearestBullet& b = *s.bullets[0];
  // Checked before the pointer, so that a search that found nothing stops here with a clear
  // message.
  ASSERT_TRUE(b.hasTarget);
  EXPECT_EQ(b.nearestEnemy, &first.gameObject());
  const eng::Vec3 p = b.transform().position();
  const eng::Vec3 target = first.transform().position();
  // The bullet flies level, so the height difference is dropped before normalizing. For the north
  // enemy the offset (-0.5, 0, 6) gives a facing of about (-0.083, 0, 0.997).
  ExpectNear(b.transform().forward(), eng::Normalized(eng::Vec3{target.x - p.x, 0, target.z - p.z}));
}

// The lambda turns the case name into the end of the test name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ties, NearestBulletTie,
                         ::testing::Values(TieCase{"NorthMadeFirst", true}, TieCase{"EastMadeFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Position and collider offset are kept apart so that a case can make them disagree: the query
// meets colliders, while the winner is decided by position.
struct SearchEnemy {
  eng::Vec3 position;
  float radius;
  eng::Vec3 center;  // the collider's offset
};

struct SearchCase {
  const char* name;
  std::vector<SearchEnemy> enemies;
  // Nearest by position, not by collider. It relies on the test making the enemies in the listed
  // order.
  size_t nearest;  // index in `enemies`
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class NearestBulletSearch : public ::testing::TestWithParam<SearchCase> {};

// In the first case, enemy 0 stands 1.5 away and its collider reaches into the 2-unit circle.
// Enemy 1 stands 1.2 away, but its collider, centered at 2.2 with radius 0.1, only comes in to
// 2.1. A search that settled for its first find would return enemy 0, yet the expected index is 1.
TEST_P(NearestBulletSearch, TheTargetIsTheEnemyWhosePositionIsNearestTheHeroWithinTheRange) {
  SkillHarness h;
  std::vector<eng::GameObject*> made;
  for (const SearchEnemy& e : GetParam().enemies) {
    eng::GameObject& g = h.Enemy(e.position, e.radius).gameObject();
    // The offset is set before any frame runs, so the physics step below already places the
    // collider where the case wants it.
    g.GetComponent<eng::SphereCollider>()->center = e.center;
    made.push_back(&g);
  }
  auto& s = h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 1, 10, 100, 1, 4, R"({"speed": 0, "range": 12})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  ASSERT_TRUE(s.bullets[0]->hasTarget);
  EXPECT_EQ(s.bullets[0]->nearestEnemy, made[GetParam().nearest]);
}

// The search looks within 2, 4 and 8 units before the whole range; an
// enemy it has not met yet may still be nearer than one it has.
INSTANTIATE_TEST_SUITE_P(Circles, NearestBulletSearch,
                         ::testing::Values(
                             // Its collider sits 2.2 away (past the first circle), its position 1.2.
                             SearchCase{"ACloserEnemyWhoseColliderLiesOutsideTheFirstCircle",
                                        {{{1.5f, 0, 0}, 0.5f, {0, 0.5f, 0}}, {{0, 0, 1.2f}, 0.1f, {0, 0, 1}}},
                                        1},
                             SearchCase{"TheNearestOfACrowdBeyondTheFirstCircles",
                                        {{{0, 0, -9}, 0.5f, {0, 0.5f, 0}},
                                         {{5, 0, 0}, 0.5f, {0, 0.5f, 0}},
                                         {{-3.5f, 0, 0}, 0.5f, {0, 0.5f, 0}}},
                                        2},
                             SearchCase{"OnlyOneEnemyNearTheEdgeOfTheRange", {{{0, 0, 11}, 0.5f, {0, 0.5f, 0}}}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both enemies lie within the range of 12, so the one at 8 units is spared because of its
// distance, not because the search missed it. At speed 12, one second is ample time to cover the 5
// units to the nearer one.
TEST(NearestBulletSpawn, EachBulletTurnsTowardTheNearestEnemyAndStopsInIt) {
  SkillHarness h;
  testing::TestEnemy& far = h.Enemy({-8, 0, 0});
  testing::TestEnemy& near = h.Enemy({0, 0, -5});
  auto& s = h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 1, 33, 100, 1, 4, R"({"speed": 12, "range": 12})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = 0;
  h.Seconds(1.0f);
  ASSERT_EQ(near.hits.size(), 1u);
  EXPECT_EQ(near.hits[0].tag, "NearestBullet");
  EXPECT_EQ(near.hits[0].damage, 33);
  EXPECT_TRUE(far.hits.empty());
  EXPECT_FALSE(s.bullets[0]->gameObject().activeSelf()) << "the bullet ends in the first enemy it touches";
}

// The limit is separate from the search range, which is only 5 here. From the half-unit ring at
// speed 10, the bullet is about 18.5 units out after 1.8 s and about 22.5 after another 0.4 s, so
// the two checks stand on either side of 20.
TEST(NearestBulletSpawn, ABulletThatFindsNothingVanishesTwentyUnitsFromTheHero) {
  SkillHarness h;
  auto& s = h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 1, 10, 100, 1, 4, R"({"speed": 10, "range": 5})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  eng::GameObject& bullet = s.bullets[0]->gameObject();
  h.Seconds(1.8f);
  EXPECT_TRUE(bullet.activeSelf()) << "still within 20 units";
  h.Seconds(0.4f);
  EXPECT_FALSE(bullet.activeSelf());
}

// --- piercing fan -----------------------------------------------------------------------

TEST(StaticDirectionSpawner, ABulletWithJumpCountFourPassesThroughThreeEnemiesAndStopsInTheFourth) {
  SkillHarness h;
  std::vector<testing::TestEnemy*> row;
  // Enemies stand at x = 2.5, 4.5, 6.5, 8.5 and 10.5. With radius 0.4 their colliders leave gaps,
  // so the bullet meets them one at a time.
  for (int i = 0; i < 5; ++i) row.push_back(&h.Enemy({2.5f + 2.0f * static_cast<float>(i), 0, 0}, 0.4f));
  auto& s = h.Add<StaticDirectionSpawner>(
      Entry("StaticDirectionSpawner", 1, 10, 100, 1, 4, R"({"timeBetWeen": 0.05, "speed": 8})"));
  h.Choose(s);
  s._levelUp();  // level 2: a shorter cooldown
  s._levelUp();  // level 3: damage and two more enemies per bullet
  // The value is static, shared by all the fan's bullets, and the hit counts below depend on it,
  // so a wrong value ends the test here.
  ASSERT_EQ(StaticDirectionBullet::jumpCount, 4);
  s.count = 1;  // one bullet, flying along +x
  s.timer = 0;
  // Two seconds at speed 8 cover 16 units, more than the 10.5 to the fifth enemy. Its zero hits
  // therefore mean that the bullet ended, not that time ran out.
  h.Seconds(2.0f);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row[static_cast<size_t>(i)]->hits.size(), i < 4 ? 1u : 0u);
  }
  EXPECT_EQ(row[0]->hits[0].damage, 20) << "10 plus the level-3 bonus";
  EXPECT_FALSE(s.bullets[0]->gameObject().activeSelf());
}

TEST(StaticDirectionSpawner, TheFanSpreadsEvenlyOutwardFromAHalfUnitRing) {
  SkillHarness h;
  auto& s = h.Add<StaticDirectionSpawner>(
      Entry("StaticDirectionSpawner", 4, 10, 100, 1, 8, R"({"timeBetWeen": 0, "speed": 0})"));
  h.Choose(s);
  s.timer = 0;
  // Two frames more than there are bullets, which is enough even if a pause of 0 still spends one
  // frame on each.
  h.Frames(6);
  for (int i = 0; i < 4; ++i) {
    // Four bullets share the circle in steps of 90 degrees, so they start at +x, +z, -x and -z in
    // list order.
    const float a = eng::kPi / 2 * static_cast<float>(i);
    const eng::Vec3 ring{std::cos(a), 0, std::sin(a)};
    SCOPED_TRACE(i);
    eng::Transform& t = s.bullets[static_cast<size_t>(i)]->transform();
    ExpectNear(t.position(), ring * 0.5f + eng::Vec3{0, 0.5f, 0});
    ExpectNear(t.forward(), ring);
  }
}

// --- muzzle sparks ------------------------------------------------------------------------

// Every shot of the three shooting families shows its spark where the
// bullet starts, not where the pooled copy was before.
template <class Spawner>
void ExpectSparkAtEachShot(const std::string& family, const char* settings) {
  SkillHarness h;
  auto& s = h.Add<Spawner>(Entry(family, 1, 10, 0.5f, 1, 4, settings));
  h.Choose(s);
  for (int shot = 0; shot < 3; ++shot) {
    SCOPED_TRACE(shot);
    // The hero moves 5 units along x before each shot. Speed 0 leaves older bullets behind at the
    // earlier spots, so only a bullet started here can be within 2 units of the hero.
    h.hero.transform().SetPosition({5.0f * static_cast<float>(shot + 1), 0, 0});
    s.timer = 0;
    h.Frames(2);
    // The copy the pool handed out for this shot: the one by the hero.
    auto* bullet = s.bullets[0];
    // Earlier bullets may still be active, as a snake outlives the 0.6 s between shots, so being
    // active is not enough to identify the new one. If no bullet matches, the first in the list
    // stays selected and the checks below judge that one.
    for (auto* b : s.bullets)
      if (b->gameObject().activeSelf() && eng::Distance(b->transform().position(), h.hero.transform().position()) < 2)
        bullet = b;
    // A failed ASSERT leaves only this helper, not the test that called it, so the remaining
    // families are still tried.
    ASSERT_TRUE(bullet->gameObject().activeSelf());
    ASSERT_NE(bullet->effect, nullptr);
    ASSERT_TRUE(bullet->effect->isPlaying()) << "the spark shows";
    // A spark left at the previous shot's spot would be about 5 units off, far beyond the half
    // unit allowed.
    const eng::Vec3 start = bullet->effect->particles()[0].position;
    EXPECT_LT(eng::Distance(start, bullet->transform().position()), 0.5f) << "at the muzzle";
    h.Seconds(0.6f);
  }
}

TEST(MuzzleSpark, EachShotOfTheThreeShootingFamiliesShowsItsSparkAtTheMuzzle) {
  {
    // Each family has its own block so that its trace label ends with it and does not show up in
    // the failures of the next one.
    SCOPED_TRACE("nearest");
    ExpectSparkAtEachShot<NearestBulletSpawn>("NearestBulletSpawn", R"({"speed": 0, "range": 10})");
  }
  {
    SCOPED_TRACE("fan");
    ExpectSparkAtEachShot<StaticDirectionSpawner>("StaticDirectionSpawner", R"({"speed": 0})");
  }
  {
    SCOPED_TRACE("snake");
    ExpectSparkAtEachShot<SnakeBulletSpawner>("SnakeBulletSpawner", R"({"speed": 0})");
  }
}

// --- snakes -------------------------------------------------------------------------------

struct SnakeCase {
  int count;
  int yawStep;
};
inline void PrintTo(const SnakeCase& c, std::ostream* os) {
  *os << "count=" << c.count << " "
      << "yawStep=" << c.yawStep;
}

class SnakeStart : public ::testing::TestWithParam<SnakeCase> {};

// Positions use the exact share of the circle and yaws the truncated one, so the two drift apart
// when the count does not divide 360. For 7 snakes the last one sits at about 308.57 degrees but
// has yaw 270 - 306 = -36, which is 324. An exact step would give about 321.43, well outside the
// 0.01 tolerance.
TEST_P(SnakeStart, SnakesStartOnTheUnitRingWithYawsStepping270DownByTheIntegerShare) {
  const auto [count, step] = GetParam();
  SkillHarness h;
  auto& s = h.Add<SnakeBulletSpawner>(
      Entry("SnakeBulletSpawner", count, 10, 100, 1, 10, R"({"timeBetween": 0, "speed": 0})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(count + 2);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const float a = 2 * eng::kPi / static_cast<float>(count) * static_cast<float>(i);
    eng::Transform& t = s.bullets[static_cast<size_t>(i)]->transform();
    ASSERT_TRUE(t.gameObject().activeSelf());
    ExpectNear(t.position(), {std::cos(a), 0.3f, std::sin(a)});
    // std::fmod keeps the sign of its first argument, so 720 is added to keep it positive: 270 -
    // 306 + 720 = 684, which folds to 324.
    const float yaw = std::fmod(270.0f - static_cast<float>(step * i) + 720.0f, 360.0f);
    EXPECT_NEAR(std::fmod(t.eulerAngles().y + 360.0f, 360.0f), yaw, 0.01f);
  }
}

// One count that divides 360 evenly and one that does not.
INSTANTIATE_TEST_SUITE_P(Counts, SnakeStart, ::testing::Values(SnakeCase{4, 90}, SnakeCase{7, 51}));

TEST(SnakeBulletSpawner, FourSnakesStartAtTheFourSidesFacingTheHero) {
  SkillHarness h;
  auto& s =
      h.Add<SnakeBulletSpawner>(Entry("SnakeBulletSpawner", 4, 10, 100, 1, 8, R"({"timeBetween": 0, "speed": 0})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(6);
  // Yaw 0 faces +z and yaw 90 faces +x, so 270 faces -x, which from the first start at +x points
  // back at the hero.
  const eng::Vec3 starts[4] = {{1, 0.3f, 0}, {0, 0.3f, 1}, {-1, 0.3f, 0}, {0, 0.3f, -1}};
  for (int i = 0; i < 4; ++i) {
    eng::Transform& t = s.bullets[static_cast<size_t>(i)]->transform();
    ExpectNear(t.position(), starts[i]);
    SCOPED_TRACE("yaws 270, 180, 90 and 0 point at the hero");
    // Only x and z are negated, since the snakes face level although they start 0.3 above the
    // ground.
    ExpectNear(t.forward(), -eng::Vec3{starts[i].x, 0, starts[i].z});
  }
}

TEST(SnakeBulletSpawner, ASnakeLivesTwoAndAHalfSecondsThenLongerFromLevelsThreeSixAndNine) {
  SkillHarness h;
  auto& s = h.Add<SnakeBulletSpawner>(Entry("SnakeBulletSpawner", 1, 10, 100, 1, 4, R"({"speed": 2})"));
  h.Choose(s);
  // The lifetime is static and outlives a single test, so the reset brings it to its first value
  // whatever ran earlier in the process.
  s.ResetSkill();
  // Indexed by level, with slot 0 as filler. The steps are +0.5 at levels 3 and 6, and +1 at level
  // 9.
  const float lifetimes[11] = {0, 2.5f, 2.5f, 3.0f, 3.0f, 3.0f, 3.5f, 3.5f, 3.5f, 4.5f, 4.5f};
  for (int level = 1; level <= 10; ++level) {
    if (level > 1) s._levelUp();
    EXPECT_FLOAT_EQ(SnakeBullet::existTime, lifetimes[level]) << "level " << level;
  }
  s.ResetSkill();
  EXPECT_FLOAT_EQ(SnakeBullet::existTime, 2.5f) << "a restart brings back the first lifetime";

  // A snake of level 1 is gone a frame after its 2.5 seconds.
  s.timer = 0;
  h.Frames(1);
  eng::GameObject& snake = s.bullets[0]->gameObject();
  ASSERT_TRUE(snake.activeSelf());
  // The two waits end at about 2.45 and 2.55 s, just before and just after the lifetime of 2.5 s.
  h.Seconds(2.45f);
  EXPECT_TRUE(snake.activeSelf());
  h.Seconds(0.1f);
  EXPECT_FALSE(snake.activeSelf());
}

TEST(SnakeBulletSpawner, ASnakeCrawlsStraightBetweenTurnsAndTurnsByNinetyToOneFiftyNineDegrees) {
  SkillHarness h;
  auto& s = h.Add<SnakeBulletSpawner>(Entry("SnakeBulletSpawner", 1, 10, 100, 1, 4, R"({"speed": 3})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  SnakeBullet& snake = *s.bullets[0];
  EXPECT_GE(snake.cooldown, 0.6f);
  EXPECT_LE(snake.cooldown, 0.9f);
  int turns = 0;
  eng::Vec3 facing = snake.transform().forward();
  for (int frame = 0; frame < 120 && snake.gameObject().activeSelf(); ++frame) {
    h.Frames(1);
    eng::Vec3 now = snake.transform().forward();
    // Measured against the previous frame, not the starting direction. Straight crawling gives
    // about 0 and a turn happens within one frame, so anything above 1 degree counts as a turn.
    float angle = eng::Angle(facing, now);
    if (angle > 1) {
      ++turns;
      // The turn's yaw, folded to 0..180: a draw of 90..159 degrees.
      EXPECT_GE(angle, 90 - 0.1f);
      EXPECT_LE(angle, 159 + 0.1f);
    }
    facing = now;
  }
  // Without this the test would also pass for a snake that never turns, as the range checks run
  // only on a turn.
  EXPECT_GE(turns, 1);
}

// --- orbs -----------------------------------------------------------------------------------

std::vector<float> OrbDistances(const AroundPlayerBulletSpawn& s) {
  std::vector<float> out;
  const eng::Vec3 c = s.transform().position();
  for (eng::GameObject* orb : s.AroundPlayerBullets) {
    eng::Vec3 p = orb->transform().position();
    out.push_back(std::hypot(p.x - c.x, p.z - c.z));
  }
  return out;
}

TEST(AroundPlayerBulletSpawn, TheRingIsBuiltWithThePoolAndGainsAnOrbAndRadiusAtLevelTwo) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 2, 8, 0, 1.8f, 12, R"({"speed": 90})"));
  h.Choose(s);
  ASSERT_EQ(s.AroundPlayerBullets.size(), 2u);
  for (float d : OrbDistances(s)) EXPECT_NEAR(d, 1.8f, kEps);
  s._levelUp();
  ASSERT_EQ(s.AroundPlayerBullets.size(), 3u);
  // Measuring all three shows that the level-up also moves the two existing orbs out from 1.8 to
  // 1.9, not just the new one.
  for (float d : OrbDistances(s)) EXPECT_NEAR(d, 1.9f, kEps);
  for (eng::GameObject* orb : s.AroundPlayerBullets) {
    EXPECT_TRUE(orb->activeInHierarchy());
    EXPECT_EQ(orb->transform().parent(), &s.transform()) << "orbs ride on the spinning ring";
  }
}

TEST(AroundPlayerBulletSpawn, TheRingTurnsAtItsSpeedAndCarriesTheOrbsAroundTheHero) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 1, 8, 0, 2, 4, R"({"speed": 90})"));
  h.Choose(s);
  // Read before any frame runs: choosing the skill already places the first orb on +x.
  ExpectNear(s.AroundPlayerBullets[0]->transform().position(), {2, 0, 0});
  h.Seconds(1);  // a quarter turn: +x turns toward -z under a positive yaw
  // At radius 2, a margin of 0.05 is about 1.4 degrees, or some 0.016 s of turning at this speed,
  // which leaves room for frame rounding.
  ExpectNear(s.AroundPlayerBullets[0]->transform().position(), {0, 0, -2}, 0.05f);
}

TEST(AroundPlayerBulletSpawn, TheExtraOrbOfLevelSixIsShownAtOnce) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 2, 8, 0, 1.8f, 12));
  h.Choose(s);
  // Stops at level 5, so the size taken next is the one just before the step under test.
  for (int level = 2; level <= 5; ++level) s._levelUp();
  const size_t before = s.AroundPlayerBullets.size();
  s._levelUp();
  EXPECT_EQ(s.level, 6);
  EXPECT_EQ(s.AroundPlayerBullets.size(), before + 1);
  int live = 0;
  for (eng::GameObject* orb : s.AroundPlayerBullets) live += orb->activeInHierarchy() ? 1 : 0;
  // No frame has run since the level-up, so an orb waiting for an update to appear would make this
  // fall short of the count.
  EXPECT_EQ(live, s.count);
}

TEST(AroundPlayerBulletSpawn, LevelEightScalesEveryOrbAndAResetBringsThemBackToSizeOne) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 2, 8, 0, 1.8f, 12));
  h.Choose(s);
  for (int level = 2; level <= 8; ++level) s._levelUp();
  const PoolQueue* pool = s.GetPool();
  ASSERT_NE(pool, nullptr);
  // Walks the whole pool, not just the ring, so that spare orbs joining later have the same size
  // as those already shown.
  for (eng::GameObject* orb : *pool) ExpectNear(orb->transform().localScale(), {1.25f, 1.25f, 1.25f});
  EXPECT_EQ(s.count, 6);
  for (float d : OrbDistances(s)) EXPECT_NEAR(d, 1.8f + 0.1f + 0.15f + 0.15f, kEps);
  s.ResetSkill();
  EXPECT_TRUE(s.AroundPlayerBullets.empty()) << "the reset removes the ring";
  // The reset empties the ring's list, but the orbs stay in the pool. They are checked there for
  // being switched off and back at scale 1, ready for reuse.
  for (eng::GameObject* orb : *pool) {
    ExpectNear(orb->transform().localScale(), {1, 1, 1});
    EXPECT_FALSE(orb->activeSelf());
  }
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.count, 2);
  EXPECT_FLOAT_EQ(s.radius, 1.8f);
}

TEST(AroundPlayerBulletSpawn, TheRadiusSkillWidensTheRingByAFifteenthOfWhatItPasses) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 3, 8, 0, 1.5f, 12));
  h.Choose(s);
  // The argument is not the new radius: a fifteenth of it is added to the current one. Passing 1.5
  // + 0.15 = 1.65 adds 0.11 and gives 1.61.
  s._setRadius(s.radius + s.baseRadius / 10);
  const float expected = 1.5f + (1.5f + 0.15f) / 15;
  EXPECT_NEAR(s.radius, expected, 1e-5f);
  for (float d : OrbDistances(s)) EXPECT_NEAR(d, expected, kEps);
}

TEST(AroundPlayerBulletSpawn, AnEnemyTouchingAnOrbIsHurtByTheOrbsDamage) {
  SkillHarness h;
  testing::TestEnemy& enemy = h.Enemy({0, 0, -2});
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 1, 17, 0, 2, 4, R"({"speed": 90})"));
  h.Choose(s);
  // The orb starts at +x and needs a quarter turn, one second at 90 degrees per second, to reach
  // the enemy at -z. The extra 0.2 s is margin.
  h.Seconds(1.2f);
  // An orb may touch the same enemy more than once, so the test asks for at least one hit and
  // looks at the first.
  ASSERT_FALSE(enemy.hits.empty());
  EXPECT_EQ(enemy.hits[0].tag, "AroundPlayerBullet");
  EXPECT_EQ(enemy.hits[0].damage, 17);
}

// --- level tables ------------------------------------------------------------------------------

struct LevelRow {
  int count;
  int damage;
  float cooldown;
};

TEST(RingBulletLevels, TheNearestBulletTableAddsCountCooldownAndScaledDamage) {
  SkillHarness h;
  auto& s = h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 1, 10, 2, 1, 4));
  h.Choose(s);
  // count, damage, cooldown after reaching each level 1..10
  const LevelRow rows[10] = {{1, 10, 2},     {2, 10, 2},     {2, 25, 1.75f}, {2, 50, 1.75f},  {3, 50, 1.5f},
                             {3, 100, 1.5f}, {3, 150, 1.4f}, {4, 150, 1.4f}, {4, 200, 1.25f}, {4, 300, 1.25f}};
  for (int level = 1; level <= 10; ++level) {
    // Level 1 is the state right after choosing the skill, so the first row is compared before any
    // level-up.
    if (level > 1) s._levelUp();
    SCOPED_TRACE(level);
    EXPECT_EQ(s.level, level);
    EXPECT_EQ(s.count, rows[level - 1].count);
    EXPECT_EQ(s.damage, rows[level - 1].damage);
    // Bullets of this kind share one static damage value, which has to follow the spawner's own
    // after each level-up.
    EXPECT_EQ(NearestBullet::damage, s.damage);
    EXPECT_NEAR(s.cooldown, rows[level - 1].cooldown, 1e-5f);
  }
}

TEST(RingBulletLevels, TheFanTableRaisesJumpCountByTwoAtLevelsThreeSixAndNine) {
  SkillHarness h;
  auto& s = h.Add<StaticDirectionSpawner>(Entry("StaticDirectionSpawner", 4, 10, 3, 1, 4));
  h.Choose(s);
  const int jumps[11] = {0, 2, 2, 4, 4, 4, 6, 6, 6, 8, 8};
  const int counts[11] = {0, 4, 4, 4, 6, 6, 6, 8, 8, 10, 10};
  for (int level = 1; level <= 10; ++level) {
    if (level > 1) s._levelUp();
    SCOPED_TRACE(level);
    // The number is held twice, in the spawner and as a static of the bullet, and both must change
    // together.
    EXPECT_EQ(s.jumpCount, jumps[level]);
    EXPECT_EQ(StaticDirectionBullet::jumpCount, jumps[level]);
    EXPECT_EQ(s.count, counts[level]);
  }
  // The base of 10 and the four damage bonuses, 80 in all. The cooldown below takes three cuts of
  // 0.5, from 3 to 1.5.
  EXPECT_EQ(s.damage, 10 + 10 + 10 + 15 + 35);
  EXPECT_NEAR(s.cooldown, 3 - 0.5f * 3, 1e-5f);
  s.ResetSkill();
  // Statics are not renewed with a new spawner, so the reset has to put back the first values
  // itself: 2 from 8, and damage 10 from 80.
  EXPECT_EQ(StaticDirectionBullet::jumpCount, 2);
  EXPECT_EQ(StaticDirectionBullet::damage, 10);
}

TEST(RingBulletLevels, TheOrbTableSpeedsTheRingUpAtLevelsThreeAndNine) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 2, 8, 0, 1.8f, 12, R"({"speed": 100})"));
  h.Choose(s);
  for (int level = 2; level <= 10; ++level) s._levelUp();
  // Only the sum of the two boosts is checked, 80 on top of 100, not how it is split between the
  // levels.
  EXPECT_FLOAT_EQ(s.speed, 180);
  // The base of 8 and five bonuses, 223 in all, which the orbs' shared static must match.
  EXPECT_EQ(s.damage, 8 + 20 + 25 + 50 + 50 + 70);
  EXPECT_EQ(AroundPlayerBullet::damage, s.damage);
  s.ResetSkill();
  EXPECT_FLOAT_EQ(s.speed, 100) << "back to baseSpeed";
}

}  // namespace
}  // namespace game
