// Experience gems and field pickups: the call to the hero, the flight and
// the effect on arrival.
#include <gtest/gtest.h>

#include <string>

#include "game/content/EnemyContent.h"
#include "game/player/Chest.h"
#include "game/player/Coin.h"
#include "game/player/EntitesSpawner.h"
#include "game/player/Entity.h"
#include "game/player/Exp.h"
#include "game/player/Magnet.h"
#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Places pooled gems and pickups around the hero, then checks what their arrival does to the hero,
// the field or the game state. Drop hands out a copy, Sensor lays a pickup trigger over a chosen
// spot, and Gone runs frames until the copy switches itself off, which is the sign of a collected
// item. Where the flight is not the point, a test starts the effect directly through _process.
// Expected totals are read from the scene before the arrival, so they follow the chapter's
// content.
class DropsTest : public ::testing::Test {
 protected:
  // The scene member s is fully built before this body runs, so the hero can already be reached.
  DropsTest() { s.hero().blockDamage = true; }

  // Only x and z of the offset count, because the height is replaced by 0. The tag must belong to
  // an existing pool, since SpawnFromPool returns null for an unknown one and the result is
  // dereferenced.
  eng::GameObject& Drop(const char* tag, eng::Vec3 offset) {
    eng::Vec3 p = s.heroPosition() + offset;
    return *s.pooler().SpawnFromPool(tag, {p.x, 0, p.z}, eng::Identity());
  }
  // A pickup sensor like the hero's ("EntityDetector"), over a spot.
  eng::GameObject& Sensor(const char* tag, eng::Vec3 at) {
    eng::GameObject& g = s.f.engine.CreateObject(tag);
    g.SetTag(tag);
    g.SetLayer(Layers::kPlayer);
    g.transform().SetPosition(at);
    // A kinematic body is not moved by gravity or pushes, so the sensor stays over its spot for
    // the whole test.
    g.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& c = g.AddComponent<eng::SphereCollider>();
    c.isTrigger = true;
    c.radius = 1;
    return g;
  }
  // The limit of 600 frames is ten seconds at sixty frames a second. An item that never switches
  // off therefore fails the caller's assertion instead of hanging the test.
  bool Gone(eng::GameObject& g, int frames = 600) {
    return s.f.RunUntil([&] { return !g.activeSelf(); }, frames);
  }

  EnemyScene s;
};

TEST_F(DropsTest, AGemInTheMagnetSphereRisesFliesToTheHeroAndAddsItsValue) {
  eng::GameObject& gem = Drop("Exp1", {1.5f, 0, 0});
  // Fixing the value at 3 keeps the expected gain independent of what the content gives this gem.
  gem.GetComponent<Exp>()->exp = 3;
  int before = s.hero().exp;
  s.f.Frames(5);
  EXPECT_TRUE(gem.GetComponent<Exp>()->isDetected);
  EXPECT_GT(gem.transform().position().y, 0) << "it rises first";
  ASSERT_TRUE(Gone(gem));
  EXPECT_EQ(s.hero().exp, before + 3);
}

TEST_F(DropsTest, AGemWorthNothingIsStillCollectedButAddsNoExperience) {
  // Zero and a negative value are the two edges here: -4 must not take experience away from the
  // hero.
  for (int value : {0, -4}) {
    eng::GameObject& gem = Drop("Exp2", {1, 0, 1});
    gem.GetComponent<Exp>()->exp = value;
    int exp = s.hero().exp;
    int level = s.hero().level;
    ASSERT_TRUE(Gone(gem)) << value;
    EXPECT_EQ(s.hero().exp, exp) << value;
    EXPECT_EQ(s.hero().level, level) << value;
  }
}

TEST_F(DropsTest, AGemBeyondTheMagnetSphereLiesStill) {
  eng::GameObject& gem = Drop("Exp1", {8, 0, 0});
  eng::Vec3 at = gem.transform().position();
  s.f.Frames(60);
  EXPECT_TRUE(gem.activeSelf());
  EXPECT_FALSE(gem.GetComponent<Exp>()->isDetected);
  // The comparison is exact, so even a slight drift over the sixty frames would fail.
  EXPECT_EQ(gem.transform().position(), at);
}

TEST_F(DropsTest, AMagnetCollectedDuringFlightsSendsTheRestOfTheFieldAsWell) {
  s.hero().maxExpInLevel = 100000;  // no level-up in between
  eng::GameObject& flying = Drop("Exp1", {9, 0, 0});
  eng::GameObject& far1 = Drop("Exp2", {-12, 0, 4});
  eng::GameObject& far2 = Drop("Exp3", {0, 0, -15});
  eng::GameObject& far3 = Drop("Exp4", {14, 0, -9});
  int values = 0;
  for (eng::GameObject* g : {&flying, &far1, &far2, &far3}) values += g->GetComponent<Exp>()->exp;
  auto& first = *flying.GetComponent<Exp>();
  // At 9 units the gem is out of reach (one at 8 lies still), so the detected flag and the rise
  // are set off by hand.
  first.isDetected = true;
  first._moveToTop();
  s.f.Frames(30);  // the first gem is in flight
  ASSERT_TRUE(flying.activeSelf());
  eng::GameObject& magnet = Drop("Magnet", {7, 0, 7});
  magnet.GetComponent<Magnet>()->_process();
  EXPECT_FALSE(magnet.activeSelf());
  EXPECT_TRUE(far1.GetComponent<Exp>()->isDetected);
  EXPECT_TRUE(far2.GetComponent<Exp>()->isDetected);
  EXPECT_TRUE(far3.GetComponent<Exp>()->isDetected) << "the biggest gems too";
  // Read while the first gem is still on its way, so the later gain must equal the sum of all four
  // values. A gem that the magnet started a second time and that paid twice would overshoot it.
  int exp = s.hero().exp;
  ASSERT_TRUE(s.f.RunUntil(
      [&] { return !flying.activeSelf() && !far1.activeSelf() && !far2.activeSelf() && !far3.activeSelf(); }, 900));
  EXPECT_EQ(s.hero().exp, exp + values) << "each gem arrived once";
}

TEST_F(DropsTest, AGemFollowsAHeroThatWalksAway) {
  eng::GameObject& gem = Drop("Exp1", {2, 0, 0});
  s.f.Frames(20);
  ASSERT_TRUE(gem.GetComponent<Exp>()->isDetected);
  eng::Vec3 moved = s.heroPosition() + eng::Vec3(0, 0, 6);
  s.hero().transform().SetPosition(moved);
  ASSERT_TRUE(Gone(gem));
}

TEST_F(DropsTest, APickupCalledByThePickupSensorFliesToTheHeroAndTakesEffect) {
  // Low health leaves room for the heal of a quarter of hp. With an hp of 100, for example, the
  // result would be 65.
  s.hero().curHp = 40;
  eng::GameObject& heart = Drop("Heart", {7, 0, 0});
  Sensor("EntityDetector", heart.transform().position());
  s.f.Frames(3);
  EXPECT_TRUE(heart.GetComponent<Entity>()->isDetected);
  ASSERT_TRUE(Gone(heart));
  EXPECT_FLOAT_EQ(s.hero().curHp, 40 + 0.25f * s.hero().hp);
}

TEST_F(DropsTest, AChestOpensOnlyOnTheHerosBodyNotOnThePickupSensor) {
  eng::GameObject& chest = Drop("Chest", {6, 0, 0});
  EXPECT_EQ(chest.layer(), Layers::kChest);
  Sensor("EntityDetector", chest.transform().position());
  s.f.Frames(30);
  EXPECT_TRUE(chest.activeSelf());
  EXPECT_NE(s.gm().gameState, GameState::GetChest);
  // Play is set just before the contact, so the GetChest state found afterwards has to come from
  // the hero's touch.
  s.gm()._setGameState(GameState::Play);
  chest.transform().SetPosition(s.heroPosition());
  s.f.Frames(2);
  EXPECT_FALSE(chest.activeSelf());
  EXPECT_EQ(s.gm().gameState, GameState::GetChest);
}

TEST_F(DropsTest, ACoinReachingTheHeroPaysOnceAndLeaves) {
  // The chapter's coin unit comes from its data.
  ASSERT_EQ(s.hero().coinPerChapter, LoadEnemyContentData(1).chapter.coinPerChapter);
  int coins = s.hero().coin;
  eng::GameObject& coin = Drop("Coin", {5, 0, 0});
  EXPECT_EQ(coin.tag(), "Coin");
  Sensor("EntityDetector", coin.transform().position());
  ASSERT_TRUE(Gone(coin));
  // One coin pays five chapter units: a unit of 2 would give 10, and a coin paying twice would
  // give 20.
  EXPECT_EQ(s.hero().coin, coins + 5 * s.hero().coinPerChapter);
}

TEST_F(DropsTest, ABombKillsEveryEnemyOnTheFieldWithItsDrops) {
  for (int i = 0; i < 5; ++i) s.Enemy(0, {6.0f + i, 0, -4});
  eng::GameObject& bomb = Drop("TNT", {3, 0, 3});
  bomb.GetComponent<Entity>()->_process();
  EXPECT_EQ(s.Active("Enemy1"), 0);
  EXPECT_EQ(s.spawner().enemyDestroyed, 5);
  // The sum covers the four gem pools, so it does not matter which kind each enemy drops.
  EXPECT_EQ(s.ActiveGems(), 5);
  EXPECT_FALSE(bomb.activeSelf());
}

TEST_F(DropsTest, PickupsArePlacedOnARingAroundTheHeroAndSpin) {
  auto& spawner = *EntitesSpawner::instance;
  for (int i = 0; i < 3; ++i) spawner._spawnEntity("Magnet");
  auto magnets = s.ActiveCopies("Magnet");
  ASSERT_EQ(magnets.size(), 3u);
  for (eng::GameObject* m : magnets) {
    eng::Vec3 d = m->transform().position() - s.heroPosition();
    // Height is left out so that the ring is measured flat on the ground; the lift of 0.5 is
    // checked on its own.
    float ring = eng::Magnitude(eng::Vec3(d.x, 0, d.z));
    EXPECT_GE(ring, spawner.minRadius - 1e-3f);
    EXPECT_LE(ring, spawner.maxRadius + 1e-3f);
    EXPECT_NEAR(d.y, 0.5f, 1e-3);
  }
  eng::Transform& body = *magnets[0]->GetComponent<Entity>()->body;
  eng::Quat before = body.rotation();
  s.f.Frames(30);
  // Thirty frames are half a second, and 100 degrees per second over that time gives 50.
  EXPECT_NEAR(eng::Angle(before, body.rotation()), 50, 2) << "100 degrees per second";
  EXPECT_GE(spawner.entities.size(), 5u);
}

TEST_F(DropsTest, ARecycledGemCutShortInItsRiseLiesStillWhenReused) {
  eng::GameObject& gem = Drop("Exp4", {12, 0, 0});
  auto& e = *gem.GetComponent<Exp>();
  e.isDetected = true;
  e._moveToTop();
  s.f.Frames(2);
  // Recycled the way a busy pool recycles: off, then on again.
  gem.SetActive(false);
  gem.SetActive(true);
  // Taken after the reactivation, so the test fixes only that the gem stays put from here on, not
  // the height at which it lies.
  eng::Vec3 at = gem.transform().position();
  s.f.Frames(60);
  EXPECT_TRUE(gem.activeSelf());
  EXPECT_FALSE(e.isDetected);
  EXPECT_EQ(gem.transform().position(), at);
}

}  // namespace
}  // namespace game
