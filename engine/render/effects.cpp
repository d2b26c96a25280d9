#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>

namespace eng {

// --- BurstEffect -----------------------------------------------------------------

BurstEffect::~BurstEffect() {
  RenderRegistry<BurstEffect>::Remove(*this);
}

float BurstEffect::NextUnit() {
  // xorshift32: effects keep their own stream so that drawing them never
  // changes what the run's seeded generator deals out.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
}

void BurstEffect::Play() {
  int n = std::max(count, 0);
  particles_.resize(static_cast<size_t>(n));  // grows only past the largest burst so far
  if (!gameObject().engine().drawn()) {
    // Nothing draws the particles: only their lifetimes count (they say
    // when the burst ends), drawn from the stream in the same order.
    for (Particle& p : particles_) {
      for (int k = 0; k < 5; ++k) NextUnit();  // direction, speed, colour
      p.age = 0;
      p.lifetime = std::max(0.01f, lifetimeMin + (lifetimeMax - lifetimeMin) * NextUnit());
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
  float keep = std::max(0.0f, 1 - drag * dt);
  const bool drawn = gameObject().engine().drawn();
  int alive = 0;
  for (Particle& p : particles_) {
    if (p.age >= p.lifetime) continue;
    p.age += dt;
    if (drawn) {
      p.velocity = p.velocity * keep + gravity * dt;
      p.position += p.velocity * dt;
    }
    if (p.age < p.lifetime) ++alive;
  }
  alive_ = alive;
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
