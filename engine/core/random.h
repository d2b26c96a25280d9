// The run's seeded random generator. One generator per run makes a run
// repeatable from its seed (--seed), which the event trace relies on.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace eng {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform in [a, b], both ends included (b < a swaps nothing: a + (b - a) * u).
  float Range(float a, float b);
  // Uniform integer in [a, b); returns a when b <= a.
  int32_t Range(int32_t a, int32_t b);
  // Uniform in [0, 1], both ends included.
  float Value();
  // x and z each uniform in [-1, 1], scaled to length 1; zero vector when
  // the drawn length is 1e-5 or less. Used for spawn rings and relocations.
  Vec3 HorizontalDirection();
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();

 private:
  uint32_t s_[4];
};

// The current engine's generator (see Engine); game code says
// eng::Random::Range(0, 4) the way the game was written.
namespace Random {
Rng& Generator();
inline float Range(float a, float b) { return Generator().Range(a, b); }
inline int32_t Range(int32_t a, int32_t b) { return Generator().Range(a, b); }
inline float Value() { return Generator().Value(); }
inline Vec3 HorizontalDirection() { return Generator().HorizontalDirection(); }
inline Vec2 InsideUnitCircle() { return Generator().InsideUnitCircle(); }
inline Vec3 InsideUnitSphere() { return Generator().InsideUnitSphere(); }
inline Vec3 OnUnitSphere() { return Generator().OnUnitSphere(); }
}  // namespace Random

}  // namespace eng
