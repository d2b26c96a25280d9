#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>

namespace eng {

// --- BurstEffect -----------------------------------------------------------------

BurstEffect::~BurstEffect() {
  RenderRegistry<BurstEffect>::Remove(*this);
}

namespace {

// xorshift32: effects keep their own stream so that drawing them never
// changes what the run's seeded generator deals out.
constexpr uint32_t Xorshift(uint32_t s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// Five steps of the stream at once. Each step is linear over the state's
// bits, so five are a fixed linear map, applied here byte by byte from
// tables: the very state five draws would leave, without their chain of
// dependent shifts (a burst nobody draws skips five of every six draws).
struct FiveSteps {
  uint32_t byByte[4][256];
};

constexpr FiveSteps MakeFiveSteps() {
  FiveSteps f{};
  for (uint32_t b = 0; b < 4; ++b)
    for (uint32_t v = 0; v < 256; ++v) {
      uint32_t s = v << (8 * b);
      for (int k = 0; k < 5; ++k) s = Xorshift(s);
      f.byByte[b][v] = s;
    }
  return f;
}

constexpr FiveSteps kFiveSteps = MakeFiveSteps();

}  // namespace

uint32_t BurstEffect::NextState(uint32_t s) {
  return Xorshift(s);
}

uint32_t BurstEffect::FiveStatesOn(uint32_t s) {
  const auto& t = kFiveSteps.byByte;
  return t[0][s & 255] ^ t[1][(s >> 8) & 255] ^ t[2][(s >> 16) & 255] ^ t[3][s >> 24];
}

float BurstEffect::NextUnit() {
  seed_ = Xorshift(seed_);
  return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
}

int BurstEffect::aliveCount() const {
  if (alive_ == 0 || gameObject().engine().drawn()) return alive_;
  int n = 0;
  for (const Particle& p : particles_) n += age_ < p.lifetime ? 1 : 0;
  return n;
}

void BurstEffect::Play() {
  int n = std::max(count, 0);
  particles_.resize(static_cast<size_t>(n));  // grows only past the largest burst so far
  if (!gameObject().engine().drawn()) {
    // Nothing draws the particles: only their lifetimes count (they say
    // when the burst ends), drawn from the stream in the same order.
    age_ = 0;
    longest_ = 0;
    for (Particle& p : particles_) {
      seed_ = FiveStatesOn(seed_);  // direction, speed, colour
      p.age = 0;
      p.lifetime = std::max(0.01f, lifetimeMin + (lifetimeMax - lifetimeMin) * NextUnit());
      longest_ = std::max(longest_, p.lifetime);
    }
    alive_ = n;
    return;
  }
  Vec3 origin = transform().position();
  for (Particle& p : particles_) {
    Vec3 dir{NextUnit() * 2 - 1, NextUnit() * 2 - 1, NextUnit() * 2 - 1};
    if (SqrMagnitude(dir) < 1e-4f) dir = Vectors::up;
    dir = Normalized(Normalized(dir) + Vectors::up * upwardBias);
    if (SqrMagnitude(dir) < 1e-4f) dir = Vectors::up;
    float speed = speedMin + (speedMax - speedMin) * NextUnit();
    p.position = origin;
    p.velocity = dir * speed;
    float t = NextUnit();
    p.color = colorMin + (colorMax - colorMin) * t;
    p.age = 0;
    p.lifetime = std::max(0.01f, lifetimeMin + (lifetimeMax - lifetimeMin) * NextUnit());
  }
  alive_ = n;
  if (n > 0) RenderRegistry<BurstEffect>::Add(*this);
}

void BurstEffect::OnEnable() {
  alive_ = 0;
  // Different objects of one pool should not burst identically, and a
  // run should look the same each time: mix in a count of bursts.
  static uint32_t bursts = 0;
  seed_ ^= (++bursts) * 2654435761u;
  if (seed_ == 0) seed_ = 0x9e3779b9u;
  if (playOnEnable) Play();
}

void BurstEffect::OnDisable() {
  alive_ = 0;
  RenderRegistry<BurstEffect>::Remove(*this);
}

float BurstEffect::SizeOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  return sizeStart + (sizeEnd - sizeStart) * t;
}

float BurstEffect::AlphaOf(const Particle& p) const {
  if (!fadeOut) return p.color.w;
  float t = Clamp01(p.age / p.lifetime);
  // Full strength for most of the life, then a quick fade.
  return p.color.w * Clamp01((1 - t) / 0.4f);
}

void BurstEffect::Update() {
  if (alive_ == 0) return;
  float dt = gameObject().engine().time().deltaTime;
  if (dt <= 0) return;
  if (!gameObject().engine().drawn()) {
    // Every live particle ages by the same steps from the same start, so
    // the last one dies when the burst's age reaches the longest lifetime.
    age_ += dt;
    if (age_ >= longest_) alive_ = 0;
  } else {
    float keep = std::max(0.0f, 1 - drag * dt);
    int alive = 0;
    for (Particle& p : particles_) {
      if (p.age >= p.lifetime) continue;
      p.age += dt;
      p.velocity = p.velocity * keep + gravity * dt;
      p.position += p.velocity * dt;
      if (p.age < p.lifetime) ++alive;
    }
    alive_ = alive;
  }
  if (alive_ == 0) {
    RenderRegistry<BurstEffect>::Remove(*this);
    if (autoDisable) gameObject().SetActive(false);
  }
}

// --- TrailRenderer ------------------------------------------------------------------

TrailRenderer::~TrailRenderer() {
  RenderRegistry<TrailRenderer>::Remove(*this);
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

void TrailRenderer::OnEnable() {
  Clear();
  RenderRegistry<TrailRenderer>::Add(*this);
}

void TrailRenderer::OnDisable() {
  Clear();
  RenderRegistry<TrailRenderer>::Remove(*this);
}

Vec3 TrailRenderer::GetPosition(int i) const {
  return points_[(head_ + i) % kMaxPoints].position;
}

float TrailRenderer::AgeOf(int i, double now) const {
  return static_cast<float>(now - points_[(head_ + i) % kMaxPoints].time);
}

void TrailRenderer::LateUpdate() {
  // Only drawing reads the points.
  if (!gameObject().engine().drawn()) return;
  double now = gameObject().engine().time().time;
  // Points older than the trail's time fall off the tail.
  while (count_ > 0 && now - points_[head_].time > time) {
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  if (!emitting) return;
  Vec3 p = transform().position();
  // The ribbon's head is the object itself (the batcher adds it), so a
  // point is recorded only once the object is far enough from the last.
  if (count_ > 0 && Distance(points_[(head_ + count_ - 1) % kMaxPoints].position, p) < minVertexDistance) return;
  if (count_ == kMaxPoints) {
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  points_[(head_ + count_) % kMaxPoints] = {p, now};
  ++count_;
}

// --- WorldText ----------------------------------------------------------------------

WorldText::~WorldText() {
  RenderRegistry<WorldText>::Remove(*this);
}

}  // namespace eng
