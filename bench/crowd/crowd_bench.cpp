// The crowd on our collision world and on Box2D, in one program, so both
// figures come from one run on one machine. Each repetition builds a fresh
// world, runs the warm-up, then times exactly kMeasuredSteps steps (fixed
// iterations: both sides time the same stretch of the same simulation).
//
// Counters (per step unless named otherwise):
//   step_ms         time of one step, measured around the timed loop
//   box2d_vs_ours   Box2D's (2.4 or 3.1) step time over ours at the same N (Box2D rows;
//                   ours must have run earlier in the same program), ours
//                   driven by velocity like Box2D
//   box2d_vs_ours_move   the same against ours driven by MovePosition
//   enters, stays, exits, query_hits   the work both sides delivered
//   touching, mean_overlap, max_overlap, mean_distance   the crowd's spacing
//                   after the last step, measured the same way for both
//
// HF_BENCH_SAMPLES=file samples the timed loops (bench/support/sampler.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "bench/crowd/worlds.h"
#include "bench/support/sampler.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace crowd {
namespace {

// Our step times by drive and N, one entry per repetition, for the Box2D
// rows' ratios.
std::map<std::pair<OurDrive, int>, std::vector<double>>& OurStepSeconds() {
  static std::map<std::pair<OurDrive, int>, std::vector<double>> times;
  return times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Runs the warm-up, the timed steps, and fills the counters. Returns the
// time of one step in seconds.
double Run(benchmark::State& state, World& world, int n, const char* side) {
  for (int i = 0; i < kWarmupSteps; ++i) world.Step();
  const Tally before = world.tally();
  bench_support::Sampler* sampler = bench_support::Sampler::FromEnvironment();
  if (sampler) sampler->Start();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) world.Step();
  const auto stop = std::chrono::steady_clock::now();
  if (sampler) {
    sampler->Stop();
    sampler->Write(eng::Cat(side, "/", n).c_str());
  }
  const double steps = static_cast<double>(state.iterations());
  const double perStep = std::chrono::duration<double>(stop - start).count() / steps;

  const Tally& after = world.tally();
  const Spacing spacing = MeasureSpacing(world.Positions(), PointAt(world.steps()));
  state.counters["bodies"] = n;
  state.counters["step_ms"] = perStep * 1e3;
  state.counters["enters"] = static_cast<double>(after.enters - before.enters) / steps;
  state.counters["stays"] = static_cast<double>(after.stays - before.stays) / steps;
  state.counters["exits"] = static_cast<double>(after.exits - before.exits) / steps;
  state.counters["query_hits"] = static_cast<double>(after.queryHits - before.queryHits) / steps;
  state.counters["touching"] = static_cast<double>(spacing.touching);
  state.counters["mean_overlap"] = spacing.meanOverlap;
  state.counters["max_overlap"] = spacing.maxOverlap;
  state.counters["mean_distance"] = spacing.meanDistance;
  return perStep;
}

void BM_CrowdOurWorld(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  const int n = static_cast<int>(state.range(0));
  auto world = MakeOurWorld(n, OurDrive::Velocity, false);
  OurStepSeconds()[{OurDrive::Velocity, n}].push_back(Run(state, *world, n, "ours"));
}

// The same crowd driven the game's way (MovePosition).
void BM_CrowdOurWorldMovePosition(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  const int n = static_cast<int>(state.range(0));
  auto world = MakeOurWorld(n, OurDrive::MovePosition, false);
  OurStepSeconds()[{OurDrive::MovePosition, n}].push_back(Run(state, *world, n, "ours-move"));
}

// The game's drive with the world's default settings, collision events on:
// what that bookkeeping costs a crowd that does not listen to it.
void BM_CrowdOurWorldMovePositionCollisionEvents(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  const int n = static_cast<int>(state.range(0));
  auto world = MakeOurWorld(n, OurDrive::MovePosition, true);
  Run(state, *world, n, "ours-move-events");
}

// The Box2D rows' ratios: their step time over ours at the same N.
void Ratios(benchmark::State& state, int n, double perStep) {
  for (auto [drive, name] :
       {std::pair{OurDrive::Velocity, "box2d_vs_ours"}, std::pair{OurDrive::MovePosition, "box2d_vs_ours_move"}}) {
    auto it = OurStepSeconds().find({drive, n});
    if (it != OurStepSeconds().end() && !it->second.empty()) state.counters[name] = perStep / Median(it->second);
  }
}

void Box2DRow(benchmark::State& state, int velocityIterations, int positionIterations) {
  const int n = static_cast<int>(state.range(0));
  if (!HaveBox2D()) {
    state.SkipWithError("built without Box2D (libbox2d-dev was not found)");
    for (auto _ : state) {
    }
    return;
  }
  auto world = MakeBox2DWorld(n, velocityIterations, positionIterations);
  Ratios(state, n, Run(state, *world, n, velocityIterations == 8 ? "box2d" : "box2d-light"));
}

void Box2D3Row(benchmark::State& state, int subSteps) {
  const int n = static_cast<int>(state.range(0));
  if (!HaveBox2D3()) {
    state.SkipWithError("built without Box2D 3.1 (its sources were not found)");
    for (auto _ : state) {
    }
    return;
  }
  auto world = MakeBox2D3World(n, subSteps);
  Ratios(state, n, Run(state, *world, n, subSteps == 4 ? "box2d3" : "box2d3-light"));
}

// Box2D with its recommended iterations (8 velocity, 3 position).
void BM_CrowdBox2D(benchmark::State& state) {
  Box2DRow(state, 8, 3);
}
// Box2D with fewer iterations (4 velocity, 2 position), nearer our four
// position passes: the cheapest setting that still keeps this crowd apart.
void BM_CrowdBox2DLight(benchmark::State& state) {
  Box2DRow(state, 4, 2);
}

// Ours first: the Box2D rows read its times.
#define CROWD_SIZES Arg(150)->Arg(1000)->Arg(5000)->Iterations(kMeasuredSteps)->Unit(benchmark::kMillisecond)
// Box2D 3.1 with one worker and its recommended 4 sub-steps, and with 2.
void BM_CrowdBox2D3(benchmark::State& state) {
  Box2D3Row(state, 4);
}
void BM_CrowdBox2D3Light(benchmark::State& state) {
  Box2D3Row(state, 2);
}

BENCHMARK(BM_CrowdOurWorld)->CROWD_SIZES;
BENCHMARK(BM_CrowdOurWorldMovePosition)->CROWD_SIZES;
BENCHMARK(BM_CrowdOurWorldMovePositionCollisionEvents)->CROWD_SIZES;
BENCHMARK(BM_CrowdBox2D)->CROWD_SIZES;
BENCHMARK(BM_CrowdBox2DLight)->CROWD_SIZES;
BENCHMARK(BM_CrowdBox2D3)->CROWD_SIZES;
BENCHMARK(BM_CrowdBox2D3Light)->CROWD_SIZES;

}  // namespace
}  // namespace crowd
