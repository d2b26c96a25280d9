// Time per physics step of the chapter crowd (crowd_scene.h): 150, 1000 and
// 5000 enemies chasing the hero with 1000 projectiles, over the tiled
// ground. One iteration is one fixed step (the scene's own driving plus the
// world's step). The comparison with Box2D on the same crowd is a separate
// program.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/physics/crowd_scene.h"

namespace {

void Crowd(benchmark::State& state, bool collisionEvents) {
  eng::bench::CrowdConfig config;
  config.enemies = static_cast<int>(state.range(0));
  config.projectiles = 1000;
  config.physics.collisionEvents = collisionEvents;
  auto scene = std::make_unique<eng::bench::CrowdScene>(config);
  for (int i = 0; i < 1000; ++i) scene->Step();  // 20 s: the crowd has gathered round the hero
  for (auto _ : state) scene->Step();
  const eng::PhysicsStats& s = scene->world().stats();
  state.counters["colliders"] = s.colliders;
  state.counters["boxTests"] = s.boxTests;
  state.counters["candidates"] = s.candidatePairs;
  state.counters["callbacks"] = s.callbacks;
}

void CrowdTriggersOnly(benchmark::State& state) { Crowd(state, false); }
void CrowdWithCollisionCallbacks(benchmark::State& state) { Crowd(state, true); }

}  // namespace

BENCHMARK(CrowdTriggersOnly)->Arg(150)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdWithCollisionCallbacks)->Arg(150)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
