// The level tables of the snakes and of the strike, ground and companion
// weapons: what each level from 1 to 10 leaves in count, damage, cooldown,
// radius and the one further value each family raises.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "game/skills/AirBlastSpawner.h"
#include "game/skills/BlobBoltSpawner.h"
#include "game/skills/BlobMineSpawner.h"
#include "game/skills/BlobSentinelSpawner.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/ShieldSpawner.h"
#include "game/skills/SnakeBullet.h"
#include "game/skills/SoulHarvesterSpawner.h"
#include "game/skills/ThunderSpawner.h"
#include "tests/game/skills/weapon_scene.h"

namespace game {
namespace {

using testing::Entry;
using testing::SkillHarness;

struct Row {
  int count;
  int damage;
  float cooldown;
  float radius;
  float extra;  // the family's further value (see `extra` of the case)
};

struct TableCase {
  const char* family;
  const char* settings;
  // The further value the table raises, read from the live skill and its objects.
  std::function<float(ProjectileSkill&)> extra;
  std::array<Row, 10> rows;  // after reaching levels 1..10
  // False where the objects keep the value until the pool is prepared
  // again, when the skill is next chosen.
  bool resetReachesObjects = true;
};
inline void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.family;
}

class LevelTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(LevelTable, EachLevelAddsItsRowAndAResetGoesBackToTheFirst) {
  const TableCase& c = GetParam();
  SkillHarness h;
  testing::MakeHero(h);
  auto* s =
      AddSkillFamily(h.skillObject, DataFile::FromText("f.json", Entry(c.family, 1, 10, 10, 1, 4, c.settings)).Root());
  ASSERT_NE(s, nullptr);
  h.Choose(*s);
  s->ResetSkill();  // as a run restart leaves it: shared values from other tests gone
  for (int level = 1; level <= 10; ++level) {
    if (level > 1) s->_levelUp();
    SCOPED_TRACE(level);
    const Row& r = c.rows[static_cast<size_t>(level - 1)];
    EXPECT_EQ(s->level, level);
    EXPECT_EQ(s->count, r.count);
    EXPECT_EQ(s->damage, r.damage);
    EXPECT_NEAR(s->cooldown, r.cooldown, 1e-4f);
    EXPECT_NEAR(s->radius, r.radius, 1e-4f);
    EXPECT_NEAR(c.extra(*s), r.extra, 1e-4f);
  }
  s->ResetSkill();
  const Row& first = c.rows[0];
  EXPECT_EQ(s->level, 1);
  EXPECT_EQ(s->count, first.count);
  EXPECT_EQ(s->damage, first.damage);
  EXPECT_NEAR(s->cooldown, first.cooldown, 1e-4f);
  EXPECT_NEAR(s->radius, first.radius, 1e-4f);
  if (c.resetReachesObjects) {
    EXPECT_NEAR(c.extra(*s), first.extra, 1e-4f) << "after the reset";
  }
}

template <class T>
T& As(ProjectileSkill& s) {
  return dynamic_cast<T&>(s);
}
float RingScale(ProjectileSkill& s) {
  return s.transform().GetChild(0).localScale().x;
}
float BoltRadius(ProjectileSkill& s) {
  return s.GetPool()->front()->GetComponent<Thunder>()->effectRadius;
}

const TableCase kTables[] = {
    // extra: how long a new snake lives; the snakes' shared damage follows the skill's
    {"SnakeBulletSpawner", R"({"speed": 0})",
     [](ProjectileSkill& s) {
       EXPECT_EQ(SnakeBullet::damage, s.damage);
       return SnakeBullet::existTime;
     },
     {{{1, 10, 10, 1, 2.5f},
       {1, 20, 10, 1, 2.5f},
       {1, 20, 10, 1, 3},
       {3, 20, 9.5f, 1, 3},
       {3, 30, 9.5f, 1, 3},
       {3, 45, 9.5f, 1, 3.5f},
       {5, 45, 9.5f, 1, 3.5f},
       {5, 65, 9.5f, 1, 3.5f},
       {8, 65, 9.5f, 1, 4.5f},
       {8, 95, 9.5f, 1, 4.5f}}}},
    {"ThunderSpawner", "{}", BoltRadius,
     {{{1, 10, 10, 1, 1},
       {1, 25, 10, 1, 1},
       {1, 25, 9, 1.1f, 1.1f},
       {2, 45, 9, 1.1f, 1.1f},
       {2, 45, 8.5f, 1.1f, 1.1f},
       {2, 70, 8.5f, 1.25f, 1.25f},
       {3, 70, 8.5f, 1.25f, 1.25f},
       {3, 70, 8, 1.25f, 1.25f},
       {4, 70, 8, 1.25f, 1.25f},
       {4, 115, 8, 1.25f, 1.25f}}},
     false},
    // extra: the burning ground's damage per tick
    {"MeteorSpawner", R"({"baseDps": 5})",
     [](ProjectileSkill& s) {
       EXPECT_EQ(MediumFlamesController::projectileDamage.damage, As<MeteorSpawner>(s).dps);
       return static_cast<float>(As<MeteorSpawner>(s).dps);
     },
     {{{1, 10, 10, 1, 5},
       {1, 25, 10, 1, 15},
       {1, 50, 8.5f, 1, 15},
       {1, 50, 8.5f, 1.1f, 25},
       {1, 125, 8.5f, 1.1f, 25},
       {1, 125, 7, 1.1f, 40},
       {1, 200, 7, 1.1f, 55},
       {1, 200, 7, 1.2f, 70},
       {1, 300, 5, 1.2f, 70},
       {1, 300, 5, 1.2f, 95}}}},
    // extra: the ring's x scale
    {"QuakeSpawner", "{}", RingScale,
     {{{1, 10, 10, 1, 1},
       {1, 20, 10, 1, 1},
       {1, 20, 9.5f, 1, 1},
       {1, 40, 9.5f, 1.15f, 1.15f},
       {1, 40, 9, 1.15f, 1.15f},
       {1, 75, 8.5f, 1.15f, 1.15f},
       {1, 75, 8.5f, 1.3f, 1.3f},
       {1, 120, 8.5f, 1.3f, 1.3f},
       {1, 120, 8, 1.3f, 1.3f},
       {1, 200, 8, 1.3f, 1.3f}}}},
    {"ContinuousQuakeSpawner", "{}", RingScale,
     {{{1, 10, 10, 1, 1},
       {1, 11, 10, 1, 1},
       {1, 14, 10, 1, 1},
       {1, 14, 10, 1.1f, 1.1f},
       {1, 20, 10, 1.1f, 1.1f},
       {1, 26, 10, 1.1f, 1.1f},
       {1, 35, 10, 1.25f, 1.25f},
       {1, 45, 10, 1.25f, 1.25f},
       {1, 55, 10, 1.4f, 1.4f},
       {1, 70, 10, 1.4f, 1.4f}}}},
    // extra: the explosion radius of the mines
    {"BlobMineSpawner", R"({"effectRadius": 1.5})",
     [](ProjectileSkill& s) {
       for (BlobMine* m : As<BlobMineSpawner>(s).bullets)
         EXPECT_FLOAT_EQ(m->explosionRadius, As<BlobMineSpawner>(s).effectRadius);
       return As<BlobMineSpawner>(s).effectRadius;
     },
     {{{1, 10, 10, 1, 1.5f},
       {1, 35, 10, 1, 1.5f},
       {1, 35, 8, 1, 2},
       {1, 85, 8, 1, 2},
       {1, 85, 7, 1, 2},
       {1, 185, 7, 1, 2.5f},
       {1, 185, 6, 1, 2.5f},
       {1, 385, 6, 1, 2.5f},
       {1, 385, 6, 1, 3.5f},
       {1, 635, 4, 1, 3.5f}}},
     false},
    // extra: the blades' lifetime
    {"BlobSentinelSpawner", R"({"duration": 3, "bladeDuration": 3})",
     [](ProjectileSkill& s) { return s.GetPool()->front()->GetComponent<BlobSentinel>()->duration; },
     {{{1, 10, 10, 1, 3},
       {2, 10, 10, 1, 3},
       {2, 45, 10, 1, 3},
       {2, 45, 10, 1, 4},
       {3, 45, 10, 1, 4},
       {3, 105, 10, 1, 4},
       {4, 185, 10, 1, 4},
       {4, 285, 10, 1, 4},
       {4, 285, 10, 1, 5},
       {4, 485, 10, 1, 5}}}},
    // extra: hits per ball
    {"BlobBoltSpawner", "{}", [](ProjectileSkill&) { return static_cast<float>(BlobBolt::jumpCount); },
     {{{1, 10, 10, 1, 2},
       {1, 20, 9.8f, 1, 2},
       {1, 30, 9.8f, 1, 3},
       {2, 30, 9.6f, 1, 4},
       {2, 45, 9.6f, 1, 4},
       {2, 65, 9.4f, 1, 4},
       {2, 65, 9.4f, 1, 5},
       {3, 65, 9.2f, 1, 6},
       {3, 95, 9.2f, 1, 7},
       {3, 95, 9, 1, 7}}}},
    // extra: the scale of a blast, which its gusts set
    {"AirBlastSpawner", "{}", [](ProjectileSkill& s) { return s.GetPool()->front()->transform().localScale().x; },
     {{{1, 10, 10, 1, 1},
       {1, 20, 10, 1, 1},
       {1, 20, 9, 1.1f, 1.1f},
       {1, 30, 9, 1.1f, 1.1f},
       {1, 40, 9, 1.1f, 1.1f},
       {1, 40, 8, 1.1f, 1.1f},
       {1, 60, 8, 1.2f, 1.2f},
       {1, 60, 7, 1.2f, 1.2f},
       {1, 80, 7, 1.2f, 1.2f},
       {1, 100, 6, 1.2f, 1.2f}}},
     false},
    // extra: percent of the hero's health a soul restores
    {"SoulHarvesterSpawner", "{}", [](ProjectileSkill&) { return SoulHarvester::heal; },
     {{{1, 10, 10, 1, 1},
       {1, 18, 10, 1, 1},
       {1, 18, 9, 1, 1},
       {1, 30, 9, 1, 2},
       {2, 30, 9, 1, 2},
       {2, 42, 9, 1, 2},
       {2, 42, 8, 1, 2},
       {2, 54, 8, 1, 2},
       {3, 54, 8, 1, 3},
       {3, 66, 8, 1, 3}}}},
    // extra: how long the shield stays up
    {"ShieldSpawner", R"({"duration": 3})",
     [](ProjectileSkill& s) {
       EXPECT_FLOAT_EQ(As<ShieldSpawner>(s).shield->duration, As<ShieldSpawner>(s).shieldDuration);
       return As<ShieldSpawner>(s).shieldDuration;
     },
     {{{1, 10, 10, 1, 3},
       {1, 10, 9.5f, 1, 3},
       {1, 10, 9.5f, 1, 3.5f},
       {1, 10, 9, 1, 3.5f},
       {1, 10, 9, 1, 3.75f},
       {1, 10, 8.5f, 1, 3.75f},
       {1, 10, 8.5f, 1, 4},
       {1, 10, 8.5f, 1, 4.25f},
       {1, 10, 8, 1, 4.25f},
       {1, 10, 8, 1, 4.5f}}}},
};

INSTANTIATE_TEST_SUITE_P(Families, LevelTable, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.family); });

TEST(LevelTable, AtMeteorLevelTwoWithTheDamageScaleAtTwoTheMeteorGainsFifteenAndTheGroundTwenty) {
  SkillHarness h;
  auto& s = h.Add<MeteorSpawner>(Entry("MeteorSpawner", 1, 10, 10, 1, 4, R"({"baseDps": 5})"));
  h.Choose(s);
  ProjectileSkill::damageScale = 2;
  s._levelUp();
  ProjectileSkill::damageScale = 1;
  EXPECT_EQ(Meteor::damage, 25);
  EXPECT_EQ(MediumFlamesController::projectileDamage.damage, 25);
}

}  // namespace
}  // namespace game
