// Effects the game attaches to pooled objects: particle bursts, trails of
// moving projectiles and floating text in the world.
//
// Reuse policy: every effect keeps its storage across activations. A
// burst restarts on each OnEnable and, with autoDisable, switches its own
// object off when its last particle dies, which is how a pooled effect
// ("BloodExplosion") returns to its pool. A trail forgets its points on
// every activation change, so a pooled bullet never draws a streak from
// where it was last used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"

namespace eng {

// Spherical burst of billboard particles, simulated in game time.
class BurstEffect : public Component {
 public:
  // Room for a burst of the default count is made with the component, so
  // the first burst of a pooled copy (in play) does not touch the heap;
  // a larger count grows the buffer once, on its first burst.
  BurstEffect() { particles_.reserve(static_cast<size_t>(count)); }
  ~BurstEffect() override;

  int count = 24;
  // Each particle's colour is a random blend between these two.
  Vec4 colorMin{1, 1, 1, 1};
  Vec4 colorMax{1, 1, 1, 1};
  float speedMin = 2;
  float speedMax = 5;
  float lifetimeMin = 0.4f;
  float lifetimeMax = 0.8f;
  // World units; the size goes from sizeStart to sizeEnd over each life.
  float sizeStart = 0.3f;
  float sizeEnd = 0;
  Vec3 gravity{0, -9.8f, 0};
  // Directions are random on the sphere, lifted by this much of +y (0 =
  // sphere, 1 = fountain) and then normalised.
  float upwardBias = 0.3f;
  // Fraction of speed lost per second.
  float drag = 1.5f;
  // Alpha fades to 0 over the last part of each life.
  bool fadeOut = true;
  bool playOnEnable = true;
  bool autoDisable = true;

  // Emits `count` particles at the object's position (restarts a burst).
  void Play();
  bool isPlaying() const { return alive_ > 0; }
  int aliveCount() const;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    Vec4 color;
    float age;
    float lifetime;
  };
  // In an engine nothing draws, a particle keeps only its lifetime (its
  // age is the burst's: every live particle has aged by the same steps).
  const std::vector<Particle>& particles() const { return particles_; }
  // Size of a particle now (sizeStart..sizeEnd over its life).
  float SizeOf(const Particle& p) const;
  float AlphaOf(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class RenderRegistry<BurstEffect>;
  int32_t registryIndex_ = -1;
  std::vector<Particle> particles_;  // capacity kept across bursts
  int alive_ = 0;
  // Undrawn: the age every live particle has, and the longest lifetime.
  float age_ = 0;
  float longest_ = 0;
  uint32_t seed_ = 0x9e3779b9u;  // own stream: effects never draw from the run's generator
  float NextUnit();

 public:
  // The stream: one draw's step, and five steps at once (a burst nobody
  // draws skips five of every six draws).
  static uint32_t NextState(uint32_t state);
  static uint32_t FiveStatesOn(uint32_t state);
};

// A ribbon through the positions the object passed in the last `time`
// seconds of game time, narrowing from startWidth to endWidth.
class TrailRenderer : public Component {
 public:
  ~TrailRenderer() override;

  float time = 0.3f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Vec4 startColor{1, 1, 1, 0.9f};
  Vec4 endColor{1, 1, 1, 0};
  // A new point is recorded once the object moved this far.
  float minVertexDistance = 0.1f;
  bool emitting = true;

  // Forgets every recorded point (also done on OnEnable and OnDisable).
  void Clear();
  int positionCount() const { return count_; }
  // Point i, oldest first.
  Vec3 GetPosition(int i) const;
  float AgeOf(int i, double now) const;

  static constexpr int kMaxPoints = 64;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class RenderRegistry<TrailRenderer>;
  int32_t registryIndex_ = -1;
  struct Point {
    Vec3 position;
    double time;
  };
  Point points_[kMaxPoints];
  int head_ = 0;  // index of the oldest point
  int count_ = 0;
};

enum class TextAnchor : uint8_t { Left, Center, Right };

// Text in the world that always faces the camera (damage numbers), drawn
// over the scene.
class WorldText : public Component {
 public:
  ~WorldText() override;

  std::string text;
  Vec4 color{1, 1, 1, 1};
  // Alpha 0 draws no outline.
  Vec4 outlineColor{0, 0, 0, 0.8f};
  float size = 0.6f;  // height of a line, world units
  bool bold = true;
  TextAnchor alignment = TextAnchor::Center;

  float alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = a; }

  void OnEnable() override { RenderRegistry<WorldText>::Add(*this); }
  void OnDisable() override { RenderRegistry<WorldText>::Remove(*this); }

 private:
  friend class RenderRegistry<WorldText>;
  int32_t registryIndex_ = -1;
};

}  // namespace eng
