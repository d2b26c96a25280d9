// The floating number over a struck enemy (or a healed hero): a pooled
// popup ("DamagePopUp") that fades out and returns to its pool.
//
// A full field: past kCrowd numbers on screen each new one is drawn
// smaller (down to kSmallest of its size), and an enemy struck again while
// its last number still shows puts the new total onto that number rather
// than stacking another (EnemyProperties decides, with Crowded and
// ShownFor). With few numbers on screen every hit gets its own popup.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/tween.h"

namespace eng {
class WorldText;
}

namespace game {

class FloatDamageText : public eng::Component {
 public:
  float fadeTime = 0.6f;              // seconds of the fade
  eng::Vec3 offset{0, 0, 0};          // kept with the popup; not read
  eng::Vec4 damageColor{1, 1, 1, 1};  // kept with the popup; not read
  eng::WorldText* damageText = nullptr;
  // Colours by the size of the number (see ColorIndexFor).
  std::array<eng::Vec4, 6> colors{eng::Vec4{1, 1, 1, 1},       eng::Vec4{1, 0.9f, 0.3f, 1},
                                  eng::Vec4{1, 0.6f, 0.1f, 1}, eng::Vec4{0.8f, 0.2f, 1, 1},
                                  eng::Vec4{1, 0.3f, 0.2f, 1}, eng::Vec4{1, 0.1f, 0.5f, 1}};

  static constexpr eng::Vec4 kHealColor{0, 1, 0, 1};
  static constexpr int kCrowd = 14;
  static constexpr float kSmallest = 0.55f;

  // Numbers on screen now (popups active in the scene).
  static int Live() { return live_; }
  static bool Crowded() { return live_ >= kCrowd; }
  // The size factor of a number shown while `live` are on screen.
  static float ScaleFor(int live);

  // Marks whose number this is (cleared when it goes back to its pool).
  void SetOwner(const void* owner) { owner_ = owner; }
  bool ShownFor(const void* owner) const { return owner_ == owner && gameObject().activeInHierarchy(); }
  // Shows a new running total on this number and starts its fade again.
  void Merge(int32_t damageValue);

  ~FloatDamageText() override;
  void OnEnable() override;
  void OnDisable() override;

  // Shows a damage total, coloured by its size, turned toward the camera.
  void _setDamagePopUp(int32_t damageValue);
  // Shows a healed amount in green.
  void SetHealth(int32_t healValue);

  // Entry of `colors` for a value: below 30 -> 0, 30..99 -> 1,
  // 100..199 -> 2, 200..499 -> 4, 500..999 -> 5, 1000 or more (or
  // negative) -> 3.
  static int ColorIndexFor(int32_t value);

 private:
  void SetNumber(int32_t value);
  void FaceCamera();
  void StartFade();
  void Resize();
  eng::Tween fade_;
  const void* owner_ = nullptr;
  bool counted_ = false;  // in live_ (a scene torn down while it shows must not leave it counted)
  float baseSize_ = -1;   // the label's own size, read on first use
  static inline int live_ = 0;
};

}  // namespace game
