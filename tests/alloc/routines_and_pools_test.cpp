// Starting timed routines and spawning from pools in steady play touch no
// heap: routine frames come from the frame pool, waits are cached, pool
// queues are fixed rings.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/enemies/ObjectPooler.h"
#include "tests/alloc/counting_allocator.h"

namespace {

struct Blinker : eng::Component {
  int fired = 0;
  eng::Routine Blink(float seconds) {
    co_await eng::Wait::Seconds(seconds);
    ++fired;
    co_await eng::Wait::NextFrame();
    gameObject().SetActive(false);
  }
  void OnEnable() override { StartCoroutine(Blink(0.1f)); }
};

TEST(SteadyPlayAllocations, StartingRoutinesAndSpawningFromPoolsAllocatesNothing) {
  eng::Engine engine;
  eng::GameObject& root = engine.CreateObject("pooler");
  root.SetActive(false);
  auto& pooler = root.AddComponent<game::ObjectPooler>();
  pooler.pool = &root.AddChild("Pool");
  eng::Template blinker{"Blinker", [](eng::GameObject& g) { g.AddComponent<Blinker>(); }};
  pooler.pools.push_back({"Effect", blinker, 32});
  pooler.pools.push_back({"Enemy1", blinker, 32});
  root.SetActive(true);

  auto play = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      for (int i = 0; i < 3; ++i) pooler.SpawnFromPool("Effect", {float(i), 0, 0}, eng::Identity());
      pooler.SpawnEnemy("Enemy1", {0, 0, float(f % 7)}, eng::Identity());
      engine.Frame(1 / 60.0f);
    }
  };
  play(120);  // warm-up: frame pool, wait cache, engine lists reach their size
  int64_t before = alloc_count::Now();
  play(600);
  int64_t during = alloc_count::Now() - before;
  EXPECT_EQ(during, 0) << "allocations in 600 frames of steady spawning";
  EXPECT_GT(pooler.Find("Effect")->front()->GetComponent<Blinker>()->fired, 0);
}

}  // namespace
