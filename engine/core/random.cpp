/*
 * Expands a 64-bit seed into four state words and shapes the resulting stream into floats,
 * integers and vectors. Every draw goes through NextU32, which advances the state, so one extra or
 * missing draw shifts all later results.
 */
#include "engine/core/random.h"

#include <cmath>

namespace eng {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero through the xors, shifts and rotation of NextU32.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
  // xoshiro128**: small state, fast, and the same sequence on every platform.
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Rng::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float a, float b) { return a + (b - a) * Value(); }

int32_t Rng::Range(int32_t a, int32_t b) {
  if (b <= a) return a;
  // Widened first because b - a can overflow int32_t: -2000000000 to 2000000000 spans 4000000000,
  // which still fits uint32_t.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  // Lemire's multiply-shift with rejection: no modulo bias.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // Equals 2^32 mod span: for span 10 it is 6, so low words 0 to 5 are redrawn.
    uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int32_t>(a + static_cast<int64_t>(m >> 32));
}

Vec3 Rng::HorizontalDirection() {
  float x = Range(-1.0f, 1.0f);
  float z = Range(-1.0f, 1.0f);
  return Normalized(Vec3(x, 0, z));
}

Vec2 Rng::InsideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Corner points such as (0.9, 0.9), squared length 1.62, are redrawn rather than scaled in,
    // which keeps the density even.
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Vec3 Rng::InsideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (SqrMagnitude(p) <= 1.0f) return p;
  }
}

Vec3 Rng::OnUnitSphere() {
  for (;;) {
    Vec3 p = InsideUnitSphere();
    float m = Magnitude(p);
    // Redraws near-zero lengths, whose division would be imprecise or by zero.
    if (m > 1e-4f) return p / m;
  }
}

}  // namespace eng
