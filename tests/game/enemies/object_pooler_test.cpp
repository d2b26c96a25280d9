// Pools: rotation, the enemy rule, and the pool-management operations.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/enemies/ObjectPooler.h"

namespace game {
namespace {

// Tests the pooler in a bare engine, without a chapter scene. Both pools are filled from one
// template whose copies carry a component that counts activations and deactivations, so a test can
// tell a restarted copy from an untouched one. SpawnFromPool reuses a busy copy when it has to,
// whereas SpawnEnemy takes only inactive ones and returns null when there are none. Warnings are
// checked through a log capture opened just before the calls in question.
struct Marker : eng::Component {
  int enables = 0, disables = 0;
  eng::Vec3 positionAtEnable{};
  void OnEnable() override {
    ++enables;
    // Keeps the place at the moment of activation, which shows whether the pooler moves a copy
    // before or after switching it on.
    positionAtEnable = transform().position();
  }
  void OnDisable() override { ++disables; }
};

class PoolerTest : public ::testing::Test {
 protected:
  PoolerTest() {
    eng::GameObject& root = engine.CreateObject("pooler");
    // The root stays inactive until the pool parent and both pool records are set, so the pooler
    // comes alive with its whole setup in place.
    root.SetActive(false);
    pooler = &root.AddComponent<ObjectPooler>();
    pooler->pool = &root.AddChild("Pool");
    pooler->pools.push_back({"Exp1", marker, 3});
    pooler->pools.push_back({"Enemy1", marker, 3});
    root.SetActive(true);
  }
  // Takes a snapshot in queue order that later spawns do not change. The tag must have a pool,
  // because the result of Find is dereferenced.
  std::vector<eng::GameObject*> Copies(const char* tag) {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* g : *pooler->Find(tag)) out.push_back(g);
    return out;
  }

  eng::Engine engine;
  eng::Template marker{"copy", [](eng::GameObject& g) { g.AddComponent<Marker>(); }};
  ObjectPooler* pooler = nullptr;
};

TEST_F(PoolerTest, PoolsAreBuiltInactiveUnderThePoolParent) {
  auto copies = Copies("Exp1");
  ASSERT_EQ(copies.size(), 3u);
  for (auto* g : copies) {
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->transform().parent(), &pooler->pool->transform());
  }
  EXPECT_EQ(ObjectPooler::instance, pooler);
}

TEST_F(PoolerTest, AFourthSpawnFromAPoolOfThreeRestartsTheOldestCopyAtTheNewPlace) {
  auto copies = Copies("Exp1");
  // The copies get x = 0, 1 and 2, so the oldest stands at 0 when the fourth spawn restarts it.
  // Its handler sees that 0, and only afterwards does the copy move to 9.
  for (int i = 0; i < 3; ++i) pooler->SpawnFromPool("Exp1", {float(i), 0, 0}, eng::Identity());
  eng::GameObject* fourth = pooler->SpawnFromPool("Exp1", {9, 0, 0}, eng::Identity());
  EXPECT_EQ(fourth, copies[0]);
  auto* m = fourth->GetComponent<Marker>();
  EXPECT_EQ(m->enables, 2);
  EXPECT_EQ(m->disables, 1) << "a busy copy is deactivated before it starts over";
  EXPECT_FLOAT_EQ(m->positionAtEnable.x, 0) << "activation handlers see the previous position";
  EXPECT_FLOAT_EQ(fourth->transform().position().x, 9);
}

TEST_F(PoolerTest, SpawnEnemyTakesTheFirstInactiveCopyInQueueOrderAndNothingWhenAllAreBusy) {
  auto copies = Copies("Enemy1");
  // Switched on behind the pooler's back, so skipping this copy shows that the search goes by the
  // active state, not by a record of past spawns.
  copies[0]->SetActive(true);
  EXPECT_EQ(pooler->SpawnEnemy("Enemy1", {1, 0, 0}, eng::Identity()), copies[1]);
  EXPECT_EQ(pooler->SpawnEnemy("Enemy1", {1, 0, 0}, eng::Identity()), copies[2]);
  eng::LogCapture log;
  EXPECT_EQ(pooler->SpawnEnemy("Enemy1", {5, 0, 0}, eng::Identity()), nullptr);
  EXPECT_TRUE(log.Entries().empty()) << "a full enemy pool is not a warning";
  // One activation each means that the refused spawn did not restart a busy enemy.
  for (auto* g : copies) EXPECT_EQ(g->GetComponent<Marker>()->enables, 1);
  EXPECT_EQ(Copies("Enemy1"), copies) << "the queue order stays as built";
}

TEST_F(PoolerTest, CreatingAPoolTwiceMakesCopiesOnceAndWarns) {
  eng::LogCapture log;
  PoolQueue* first = pooler->CreatePool("NearestBullet", marker, 4);
  size_t records = pooler->pools.size();
  // The larger size is ignored: the pool stays at 4 copies instead of growing to 10.
  PoolQueue* second = pooler->CreatePool("NearestBullet", marker, 10);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->size(), 4u);
  EXPECT_EQ(pooler->pools.size(), records);
  EXPECT_EQ(log.Count("Pool with tag NearestBullet is existed"), 1);
}

TEST_F(PoolerTest, AWeaponsPoolAskedForAgainIsFoundSilentlyAndOnlyAnotherTemplatesTagWarns) {
  eng::LogCapture log;
  PoolQueue* first = pooler->FindOrCreatePool("NearestBullet", marker, 4);
  // Counted after the first request, so a copy made by either later request would show up as an
  // extra child.
  const int copies = pooler->pool->transform().childCount();
  EXPECT_EQ(pooler->FindOrCreatePool("NearestBullet", marker, 4), first) << "a later run taking the weapon again";
  EXPECT_EQ(first->size(), 4u);
  EXPECT_EQ(pooler->pool->transform().childCount(), copies);
  EXPECT_TRUE(log.Entries().empty());
  const eng::Template other{"other", [](eng::GameObject&) {}};
  EXPECT_EQ(pooler->FindOrCreatePool("NearestBullet", other, 4), first);
  EXPECT_EQ(log.Count("Pool with tag NearestBullet is existed"), 1) << "two owners of one tag";
  EXPECT_EQ(pooler->pool->transform().childCount(), copies);
}

TEST_F(PoolerTest, ARemovedPoolWarnsOnSpawnAndLeavesItsCopiesAsTheyWere) {
  eng::GameObject* live = pooler->SpawnFromPool("Exp1", {}, eng::Identity());
  pooler->RemovePool("Exp1");
  eng::LogCapture log;
  EXPECT_EQ(pooler->SpawnFromPool("Exp1", {}, eng::Identity()), nullptr);
  EXPECT_EQ(pooler->SpawnEnemy("Exp1", {}, eng::Identity()), nullptr);
  // One warning comes from each spawn call, unlike a full enemy pool, which returns null silently.
  EXPECT_EQ(log.Count("Pool with tag Exp1 doesn't exist"), 2);
  EXPECT_TRUE(live->activeSelf());
  for (auto& p : pooler->pools) EXPECT_NE(p.tag, "Exp1");
}

TEST_F(PoolerTest, ResetAllPoolsDeactivatesEverythingAndTheNextSpawnTakesTheFront) {
  pooler->SpawnFromPool("Exp1", {}, eng::Identity());
  pooler->SpawnFromPool("Exp1", {}, eng::Identity());
  pooler->SpawnEnemy("Enemy1", {}, eng::Identity());
  pooler->ResetAllPools();
  for (const char* tag : {"Exp1", "Enemy1"})
    for (auto* g : Copies(tag)) EXPECT_FALSE(g->activeSelf());
  // Read after the reset, since the two earlier spawns may have changed which copy stands at the
  // front.
  eng::GameObject* front = Copies("Exp1")[0];
  EXPECT_EQ(pooler->SpawnFromPool("Exp1", {}, eng::Identity()), front);
}

}  // namespace
}  // namespace game
