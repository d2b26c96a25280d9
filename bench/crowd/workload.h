// The crowd workload, told once so that both worlds run exactly it:
//
//   - N circles of radius 0.5 and mass 1, no rotation, laid on a sunflower
//     spiral around the start of the point (about one circle per 0.95
//     square units: a packed crowd from the first step);
//   - a point walking a circle of radius 10 at 1 unit per second; every
//     step each circle's velocity is set to 1.5 units per second straight
//     at the point (zero within 0.5 of it), and contacts push them apart;
//   - one trigger circle of radius 3 carried by the point: enter, stay and
//     exit of every circle it overlaps are collected;
//   - 64 overlap queries of radius 2.5 per step, spread over the crowd,
//     filtered to the circles (the trigger is not reported);
//   - steps of 0.02 s; 250 steps of warm-up, then the measured steps.
//
// Everything here is plain arithmetic on floats in XZ (our world) or XY
// (Box2D), so the two programs see the same positions, targets and
// queries, step for step.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace crowd {

inline constexpr float kRadius = 0.5f;
inline constexpr float kMass = 1;
inline constexpr float kChaseSpeed = 1.5f;
inline constexpr float kStopDistance = 0.5f;
inline constexpr float kPathRadius = 10;
inline constexpr float kPointSpeed = 1;
inline constexpr float kTriggerRadius = 3;
inline constexpr int kQueries = 64;
inline constexpr float kQueryRadius = 2.5f;
inline constexpr float kStep = 0.02f;
inline constexpr int kWarmupSteps = 250;
inline constexpr int kMeasuredSteps = 500;
inline constexpr float kSpiral = 0.55f;  // spacing of the start layout
inline constexpr float kFriction = 0.6f;

struct P2 {
  float x = 0, y = 0;
};

// Where the point is after `step` steps.
inline P2 PointAt(int step) {
  const float a = static_cast<float>(step) * kStep * kPointSpeed / kPathRadius;
  return {kPathRadius * std::cos(a), kPathRadius * std::sin(a)};
}

// Start position of circle i of n: a sunflower spiral about the point's start.
inline P2 StartOf(int i) {
  const float golden = 2.39996323f;
  const float r = kSpiral * std::sqrt(static_cast<float>(i) + 0.5f);
  const float a = golden * static_cast<float>(i);
  const P2 c = PointAt(0);
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// The velocity circle at `p` takes toward the point `target`.
inline P2 ChaseVelocity(P2 p, P2 target) {
  const float dx = target.x - p.x, dy = target.y - p.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d < kStopDistance) return {0, 0};
  return {dx / d * kChaseSpeed, dy / d * kChaseSpeed};
}

// Centre of query q at a step: spread over the disc the crowd covers,
// turning with the point so each step asks somewhere new.
inline P2 QueryCenter(int q, int step, int n) {
  const P2 c = PointAt(step);
  const float crowd = kSpiral * std::sqrt(static_cast<float>(n));
  const float r = crowd * std::sqrt((static_cast<float>(q) + 0.5f) / kQueries);
  const float a = 2.39996323f * static_cast<float>(q) + 0.01f * static_cast<float>(step);
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// What both sides report, to show they did the same work.
struct Tally {
  int64_t enters = 0, stays = 0, exits = 0;
  int64_t queryHits = 0;
};

// How well the crowd is kept apart at the end: pairs closer than a
// diameter (plus a hair), their mean and largest overlap, and the mean
// distance of the circles to the point.
struct Spacing {
  int64_t touching = 0;
  double meanOverlap = 0;
  double maxOverlap = 0;
  double meanDistance = 0;
};

inline Spacing MeasureSpacing(const std::vector<P2>& p, P2 point) {
  Spacing s;
  // Cells of one diameter: touching circles are in the same or a
  // neighbouring cell. Only run once per measurement, after the clock stops.
  std::unordered_map<int64_t, std::vector<int>> cells;
  auto key = [](int64_t cx, int64_t cy) { return cx * 1000003 + cy; };
  for (size_t i = 0; i < p.size(); ++i)
    cells[key(static_cast<int64_t>(std::floor(p[i].x)), static_cast<int64_t>(std::floor(p[i].y)))].push_back(
        static_cast<int>(i));
  double sum = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const int64_t cx = static_cast<int64_t>(std::floor(p[i].x)), cy = static_cast<int64_t>(std::floor(p[i].y));
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int j : it->second) {
          if (j <= static_cast<int>(i)) continue;
          const double ddx = p[i].x - p[static_cast<size_t>(j)].x, ddy = p[i].y - p[static_cast<size_t>(j)].y;
          const double d = std::sqrt(ddx * ddx + ddy * ddy);
          if (d >= 2 * kRadius + 0.01) continue;
          ++s.touching;
          const double overlap = d < 2 * kRadius ? 2 * kRadius - d : 0;
          sum += overlap;
          if (overlap > s.maxOverlap) s.maxOverlap = overlap;
        }
      }
    s.meanDistance += std::sqrt((p[i].x - point.x) * (p[i].x - point.x) + (p[i].y - point.y) * (p[i].y - point.y));
  }
  if (s.touching) s.meanOverlap = sum / static_cast<double>(s.touching);
  if (!p.empty()) s.meanDistance /= static_cast<double>(p.size());
  return s;
}

// One side of the comparison: builds its world for n circles, runs the
// warm-up, then steps on demand; reports what the benchmark prints.
class World {
 public:
  virtual ~World() = default;
  // One step: targets, the trigger's move, the step itself, the queries.
  virtual void Step() = 0;
  virtual std::vector<P2> Positions() const = 0;
  const Tally& tally() const { return tally_; }
  int steps() const { return steps_; }

 protected:
  Tally tally_;
  int steps_ = 0;
};

}  // namespace crowd
