// The weapon framework: the shared damage of each projectile kind, the
// damage bonus form, pool preparation, freezing, reset, and the small
// effect and pool components.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/skills/AirBlastSpawner.h"
#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/BlobBoltSpawner.h"
#include "game/skills/BlobMineSpawner.h"
#include "game/skills/BlobSentinelSpawner.h"
#include "game/skills/Explode.h"
#include "game/skills/FixedPools.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/NearestBulletSpawn.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/SnakeBulletSpawner.h"
#include "game/skills/SoulHarvesterSpawner.h"
#include "game/skills/StaticDirectionSpawner.h"
#include "game/skills/ThunderSpawner.h"
#include "tests/game/skills/skill_harness.h"

namespace game {
namespace {

using testing::Entry;
using testing::SkillHarness;

// Each test builds a fresh SkillHarness, turns a JSON entry into a skill through AddSkillFamily,
// then drives it by direct calls or by stepping the engine in frames of 1/60 s. Choosing a skill
// activates its object before its pool is created, and the pool, volley and level-up tests start
// from there. Projectile damage, damageScale and the time scale are static, so they outlive a
// harness and a test has to set or restore what it relies on. Near the end, entries with
// out-of-range numbers must throw a DataError, while an unknown family must give null.
struct FamilyCase {
  const char* family;
  int32_t* shared;  // the kind's class-wide damage
};
inline void PrintTo(const FamilyCase& c, std::ostream* os) {
  *os << c.family;
}

class SharedDamage : public ::testing::TestWithParam<FamilyCase> {};

// The class-wide number and the skill's own field are two copies that each write must keep equal.
// The four paths that change damage are checked in turn: creation, _setDamage, level-up and reset.
TEST_P(SharedDamage, TheKindsSharedDamageAlwaysEqualsItsSkillsDamage) {
  const FamilyCase c = GetParam();
  SkillHarness h;
  *c.shared = -1;
  ProjectileSkill* s =
      AddSkillFamily(h.skillObject, DataFile::FromText("f.json", Entry(c.family, 2, 11, 5, 1, 12)).Root());
  ASSERT_NE(s, nullptr);
  h.Choose(*s);
  // The static was set to -1 beforehand, so an 11 here was written by this skill and is not left
  // over from an earlier test.
  EXPECT_EQ(*c.shared, 11) << "creation";
  s->_setDamage(40);
  EXPECT_EQ(s->damage, 40);
  EXPECT_EQ(*c.shared, 40) << "_setDamage";
  // Nine level-ups climb from level 1 to 10. The static is compared with s->damage and not with
  // fixed numbers, so the loop holds for families whose bonus tables differ.
  for (int level = 2; level <= 10; ++level) {
    s->_levelUp();
    EXPECT_EQ(*c.shared, s->damage) << "level " << level;
  }
  EXPECT_GT(s->damage, 40) << "the table has damage bonuses";
  // Reset has to undo both the _setDamage(40) and the nine bonuses, back to the 11 of the entry.
  s->ResetSkill();
  EXPECT_EQ(s->level, 1);
  EXPECT_EQ(s->damage, 11);
  EXPECT_EQ(*c.shared, 11) << "reset";
}

INSTANTIATE_TEST_SUITE_P(Families, SharedDamage,
                         ::testing::Values(FamilyCase{"NearestBulletSpawn", &NearestBullet::damage},
                                           FamilyCase{"StaticDirectionSpawner", &StaticDirectionBullet::damage},
                                           FamilyCase{"SnakeBulletSpawner", &SnakeBullet::damage},
                                           FamilyCase{"AroundPlayerBulletSpawn", &AroundPlayerBullet::damage},
                                           FamilyCase{"ThunderSpawner", &Thunder::damage},
                                           FamilyCase{"MeteorSpawner", &Meteor::damage},
                                           FamilyCase{"QuakeSpawner", &Quake::damage},
                                           FamilyCase{"ContinuousQuakeSpawner", &ContinuousQuake::damage},
                                           FamilyCase{"BlobMineSpawner", &BlobMine::damage},
                                           FamilyCase{"BlobSentinelSpawner", &BlobSentinel::damage},
                                           FamilyCase{"BlobBoltSpawner", &BlobBolt::damage},
                                           FamilyCase{"AirBlastSpawner", &AirBlast::damage},
                                           FamilyCase{"SoulHarvesterSpawner", &SoulHarvester::damage}),
                         [](const auto& info) { return std::string(info.param.family); });

// One row of the rounding table: 1.05 times 10 is 10.5 and gives 10, and 1.5 times 15 is 22.5 and
// gives 22. The fraction is dropped, not rounded.
struct BonusCase {
  float scale;
  int32_t k;
  int32_t bonus;
};
inline void PrintTo(const BonusCase& c, std::ostream* os) {
  *os << "scale=" << c.scale << " "
      << "k=" << c.k << " "
      << "bonus=" << c.bonus;
}

class DamageBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(DamageBonus, ALevelUpDamageBonusIsTheWholePartOfTheScaleTimesTheTableValue) {
  const BonusCase c = GetParam();
  SkillHarness h;
  // Set after the harness exists, because the harness constructor puts the static back to 1. The
  // last line of the test does the same for whatever runs next.
  ProjectileSkill::damageScale = c.scale;
  EXPECT_EQ(ProjectileSkill::DamageBonus(c.k), c.bonus);
  // Through a real table row: the snake's level 2 is "dmg 10".
  auto& s = h.Add<SnakeBulletSpawner>(Entry("SnakeBulletSpawner", 1, 5, 3, 1, 4));
  h.Choose(s);
  s._levelUp();
  // The table value is a fixed 10 here, whatever k the case has: with scale 1.5 the damage becomes
  // 5 + 15 = 20, with 1.05 it becomes 5 + 10 = 15.
  EXPECT_EQ(s.damage, 5 + ProjectileSkill::DamageBonus(10));
  ProjectileSkill::damageScale = 1;
}

INSTANTIATE_TEST_SUITE_P(Scales, DamageBonus,
                         ::testing::Values(BonusCase{1.5f, 10, 15}, BonusCase{1.05f, 10, 10}, BonusCase{1, 25, 25},
                                           BonusCase{2, 50, 100}, BonusCase{1.5f, 15, 22}));

// CreatePool runs once per run of the game on a skill that outlives the run, so a second call must
// reuse the pool. Collecting again would give 14 bullets in place of 7, each listed twice.
TEST(SkillFramework, ASkillChosenAgainInALaterRunFindsItsPoolAndCollectsItsBulletsOnlyOnce) {
  SkillHarness h;
  auto& s = h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 1, 10, 2, 1, 7));
  h.Choose(s);
  ASSERT_EQ(s.bullets.size(), 7u);
  EXPECT_TRUE(s.isExist);
  const PoolQueue* first = s.GetPool();
  s.ResetSkill();
  // Without this the object would still be active and the second Choose would not activate it
  // anew, as a later run does.
  h.skillObject.SetActive(false);
  h.Choose(s);  // the next run takes the skill again
  EXPECT_EQ(s.bullets.size(), 7u);
  // Comparing pointers shows it is the same queue and not an equal-sized replacement.
  EXPECT_EQ(s.GetPool(), first);
  EXPECT_EQ(s.GetPool()->size(), 7u);
  EXPECT_NE(h.pooler.Find("HomingExplode"), nullptr) << "its hit effect pool came with it";
  EXPECT_EQ(h.pooler.Find("HomingExplode")->size(), 10u);
}

TEST(SkillFramework, GetPoolIsEmptyUntilTheSkillIsFirstChosen) {
  SkillHarness h;
  auto& s = h.Add<AroundPlayerBulletSpawn>(Entry("AroundPlayerBulletSpawn", 3, 8, 0, 1.5f, 6));
  EXPECT_EQ(s.GetPool(), nullptr);
  // The setter and ScaleBullet below can be called before the skill is chosen, so both have to
  // cope with an empty ring and a null pool.
  s._setRadius(1.5f);  // stored only: there is no ring to rebuild yet
  EXPECT_TRUE(s.AroundPlayerBullets.empty());
  s.ScaleBullet();
  h.Choose(s);
  EXPECT_NE(s.GetPool(), nullptr);
  // The ring takes its length from the count of 3, not from the pool size of 6.
  EXPECT_EQ(s.AroundPlayerBullets.size(), 3u);
}

TEST(SkillFramework, WithTheTimeScaleAtZeroNoSkillFiresAndNoVolleyAdvances) {
  SkillHarness h;
  auto& s =
      h.Add<NearestBulletSpawn>(Entry("NearestBulletSpawn", 3, 10, 0.5f, 1, 6, R"({"timeBetween": 0.1, "speed": 0})"));
  h.Choose(s);
  // A timer of zero makes the volley due on the next frame, without waiting out the 0.5 s
  // cooldown.
  s.timer = 0;
  h.Frames(1);  // the volley starts: one bullet out
  eng::Time::SetTimeScale(0);
  const float timer = s.timer;
  // 120 frames are two seconds of engine steps, far more than the 0.1 s between bullets and the
  // 0.5 s cooldown, so a timer that ignored the time scale would show up here.
  h.Frames(120);
  int live = 0;
  for (NearestBullet* b : s.bullets) live += b->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(live, 1) << "the volley's pause does not end while frozen";
  EXPECT_FLOAT_EQ(s.timer, timer) << "the cooldown does not run down";
  eng::Time::SetTimeScale(1);
  // 0.3 s is 18 frames: enough for the two bullets still owed at 0.1 s apart, and shorter than the
  // 0.5 s cooldown, so a second volley should not blur the count.
  h.Seconds(0.3f);
  live = 0;
  for (NearestBullet* b : s.bullets) live += b->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(live, 3);
}

TEST(SkillFramework, AnEffectSwitchesItselfOffAfterItsTimeAndStartsOverWhenTakenAgain) {
  SkillHarness h;
  eng::GameObject& g = h.engine.CreateObject("Effect");
  // The object is inactive while the component is added and given its time, so the first
  // activation already sees 0.5 s.
  g.SetActive(false);
  g.AddComponent<Explode>().existTime = 0.5f;
  g.SetActive(true);
  // 27 frames, three short of the 30 that make 0.5 s. The 6 frames of the next wait bring the
  // total to 33 and pass the limit.
  h.Seconds(0.45f);
  EXPECT_TRUE(g.activeSelf());
  h.Seconds(0.1f);
  EXPECT_FALSE(g.activeSelf());
  g.SetActive(true);
  h.Seconds(0.45f);
  EXPECT_TRUE(g.activeSelf()) << "each activation gets the whole time again";
}

TEST(SkillFramework, AFixedPoolHandsOutItsFirstFreeCopyAndNothingWhenAllAreBusy) {
  SkillHarness h;
  eng::GameObject& holder = h.engine.CreateObject("Pools");
  auto& pool = holder.AddComponent<ExplodePool>();
  // The name, builder and amount must be in place before the first frame, since the copies are
  // made then. The builder does nothing because only the active flag and the scale of the copies
  // matter here.
  pool.objectToPool = {"Blast", [](eng::GameObject&) {}};
  pool.amountToPool = 3;
  h.Frames(1);  // copies are made at start
  ASSERT_EQ(ExplodePool::instance, &pool);
  ASSERT_EQ(pool.pooledObjects.size(), 3u);
  for (eng::GameObject* g : pool.pooledObjects) EXPECT_FALSE(g->activeSelf());
  eng::GameObject* first = pool.GetPooledObject();
  EXPECT_EQ(first, pool.pooledObjects[0]);
  first->SetActive(true);
  // A copy counts as free while it is inactive. GetPooledObject does not reserve what it returns:
  // the caller takes a copy by activating it, and until then the same one would be handed out
  // again.
  EXPECT_EQ(pool.GetPooledObject(), pool.pooledObjects[1]);
  pool.pooledObjects[1]->SetActive(true);
  pool.pooledObjects[2]->SetActive(true);
  EXPECT_EQ(pool.GetPooledObject(), nullptr);
  // All three copies are active at this point, so the new radius has to reach busy copies as well
  // as free ones. A radius of 0.5 gives a y scale of 1.5.
  pool._setRadius(0.5f);
  for (eng::GameObject* g : pool.pooledObjects) EXPECT_FLOAT_EQ(g->transform().localScale().y, 1.5f);
}

TEST(SkillFramework, AFamilyEntryWithABadValueNamesTheFileTheFieldAndTheReason) {
  struct Case {
    int count, size;
    const char *field, *reason;
  };
  // A pool of no copies; a pool or a volley past any use (all their copies
  // are made or walked at once, so they froze the game or ran it out of
  // memory).
  for (const Case& c : {Case{1, 0, "size", "at least 1"}, Case{1, 35551113, "size", "at most 1000"},
                        Case{35551113, 10, "count", "at most 1000"}}) {
    // A new world per case, so one rejected entry cannot affect the next. In each case just one
    // number is out of range, so the message can blame only that field.
    SkillHarness h;
    DataFile bad = DataFile::FromText("skill_families.json", Entry("NearestBulletSpawn", c.count, 10, 2, 1, c.size));
    try {
      AddSkillFamily(h.skillObject, bad.Root());
      ADD_FAILURE() << "count " << c.count << ", size " << c.size << " was accepted";
    } catch (const DataError& e) {
      // The message must carry the name given to FromText, the field and the limit, which is what
      // someone editing the content file needs to find the entry.
      const std::string what = e.what();
      EXPECT_NE(what.find("skill_families.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

// Found by fuzzing: a fixed pool's copies are all made at the skill's start,
// so a huge count ran the program out of memory instead of naming the field.
TEST(SkillFramework, AFixedPoolTooLargeForAnyUseNamesTheField) {
  // Both families take their pool size from the fixedPool setting. The count of 1 and size of 10
  // are within limits, so nothing else in the entry can cause the error.
  for (const char* family : {"ChainLightningSpawner", "BlobBallSpawner"}) {
    SkillHarness h;
    DataFile bad =
        DataFile::FromText("skill_families.json", Entry(family, 1, 10, 2, 1, 10, R"({"fixedPool": 35551113})"));
    try {
      AddSkillFamily(h.skillObject, bad.Root());
      ADD_FAILURE() << family << ": a pool of 35 million copies was accepted";
    } catch (const DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("skill_families.json"), std::string::npos) << what;
      EXPECT_NE(what.find("fixedPool"), std::string::npos) << what;
      EXPECT_NE(what.find("1000"), std::string::npos) << what;
    }
  }
}

TEST(SkillFramework, AFamilyNotBuiltYetAddsNothingSoItsIndexOnlyCountsLevels) {
  SkillHarness h;
  EXPECT_FALSE(IsSkillFamilyBuilt("NoSuchSpawner"));
  EXPECT_TRUE(IsSkillFamilyBuilt("SnakeBulletSpawner"));
  DataFile later = DataFile::FromText("f.json", Entry("NoSuchSpawner", 1, 10, 2, 1, 5));
  // An unknown family is an expected state and not a data error: the call returns null without
  // throwing and leaves no component on the object.
  EXPECT_EQ(AddSkillFamily(h.skillObject, later.Root()), nullptr);
  EXPECT_EQ(h.skillObject.GetComponent<ProjectileSkill>(), nullptr);
}

}  // namespace
}  // namespace game
