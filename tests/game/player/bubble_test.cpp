// The hero's contact trigger: contact damage of the ordinary enemies, the
// shove of enemies in front of a walking hero, bosses by name through the
// contact registry, mini spiders and coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/enemies/EnemyFollow.h"
#include "game/enemies/EnemyProperties.h"
#include "game/player/BossContact.h"
#include "game/player/PlayerBubble.h"
#include "tests/game/player/hero_test_support.h"

namespace game {
namespace {

using hero_testing::MakeEnemy;
using testing_support::SceneFixture;

// A boss kind for the tests: its damage and whether its push was cleared.
struct FakeBoss : eng::Component, BossContact {
  float damage = 0;
  // Starts true, so a false afterwards can only come from SetCanPushPlayer.
  bool canPushPlayer = true;
  float ContactDamage() const override { return damage; }
  void SetCanPushPlayer(bool canPush) override { canPushPlayer = canPush; }
};

// SetLookup takes a plain function that carries no state, so the boss it hands out has to be kept
// here, outside the fixture.
FakeBoss* currentBoss = nullptr;
// BossContact is the second base of FakeBoss, so the conversion on return may shift the pointer;
// null stays null.
BossContact* CurrentBoss() { return currentBoss; }

class BubbleTest : public ::testing::Test {
 protected:
  // The lookups outlive a test while the boss belongs to this fixture's engine. This body runs
  // before `f` is destroyed, so no lookup is left pointing at a boss that is gone.
  ~BubbleTest() override {
    for (std::string_view name : BossContacts::kBossNames)
      if (!BossContacts::KindOf(name).empty()) BossContacts::SetLookup(BossContacts::KindOf(name), nullptr);
    currentBoss = nullptr;
  }
  Player& p() { return *Player::instance; }
  // The bubble is looked up from the hero downward, as it may sit on a child object.
  PlayerBubble& bubble() { return *f.scene.player->GetComponentInChildren<PlayerBubble>(); }
  eng::Vec3 hero() { return p().transform().position(); }

  SceneFixture f;
};

TEST_F(BubbleTest, AnOrdinaryEnemyHurtsByItsDamagePerSecondWhileItTouches) {
  // The "(Clone)" ending shows that the name need not match "MCEnemy" as a whole.
  eng::Collider& enemy = MakeEnemy(f.engine, "MCEnemy(Clone)", hero() + eng::Vec3(0.8f, 0, 0));
  enemy.gameObject().AddComponent<EnemyProperties>().damage = 30;
  bubble().OnTriggerStay(enemy);
  // Staying in contact costs damage times the frame's length: at 1/60 s a damage of 30 takes 0.5
  // and leaves 99.5.
  EXPECT_NEAR(p().curHp, 100 - 30 * eng::Time::deltaTime(), 1e-4f);
}

TEST_F(BubbleTest, OnlyEnemiesNamedMCEnemyCountAsOrdinaryContact) {
  struct Case {
    const char* name;
    const char* tag;
  };
  // Each case fails one condition only: the wrong name with the right tag, or the right name with
  // the wrong tag.
  const Case others[] = {{"Zombie", "Enemy"}, {"MCEnemy", "Untagged"}, {"Bat", "Enemy"}};
  for (const Case& c : others) {
    eng::Collider& enemy = MakeEnemy(f.engine, c.name, hero() + eng::Vec3(0.8f, 0, 0), c.tag);
    // The damage is real, so only the name or the tag can keep the health at 100.
    enemy.gameObject().AddComponent<EnemyProperties>().damage = 30;
    bubble().OnTriggerStay(enemy);
    EXPECT_FLOAT_EQ(p().curHp, 100) << c.name << " / " << c.tag;
  }
}

struct ShoveCase {
  const char* what;
  eng::Vec3 offset;      // enemy from the hero
  eng::Vec3 heroVelocity;
  bool shoved;
};

TEST_F(BubbleTest, AWalkingHeroShovesTheEnemiesInFrontOfItAside) {
  const ShoveCase table[] = {
      {"in front of a walking hero", {0.3f, 0, 0.8f}, {0, 0, 3}, true},
      {"behind the hero", {0.3f, 0, -0.8f}, {0, 0, 3}, false},
      {"in front of a hero standing still", {0.3f, 0, 0.8f}, {0, 0, 0.3f}, false},
  };
  for (const ShoveCase& c : table) {
    // Turned back for each case, because front and behind are judged from the way the hero faces.
    p().body->SetRotation(eng::Identity());  // facing +z
    eng::Collider& enemy = MakeEnemy(f.engine, "MCEnemy", hero() + c.offset, "Enemy", true);
    auto& rb = *enemy.gameObject().GetComponent<eng::Rigidbody>();
    enemy.gameObject().AddComponent<EnemyFollow>().rb = &rb;
    enemy.gameObject().AddComponent<EnemyProperties>().damage = 0;
    // The velocity decides whether the hero counts as walking: 3 does, 0.3 still counts as
    // standing.
    bubble().rb->velocity = c.heroVelocity;
    rb.velocity = eng::Vec3(0);
    bubble().OnTriggerStay(enemy);
    // A force changes the velocity only when the physics steps, so nothing could be read before
    // this.
    f.physics.Step(0.02f);
    if (c.shoved) {
      // Default force mode: a force of 1.35 for one step of 0.02 s, along
      // the horizontal offset (the enemy stands at height 0).
      eng::Vec3 expected = eng::Normalized(eng::Vec3(c.offset.x, 0, c.offset.z)) * (1.35f * 0.02f);
      // The push adds 0.027 in all. For the offset (0.3, 0.8), whose length is about 0.854, that
      // is about 0.0095 along x and 0.0253 along z, so a missing shove falls well outside the
      // tolerance.
      EXPECT_NEAR(rb.velocity.x, expected.x, 2e-3f) << c.what;
      EXPECT_NEAR(rb.velocity.z, expected.z, 2e-3f) << c.what;
    } else {
      // Only the horizontal part is compared, so a fall during the step does not count as a shove.
      EXPECT_NEAR(eng::Magnitude(eng::Vec3(rb.velocity.x, 0, rb.velocity.z)), 0, 1e-6f) << c.what;
    }
    // Taken out of the scene so that the next case's enemy does not meet this one in the physics
    // step.
    enemy.gameObject().SetActive(false);
  }
}

struct BossCase {
  const char* name;
  // The key the lookup is registered under. It can differ from the touched object's name:
  // "Dragon2" is answered by the kind "Dragon3".
  const char* kind;
  bool clearsPush;
};

TEST_F(BubbleTest, ABossHurtsByItsKindsDamageAndKnocksTheHeroAway) {
  const BossCase table[] = {{"Bat", "Bat", false},         {"Dragon2", "Dragon3", false}, {"Dragon3", "Dragon3", false},
                            {"Huggy", "Huggy", true},      {"Wuggy", "Wuggy", true},      {"Golem", "Golem", false},
                            {"Rainbow", "Rainbow", false}, {"Spider", "Spider", false},   {"Dino", "Dino", false},
                            {"Wither", "Wither", false}};
  eng::GameObject& kindObject = f.engine.CreateObject("boss instance");
  auto& kind = kindObject.AddComponent<FakeBoss>();
  currentBoss = &kind;
  for (const BossCase& c : table) {
    BossContacts::SetLookup(c.kind, &CurrentBoss);
    kind.damage = 12;
    kind.canPushPlayer = true;
    p().curHp = 100;
    // Ends the knock-back of the case before; otherwise moveSpeed could still be 0 and the check
    // below would prove nothing.
    Move::instance->Restart();
    eng::Collider& touched = MakeEnemy(f.engine, c.name, hero() + eng::Vec3(1, 0, 0));
    bubble().OnTriggerEnter(touched);
    // The hit on entering is taken whole and not scaled by the frame time: 100 - 12 = 88.
    EXPECT_FLOAT_EQ(p().curHp, 88) << c.name;
    EXPECT_FLOAT_EQ(Move::instance->moveSpeed, 0) << c.name << ": the knock-back runs";
    EXPECT_EQ(kind.canPushPlayer, !c.clearsPush) << c.name;
    // Removed again, so a later name that resolves to the wrong kind finds no boss and fails on
    // the damage.
    BossContacts::SetLookup(c.kind, nullptr);
    touched.gameObject().SetActive(false);
  }
}

TEST_F(BubbleTest, TheKnockBackPushesTheHeroStraightAwayFromTheBoss) {
  eng::GameObject& kindObject = f.engine.CreateObject("boss instance");
  currentBoss = &kindObject.AddComponent<FakeBoss>();
  BossContacts::SetLookup("Golem", &CurrentBoss);
  eng::Vec3 start = hero();
  // From this boss to the hero is (3, -2, 4); without the height that leaves (3, 0, 4), the
  // direction expected below.
  eng::Collider& golem = MakeEnemy(f.engine, "Golem", start + eng::Vec3(-3, 2, -4));
  bubble().OnTriggerEnter(golem);
  // The speed is 0 for as long as the knock-back runs, so the wait ends when walking is possible
  // again; 200 limits the wait.
  f.RunUntil([] { return Move::instance->moveSpeed != 0; }, 200);
  eng::Vec3 moved = hero() - start;
  moved.y = 0;
  // Fatal, because the angle of a move close to zero would mean nothing.
  ASSERT_GT(eng::Magnitude(moved), 0.5f);
  EXPECT_NEAR(eng::Angle(moved, eng::Vec3(3, 0, 4)), 0, 0.5f) << "horizontal, away from the boss";
}

TEST_F(BubbleTest, ABossWithoutAnInstanceIsSkippedWithAWarning) {
  eng::LogCapture log;
  // No lookup is registered for "Bat" here, so the contact finds no boss to ask for its damage.
  eng::Collider& bat = MakeEnemy(f.engine, "Bat", hero() + eng::Vec3(1, 0, 0));
  bubble().OnTriggerEnter(bat);
  EXPECT_FLOAT_EQ(p().curHp, 100);
  // 3 is the ordinary walking speed, so no knock-back has started.
  EXPECT_FLOAT_EQ(Move::instance->moveSpeed, 3);
  EXPECT_TRUE(log.Contains("Bat"));
}

TEST_F(BubbleTest, AMiniSpiderHurtsByItsOwnDamageWithoutAPush) {
  eng::Collider& spider = MakeEnemy(f.engine, "MiniSpider (2)", hero() + eng::Vec3(1, 0, 0));
  // The damage is read from the component on the spider itself; no lookup is registered in this
  // test.
  spider.gameObject().AddComponent<FakeBoss>().damage = 9;
  bubble().OnTriggerEnter(spider);
  EXPECT_FLOAT_EQ(p().curHp, 91);
  EXPECT_FLOAT_EQ(Move::instance->moveSpeed, 3);
}

TEST_F(BubbleTest, ACoinPaysFiveChapterUnitsAtTheCoinRate) {
  p().coinPerChapter = 4;
  p().coinRate = 1.5f;
  int before = p().coin;
  eng::Collider& coin = MakeEnemy(f.engine, "Coin", hero() + eng::Vec3(1, 0, 0), "Coin");
  bubble().OnTriggerEnter(coin);
  // Five units of 4 at a rate of 1.5 make 5 * 4 * 1.5 = 30.
  EXPECT_EQ(p().coin - before, 30);
}

TEST_F(BubbleTest, AnEnemyWalkingIntoTheHeroIsFoundByTheBubbleThroughThePhysicsWorld) {
  eng::Collider& enemy = MakeEnemy(f.engine, "MCEnemy", hero() + eng::Vec3(0, 0.5f, 6), "Enemy", true);
  enemy.gameObject().AddComponent<EnemyProperties>().damage = 10;
  auto& rb = *enemy.gameObject().GetComponent<eng::Rigidbody>();
  // From 6 units away at 3 per second the enemy needs about two seconds to reach the hero, so the
  // three seconds of frames leave time for contact.
  rb.velocity = {0, 0, -3};
  f.Frames(60 * 3);
  EXPECT_LT(p().curHp, 100) << "the enemy reached the bubble and stayed in it";
}

}  // namespace
}  // namespace game
