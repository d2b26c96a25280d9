// Enemy health: the damage-number window, its colours, the skills' contact
// tables, pushes, deaths and drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/effects.h"
#include "game/enemies/EnemyHitRules.h"
#include "game/enemies/FloatDamageText.h"
#include "game/skills/AirBlastSpawner.h"
#include "game/skills/AroundPlayerBullet.h"
#include "game/skills/BlackHole.h"
#include "game/skills/BlobBall.h"
#include "game/skills/BlobSentinelSpawner.h"
#include "game/skills/ChainLightning.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/NearestBullet.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SnakeBullet.h"
#include "game/skills/StaticDirectionBullet.h"
#include "game/skills/Tornado.h"
#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Drives EnemyProperties through hits, ticks, pushes and deaths in a live enemy scene and reads
// the results from its fields, the effect pools, the spawner and the skill damage totals. Contact
// tests install small rule tables or use the game's own, then bring a tagged trigger to an enemy
// through physics or call the trigger handlers directly. Rule tables, class-wide damage and totals
// are static and outlive a scene, so fixtures and tests set them before use and put back the ones
// that later tests depend on.
class EnemyPropertiesTest : public ::testing::Test {
 protected:
  ~EnemyPropertiesTest() override { EnemyHitRules::UseGameTables(); }

  // The popups on the field, newest last (the pool hands them out in turn).
  std::vector<std::string> PopupTexts() {
    std::vector<std::string> out;
    for (eng::GameObject* g : s.ActiveCopies("DamagePopUp")) out.push_back(g->GetComponent<eng::WorldText>()->text);
    return out;
  }
  // With 1000 health the small hits of these tests do not kill, and 1000 - curHp reads directly as
  // the damage taken.
  EnemyProperties& Tough(eng::GameObject& e) {
    auto& p = EnemyScene::Props(e);
    p.curHp = 1000;
    return p;
  }
  // A trigger with its own kinematic body, like a projectile.
  eng::GameObject& Projectile(std::string tag, eng::Vec3 at, float radius = 0.3f) {
    // The tag is used for the name first and moved from only in the next line; the other order
    // would leave the object without its name.
    eng::GameObject& g = s.f.engine.CreateObject(tag);
    g.SetTag(std::move(tag));
    g.SetLayer(Layers::kProjectile);
    g.transform().SetPosition(at);
    g.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& c = g.AddComponent<eng::SphereCollider>();
    c.isTrigger = true;
    c.radius = radius;
    return g;
  }
  // Stops the enemy walking and turning, so that a change of its position can be put down to a
  // push.
  static void Hold(eng::GameObject& e) {
    auto& f = EnemyScene::Follow(e);
    f.isFollow = false;
    f.isRotate = false;
  }

  EnemyScene s;
};

TEST_F(EnemyPropertiesTest, ThreeHitsWithinTheWindowShowTheRunningTotalAndALateHitOnlyItsOwn) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  auto& p = Tough(e);
  p._takeDamage(10);
  p._takeDamage(10);
  p._takeDamage(10);
  // The values are running totals, not single hits: 10, then 10 + 10, then 20 + 10, each on a
  // popup of its own.
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_FLOAT_EQ(p.curHp, 970);
  EXPECT_EQ(p.damageTaken, 30);
  // Turns seconds into frames at 60 a second and adds 10 to spare: a window of 1 second gives 70
  // frames.
  s.f.Frames(static_cast<int>(p.resetPopUpTime * 60) + 10);
  EXPECT_EQ(p.damageTaken, 0) << "the window ran out";
  p._takeDamage(10);
  EXPECT_EQ(PopupTexts().back(), "10");
}

TEST_F(EnemyPropertiesTest, AHitExtendsTheWindow) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  auto& p = Tough(e);
  p._takeDamage(5);
  // Two waits of two thirds add up to more than one window. With 60 frames that is 40 + 40 = 80,
  // so the third hit still finds the total of 10 only because the second hit started the window
  // afresh.
  int window = static_cast<int>(p.resetPopUpTime * 60);
  s.f.Frames(window * 2 / 3);
  p._takeDamage(5);
  s.f.Frames(window * 2 / 3);
  p._takeDamage(5);
  EXPECT_EQ(PopupTexts().back(), "15");
}

TEST_F(EnemyPropertiesTest, APopupSitsAboveTheEnemyAndFadesBackIntoItsPool) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  Tough(e)._takeDamage(3);
  auto popups = s.ActiveCopies("DamagePopUp");
  ASSERT_EQ(popups.size(), 1u);
  eng::Vec3 offset = popups[0]->transform().position() - e.transform().position();
  EXPECT_NEAR(offset.y, 2, 1e-4);
  EXPECT_NEAR(offset.z, -0.5f, 1e-4);
  // The fade time is read from the popup itself, so the wait follows the pool's setting; five
  // extra frames cover rounding.
  float fade = popups[0]->GetComponent<FloatDamageText>()->fadeTime;
  s.f.Frames(static_cast<int>(fade * 60) + 5);
  EXPECT_FALSE(popups[0]->activeSelf());
}

TEST_F(EnemyPropertiesTest, ABossAndAMiniBossShowTheirNumberAtTheirOwnHeight) {
  for (bool mini : {false, true}) {
    SCOPED_TRACE(mini ? "mini boss" : "boss");
    // Puts away the number left by the first pass, so the single popup counted below belongs to
    // this pass's enemy.
    for (eng::GameObject* g : s.ActiveCopies("DamagePopUp")) g->SetActive(false);
    eng::GameObject& e = s.Enemy(0, {5, 0, mini ? 3.0f : -3.0f});
    auto& p = Tough(e);
    (mini ? p.isMiniBoss : p.isBoss) = true;
    // For bosses this height replaces the 2 units of an ordinary enemy, and the number sits 1 unit
    // back in z instead of 0.5.
    p.bossHeight = 4.5f;
    p._takeDamage(3);
    auto popups = s.ActiveCopies("DamagePopUp");
    ASSERT_EQ(popups.size(), 1u);
    eng::Vec3 offset = popups[0]->transform().position() - e.transform().position();
    EXPECT_NEAR(offset.x, 0, 1e-4);
    EXPECT_NEAR(offset.y, 4.5f, 1e-4);
    EXPECT_NEAR(offset.z, -1, 1e-4);
  }
}

TEST_F(EnemyPropertiesTest, TheNumberIsColouredBySize) {
  struct Case {
    int32_t value;
    int entry;
  };
  // Pairs on both sides of each threshold: 29 takes entry 0 and 30 entry 1, 199 takes entry 2 and
  // 200 entry 4. The entries do not rise with the value: 1000 and above take entry 3, and so does
  // a negative number.
  const Case cases[] = {{0, 0},   {29, 0},  {30, 1},  {99, 1},  {100, 2},  {199, 2},  {200, 4},
                        {250, 4}, {499, 4}, {500, 5}, {999, 5}, {1000, 3}, {1200, 3}, {-1, 3}};
  // Taken straight from the pool, so the colour rule is tried without an enemy or its running
  // total.
  eng::GameObject& popup = *s.pooler().SpawnFromPool("DamagePopUp", {0, 0, 0}, eng::Identity());
  auto& text = *popup.GetComponent<FloatDamageText>();
  for (const Case& c : cases) {
    EXPECT_EQ(FloatDamageText::ColorIndexFor(c.value), c.entry) << c.value;
    text._setDamagePopUp(c.value);
    eng::Vec4 want = text.colors[static_cast<size_t>(c.entry)];
    eng::Vec4 got = text.damageText->color;
    // Only red, green and blue are compared; alpha is left out.
    EXPECT_EQ(eng::Vec3(got), eng::Vec3(want)) << c.value;
    EXPECT_EQ(text.damageText->text, std::to_string(c.value));
  }
  text.SetHealth(25);
  EXPECT_EQ(eng::Vec3(text.damageText->color), eng::Vec3(0, 1, 0));
  EXPECT_EQ(text.damageText->text, "25");
}

TEST_F(EnemyPropertiesTest, TheGemFollowsTheLevelTable) {
  struct Case {
    int level, a, grade;
  };
  // The level picks the row and a picks the grade within it. At level 20 an a of 60 gives grade 2
  // and 95 gives grade 3, while one level later 29 still gives grade 1. Levels 10 and 11, 20 and
  // 21, and 40 and 41 sit on either side of a change of row.
  const Case cases[] = {
      {1, 94, 1},  {10, 95, 2}, {11, 59, 1}, {20, 60, 2}, {20, 95, 3}, {21, 29, 1}, {25, 84, 2}, {25, 90, 3},
      {31, 29, 2}, {40, 30, 3}, {40, 90, 4}, {41, 0, 3},  {45, 59, 3}, {45, 60, 4}, {51, 24, 3}, {80, 25, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnemyProperties::GemGradeFor(c.level, c.a), c.grade) << "level " << c.level << ", a = " << c.a;
  EXPECT_EQ(EnemyProperties::GemTag(3), "Exp3");
}

TEST_F(EnemyPropertiesTest, AKilledEnemyBurstsCountsLeavesTheListAndDropsAGem) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 3});
  // Noted before the kill, because the gem must lie where the enemy stood.
  eng::Vec3 at = e.transform().position();
  // Past level 40 the table gives no grade below 3, so whatever the roll, the gem is an Exp3 or an
  // Exp4.
  s.hero().level = 45;
  int before = s.spawner().enemyDestroyed;
  EnemyScene::Props(e)._takeDamage(100000);
  EXPECT_FALSE(e.activeSelf());
  EXPECT_EQ(s.spawner().enemyDestroyed, before + 1);
  // The static run count must move together with the spawner's own.
  EXPECT_EQ(EnemySpawner::RunKills(), before + 1);
  EXPECT_TRUE(s.spawner().enemies.empty());
  EXPECT_EQ(s.Active("BloodExplosion"), 1);
  ASSERT_EQ(s.Active("Exp3") + s.Active("Exp4"), 1) << "level 45 drops grade 3 or 4";
  eng::GameObject* gem = s.Active("Exp3") ? s.ActiveCopies("Exp3")[0] : s.ActiveCopies("Exp4")[0];
  EXPECT_NEAR(gem->transform().position().x, at.x, 1e-4);
  EXPECT_NEAR(gem->transform().position().y, 0, 1e-4);
  EXPECT_NEAR(gem->transform().position().z, at.z, 1e-4);
}

TEST_F(EnemyPropertiesTest, AKillDropsACoinWithAChanceOfOnly0Point025In99) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 3});
  auto& p = EnemyScene::Props(e);
  const eng::Vec3 far = s.heroPosition() + eng::Vec3(500, 0, 500);  // out of every sensor's reach
  constexpr int kDrops = 100000;
  int coins = 0;
  const PoolQueue* pool = s.pooler().Find("Coin");
  ASSERT_NE(pool, nullptr);
  for (int i = 0; i < kDrops; ++i) {
    // Rolls the drop directly, without a kill, so one enemy serves for all the rounds.
    p.RandomExp(1, far);
    for (eng::GameObject* g : *pool)
      if (g->activeSelf()) {
        ++coins;
        // Switched off as soon as it is counted; a coin left active would be counted again in the
        // next round.
        g->SetActive(false);
      }
  }
  // 100,000 drops x 0.025 / 99: about 25 coins (one in a hundred would be 1,000).
  EXPECT_GE(coins, 10);
  // The spread of such a count is about the square root of 25, so 5. The limits lie three spreads
  // below and four above the mean, wide enough for chance and far from 1,000.
  EXPECT_LE(coins, 45);
}

TEST_F(EnemyPropertiesTest, AKilledBossRequestsTheWinAndLeavesNoDropNorCount) {
  // A bare object with only EnemyProperties: the boss's death must work without the parts and the
  // list entry of a wave enemy.
  eng::GameObject& boss = s.f.engine.CreateObject("Bat");
  auto& p = boss.AddComponent<EnemyProperties>();
  p.isBoss = true;
  // All three health values are set by hand, as this object did not come from a pool; a hit of 60
  // then exceeds the 50.
  p.hp = p.baseHp = p.curHp = 50;
  s.gm()._setGameState(GameState::Play);
  p._takeDamage(60);
  EXPECT_FALSE(boss.activeSelf());
  EXPECT_EQ(s.gm().gameState, GameState::Win);
  EXPECT_EQ(s.spawner().enemyDestroyed, 0);
  EXPECT_EQ(s.ActiveGems(), 0);
  EXPECT_EQ(s.Active("BloodExplosion"), 0);
}

TEST_F(EnemyPropertiesTest, AKilledMiniBossLeavesNothingAndDoesNotCount) {
  eng::GameObject& e = s.Enemy(0, {4, 0, 0});
  auto& p = EnemyScene::Props(e);
  p.isMiniBoss = true;
  // Empties the wave list, so the death is handled for an enemy that is not on it.
  s.spawner().enemies.clear();
  p._takeDamage(100000);
  EXPECT_FALSE(e.activeSelf());
  EXPECT_EQ(s.spawner().enemyDestroyed, 0);
  EXPECT_EQ(s.ActiveGems(), 0);
  EXPECT_EQ(s.Active("Coin"), 0);
  EXPECT_EQ(s.Active("BloodExplosion"), 0);
}

TEST_F(EnemyPropertiesTest, APushShiftsAnOrdinaryEnemyStraightAwayButNeverTheBoss) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  eng::Vec3 p0 = e.transform().position();
  // The bullet is 1 to the left and 3 above. Height is ignored, so the direction away is (1, 0, 0)
  // and the shift 0.2 along x; with height counted the enemy would move less in x and sink.
  EnemyScene::Props(e).pushByBullet(p0 + eng::Vec3(-1, 3, 0), 0.2f);
  eng::Vec3 p1 = e.transform().position();
  EXPECT_NEAR(p1.x - p0.x, 0.2f, 1e-5);
  EXPECT_NEAR(p1.y, p0.y, 1e-5) << "horizontal only";
  EXPECT_NEAR(p1.z, p0.z, 1e-5);
  // Here the direction has no length; scaling it to length one would divide by zero, so the enemy
  // must stay exactly where it is.
  EnemyScene::Props(e).pushByBullet(p1, 0.2f);
  EXPECT_EQ(e.transform().position(), p1) << "a bullet on the spot pushes nowhere";

  EnemyScene::Props(e).isBoss = true;
  EnemyScene::Props(e).pushByBullet(p1 + eng::Vec3(-1, 0, 0), 0.2f);
  EXPECT_EQ(e.transform().position(), p1);
}

// A skill kind's class-wide damage, as the skills keep theirs.
struct TestBolt {
  // A static field has one fixed address, which the rules store, so a change of the value reaches
  // the next hit without a new table.
  static inline int32_t damage = 7;
};
struct TestFlame {
  static inline int32_t damage = 4;
};

TEST_F(EnemyPropertiesTest, AProjectileOfAListedKindHurtsOnContactWithItsEffectAndPush) {
  const HitRule hits[] = {
      {.tag = "TestBolt", .damage = &TestBolt::damage, .effect = "BulletExplosion", .push = 0.2f},
  };
  // The empty second list means no lingering rule is in force during this test.
  EnemyHitRules::Use(hits, {});
  eng::GameObject& e = s.Enemy(0, {6, 0, 0});
  Hold(e);
  auto& p = Tough(e);
  eng::Vec3 before = e.transform().position();
  // Placed on the left, so the push must go towards positive x.
  Projectile("TestBolt", before + eng::Vec3(-0.5f, 0.5f, 0));
  Projectile("Unlisted", before + eng::Vec3(0, 0.5f, 0.5f));
  // Several frames of overlap still make one hit, since the contact rule acts on entering, not on
  // staying.
  s.f.Frames(3);
  EXPECT_FLOAT_EQ(p.curHp, 1000 - 7) << "one hit on entering; unlisted kinds do nothing";
  EXPECT_EQ(s.Active("BulletExplosion"), 1);
  EXPECT_GT(e.transform().position().x, before.x + 0.15f) << "pushed away from the bolt";
  TestBolt::damage = 9;  // the skill levelled up: the next hit reads the new value
  // Comes from the other side as a new object, so it enters afresh and takes 9: 1000 - 7 - 9 =
  // 984.
  Projectile("TestBolt", e.transform().position() + eng::Vec3(0.5f, 0.5f, 0));
  s.f.Frames(2);
  EXPECT_FLOAT_EQ(p.curHp, 1000 - 7 - 9);
}

TEST_F(EnemyPropertiesTest, TwoLingeringAreasShareOneTickCountdownSoTheyTickSooner) {
  // Both areas take their damage from the same field, so the loss divided by 4 gives the number of
  // ticks whichever area caused them.
  const LingerRule lingers[] = {
      {.tag = "TestFlame", .damage = &TestFlame::damage, .effect = "BulletExplosion"},
      {.tag = "TestSwirl", .damage = &TestFlame::damage},
  };
  EnemyHitRules::Use({}, lingers);
  // Makes a fresh enemy on each call, so the countdown and health of one run do not carry into the
  // next.
  auto ticksIn = [&](std::initializer_list<const char*> areas) {
    eng::GameObject& e = s.Enemy(0, {6, 0, 6});
    Hold(e);
    auto& p = Tough(e);
    std::vector<eng::GameObject*> made;
    for (const char* tag : areas) {
      eng::GameObject& a = Projectile(tag, e.transform().position(), 1.5f);
      made.push_back(&a);
    }
    s.f.Frames(60);
    float taken = 1000 - p.curHp;
    // The areas and the enemy are switched off, or the second run at the same spot would have
    // three areas instead of two.
    for (eng::GameObject* a : made) a->SetActive(false);
    e.SetActive(false);
    return static_cast<int>(taken) / TestFlame::damage;
  };
  int one = ticksIn({"TestFlame"});
  int two = ticksIn({"TestFlame", "TestSwirl"});
  EXPECT_GE(one, 2);
  EXPECT_LE(one, 3) << "one area ticks every half second";
  // The allowance of one tick covers the ends of the second: 2 ticks from one area ask for at
  // least 3 from two, and 3 ask for 5.
  EXPECT_GE(two, 2 * one - 1) << "every stay advances the shared countdown";
}

TEST_F(EnemyPropertiesTest, LingeringDamageFromASkillTicksOnTheSharedCountdown) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  auto& p = Tough(e);
  p.TakeDamageStay(3);
  EXPECT_FLOAT_EQ(p.curHp, 997) << "the first tick comes at once";
  // The tick reloads the timer with the full interval, and as no frame passes between the two
  // calls the second finds it still running.
  EXPECT_FLOAT_EQ(p.timer, p.timeGetDamage);
  p.TakeDamageStay(3);
  EXPECT_FLOAT_EQ(p.curHp, 997) << "then it waits out the interval";
}

TEST_F(EnemyPropertiesTest, EachHitAndTickCountsTowardTheWeaponItsKindIsBoundToUntilTheRunRestarts) {
  const HitRule hits[] = {{.tag = "TestBolt", .damage = &TestBolt::damage}};
  const LingerRule lingers[] = {{.tag = "TestFlame", .damage = &TestFlame::damage}};
  EnemyHitRules::Use(hits, lingers);
  // A binding ties the address of a damage field to a skill tag, so a hit is credited by the field
  // it reads and not by its amount.
  SkillDamage::Bind(&TestBolt::damage, 3);
  SkillDamage::Bind(&TestFlame::damage, 15);
  // The totals are static, so what earlier tests added must go before counting starts.
  SkillDamage::Reset();
  // Set again because another test leaves this field at 9.
  TestBolt::damage = 7;
  TestFlame::damage = 4;
  eng::GameObject& e = s.Enemy(0, {6, 0, 6});
  Hold(e);
  auto& p = Tough(e);
  Projectile("TestBolt", e.transform().position() + eng::Vec3(-0.5f, 0.5f, 0));
  eng::GameObject& flame = Projectile("TestFlame", e.transform().position(), 1.5f);
  // 40 frames are two thirds of a second: one tick at once and one after half a second, so 2 x 4 =
  // 8.
  s.f.Frames(40);  // the tick comes every half second: two ticks
  // Switched off so that no further tick mixes into the totals checked below.
  flame.SetActive(false);
  EXPECT_EQ(SkillDamage::Total(3), 7) << "the bolt's one hit";
  EXPECT_EQ(SkillDamage::Total(15), 8) << "two ticks of the flame";
  EXPECT_FLOAT_EQ(1000 - p.curHp, 15) << "the tally is what the enemy lost";

  // Own-code hits pass their kind's field; unbound fields and plain damage count nowhere.
  p.TakeSkillDamage(TestBolt::damage);
  static int32_t unbound = 50;
  p.TakeSkillDamage(unbound);
  p._takeDamage(30);
  SkillDamage::Add(SkillTag::kFirstBlue, 99);
  EXPECT_EQ(SkillDamage::Total(3), 14);
  int64_t all = 0;
  // Sums the red tags alone. The result of 14 + 8 = 22 shows that neither the unbound 50 nor the
  // plain 30 was credited to one of them.
  for (int32_t tag = SkillTag::kFirstRed; tag <= SkillTag::kLastRed; ++tag) all += SkillDamage::Total(tag);
  EXPECT_EQ(all, 14 + 8);

  // Restarting the run clears the totals but must keep the bindings, or hits in the next run would
  // go uncounted.
  SkillManager::instance->Restart();
  EXPECT_EQ(SkillDamage::Total(3), 0) << "a new run starts from nothing";
  EXPECT_EQ(SkillDamage::TagOf(&TestBolt::damage), 3) << "the bindings stay";
}

// --- the game's own contact tables, by play ----------------------------------------------

// Every kind's class-wide damage, each set apart from the others so that a
// hit shows whose damage it took; put back afterwards.
class GameHitTable : public EnemyPropertiesTest {
 protected:
  // The 14 fields get the values 11 to 24, so NearestBullet has 12 and a hit of 12 can have come
  // from no other kind. The scene is built before this body runs, so its setup cannot overwrite
  // them.
  GameHitTable() {
    int32_t v = 11;
    for (int32_t* d : kDamages) {
      saved_.push_back(*d);
      *d = v++;
    }
  }
  ~GameHitTable() override {
    // Saved values and fields are paired by position, so the list must keep its order between
    // setup and teardown.
    for (size_t i = 0; i < kDamages.size(); ++i) *kDamages[i] = saved_[i];
  }
  // The effect pools a skill makes when first chosen, for the kinds whose
  // skill is not in the scene yet.
  void EnsurePool(std::string_view tag) {
    // An empty tag stands for a row without an effect. A pool the scene already has is left alone,
    // so this adds only what is missing.
    if (!tag.empty() && !s.pooler().Find(tag))
      s.pooler().CreatePool(std::string(tag), {std::string(tag), [](eng::GameObject&) {}}, 4);
  }

  static inline const std::vector<int32_t*> kDamages = {&AroundPlayerBullet::damage,
                                                        &NearestBullet::damage,
                                                        &StaticDirectionBullet::damage,
                                                        &SnakeBullet::damage,
                                                        &Meteor::damage,
                                                        &Quake::damage,
                                                        &ChainLightning::damage,
                                                        &BlobBall::damage,
                                                        &BlobSentinel::damage,
                                                        &AirBlast::damage,
                                                        &BlackHole::damage,
                                                        &ContinuousQuake::damage,
                                                        &MediumFlamesController::projectileDamage.damage,
                                                        &Tornado::damage};

 private:
  std::vector<int32_t> saved_;
};

struct HitRow {
  const char* name;
  const char* tag;                  // the projectile's engine tag
  void (*carry)(eng::GameObject&);  // the components it carries, if any
  const int32_t* damage;            // whose damage the hit takes (null: no hit)
  const char* effect;               // spawned at the enemy ("" for none)
  bool slash;                       // a "BlobSentinelSlash" turned as the projectile
  float push;                       // how far the enemy is shifted away
};
// GoogleTest finds this function through the type's namespace and prints the row's name instead of
// its raw bytes.
inline void PrintTo(const HitRow& c, std::ostream* os) {
  *os << c.name;
}

void Sentinel(eng::GameObject& g) {
  g.AddComponent<BlobSentinel>();
}
void Blast(eng::GameObject& g) {
  g.AddComponent<AirBlast>();
}
// AirBlast is added first on purpose to the case: when the sentinel's rule still wins, the order
// of the rules decided and not the order of the components.
void SentinelAndBlast(eng::GameObject& g) {
  g.AddComponent<AirBlast>();
  g.AddComponent<BlobSentinel>();
}

class GameHitRows : public GameHitTable, public ::testing::WithParamInterface<HitRow> {};

TEST_P(GameHitRows, AProjectileTouchingAnEnemyHurtsItWithItsKindsEffectAndPush) {
  const HitRow& c = GetParam();
  EnsurePool(c.effect);
  EnsurePool("BlobSentinelSlash");
  eng::GameObject& e = s.Enemy(0, {6, 0, 6});
  Hold(e);
  auto& p = Tough(e);
  // Read after Hold, so the shift measured at the end comes from the hit.
  const eng::Vec3 before = e.transform().position();
  eng::GameObject& shot = Projectile(c.tag, before);
  if (c.carry) c.carry(shot);
  // Moved to the left, after the components are on, so a push goes along x alone; the half unit of
  // height must not count.
  shot.transform().SetPosition(before + eng::Vec3(-1, 0.5f, 0));
  // An angle that no default rotation would give, so the slash can match it only by taking over
  // the projectile's rotation.
  const eng::Quat facing = eng::Euler(0, 37, 0);
  shot.transform().SetRotation(facing);
  const int effects = std::string_view(c.effect).empty() ? 0 : s.Active(c.effect);
  const int slashes = s.Active("BlobSentinelSlash");
  const int popups = s.Active("DamagePopUp");

  // Called directly, without a physics step: exactly one contact, and nothing else in the scene
  // moves on before the checks.
  p.OnTriggerEnter(*shot.GetComponent<eng::Collider>());

  // A row without a damage field expects no loss, and then no new number either.
  EXPECT_FLOAT_EQ(1000 - p.curHp, c.damage ? static_cast<float>(*c.damage) : 0);
  EXPECT_EQ(s.Active("DamagePopUp"), popups + (c.damage ? 1 : 0));
  // Catches an effect from the wrong row: a homing hit must show HomingExplode and no
  // BulletExplosion.
  for (const char* tag : {"BulletExplosion", "HomingExplode"}) {
    if (std::string_view(c.effect) != tag) {
      EXPECT_EQ(s.Active(tag), 0) << tag;
    }
  }
  if (!std::string_view(c.effect).empty()) {
    EXPECT_EQ(s.Active(c.effect), effects + 1) << c.effect;
  }
  EXPECT_EQ(s.Active("BlobSentinelSlash"), slashes + (c.slash ? 1 : 0));
  if (c.slash) {
    auto turned = s.ActiveCopies("BlobSentinelSlash");
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_LT(eng::Angle(turned[0]->transform().rotation(), facing), 0.01f);
  }
  const eng::Vec3 moved = e.transform().position() - before;
  // The projectile stands at negative x, so the shift is the row's push in positive x; a row with
  // 0 must leave the enemy in place.
  EXPECT_NEAR(moved.x, c.push, 1e-5f) << "straight away from the projectile";
  EXPECT_NEAR(moved.z, 0, 1e-5f);
}

// One row per kind, in the order they are tried; then the order itself
// (a projectile that two rows would take gets the earlier one) and a kind
// no row takes.
INSTANTIATE_TEST_SUITE_P(
    Rows, GameHitRows,
    ::testing::Values(
        HitRow{"Orb", "AroundPlayerBullet", nullptr, &AroundPlayerBullet::damage, "BulletExplosion", false, 0},
        HitRow{"Homing", "NearestBullet", nullptr, &NearestBullet::damage, "HomingExplode", false, 0.08f},
        HitRow{"Piercing", "StaticDirectionBullet", nullptr, &StaticDirectionBullet::damage, "BulletExplosion", false,
               0},
        HitRow{"Snake", "SnakeBullet", nullptr, &SnakeBullet::damage, "BulletExplosion", false, 0.2f},
        HitRow{"Meteor", "Meteor", nullptr, &Meteor::damage, "", false, 0},
        HitRow{"Quake", "Quake", nullptr, &Quake::damage, "BulletExplosion", false, 0},
        HitRow{"Chain", "ChainLightning", nullptr, &ChainLightning::damage, "BulletExplosion", false, 0.08f},
        HitRow{"Ball", "BlobBall", nullptr, &BlobBall::damage, "", false, 0.08f},
        HitRow{"Sentinel", "Untagged", Sentinel, &BlobSentinel::damage, "BulletExplosion", true, 0.08f},
        HitRow{"AirBlast", "Untagged", Blast, &AirBlast::damage, "BulletExplosion", false, 0},
        HitRow{"TagRowsComeFirst", "NearestBullet", Sentinel, &NearestBullet::damage, "HomingExplode", false, 0.08f},
        HitRow{"SentinelBeforeAirBlast", "Untagged", SentinelAndBlast, &BlobSentinel::damage, "BulletExplosion", true,
               0.08f},
        HitRow{"Unlisted", "Unlisted", nullptr, nullptr, "", false, 0}),
    [](const ::testing::TestParamInfo<HitRow>& i) { return std::string(i.param.name); });

// Lingering rows need no push, slash or components; the tag alone selects the rule.
struct LingerRow {
  const char* tag;
  const int32_t* damage;  // per tick
  const char* effect;     // per tick ("" for none)
};
inline void PrintTo(const LingerRow& c, std::ostream* os) {
  *os << "tag=" << c.tag << " "
      << "effect=" << c.effect;
}

class GameLingerRows : public GameHitTable, public ::testing::WithParamInterface<LingerRow> {};

TEST_P(GameLingerRows, AnAreaTheEnemyStandsInTicksItsKindsDamageWithItsEffect) {
  const LingerRow& c = GetParam();
  eng::GameObject& e = s.Enemy(0, {6, 0, 6});
  Hold(e);
  auto& p = Tough(e);
  eng::GameObject& area = Projectile(c.tag, e.transform().position(), 1.5f);
  const int effects = s.Active("BulletExplosion");
  // A single direct call is enough, because the countdown of a fresh enemy has run out and the
  // first stay ticks at once.
  p.OnTriggerStay(*area.GetComponent<eng::Collider>());
  EXPECT_FLOAT_EQ(1000 - p.curHp, static_cast<float>(*c.damage)) << "the first tick comes at once";
  EXPECT_EQ(s.Active("BulletExplosion"), effects + (std::string_view(c.effect).empty() ? 0 : 1));
}

// The tag doubles as the test name, so tags here must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, GameLingerRows,
                         ::testing::Values(LingerRow{"BlackHole", &BlackHole::damage, "BulletExplosion"},
                                           LingerRow{"ContinuousQuake", &ContinuousQuake::damage, "BulletExplosion"},
                                           LingerRow{"MediumFlames", &MediumFlamesController::projectileDamage.damage,
                                                     ""},
                                           LingerRow{"Tornado", &Tornado::damage, ""}),
                         [](const ::testing::TestParamInfo<LingerRow>& i) { return std::string(i.param.tag); });

}  // namespace
}  // namespace game
