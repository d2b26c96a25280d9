/*
 * Keeps one kick value that Kick raises and LateUpdate turns into a camera draw offset, then
 * lowers in real time. Static callers reach the live component through instance, and Settle puts
 * the picture back at rest.
 */
#include "game/player/ScreenShake.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "game/run/Settings.h"

namespace game {

void ScreenShake::Awake() {
  instance = this;
  camera_ = gameObject().GetComponent<eng::Camera>();
}

void ScreenShake::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScreenShake::OnDisable() {
  Settle();
}

void ScreenShake::Kick(float strength) {
  ScreenShake* s = instance;
  if (!s || !Settings::screenShake()) return;
  s->trauma_ = std::max(s->trauma_, std::clamp(strength, 0.0f, 1.0f));
}

void ScreenShake::HeroHit() {
  const double now = eng::Time::unscaledTime();
  // A clock reading below the stored time also lets the kick through, so this static stamp cannot
  // block hits after the clock restarts.
  if (now - lastHeroHit_ < kHeroHitGap && now >= lastHeroHit_) return;
  lastHeroHit_ = now;
  Kick(kHeroHit);
}

eng::Vec2 ScreenShake::OffsetFor(float trauma, double t) {
  // A hero hit of 0.45 starts at 0.2025 of full strength and fades out in about 0.17 seconds.
  const float k = trauma * trauma;
  const auto wave = [t](double a, double b, double phase) {
    // The weights add up to 1, so a wave stays within -1 and 1.
    return static_cast<float>(0.6 * std::sin(t * a + phase) + 0.4 * std::sin(t * b + phase * 1.7));
  };
  return {k * wave(47.0, 71.0, 0.3), k * wave(53.0, 83.0, 1.9)};
}

void ScreenShake::Settle() {
  trauma_ = 0;
  if (camera_) camera_->drawOffset = {0, 0, 0};
}

void ScreenShake::LateUpdate() {
  if (!camera_) camera_ = gameObject().GetComponent<eng::Camera>();
  if (!camera_) return;
  if (trauma_ <= 0 || !Settings::screenShake()) {
    // Settles once, then leaves a resting camera alone.
    if (trauma_ != 0 || camera_->drawOffset != eng::Vec3(0, 0, 0)) Settle();
    return;
  }
  const eng::Vec2 o = OffsetFor(trauma_, eng::Time::unscaledTime()) * amplitude;
  camera_->drawOffset = camera_->right() * o.x + camera_->up() * o.y;
  trauma_ = std::max(0.0f, trauma_ - decay * eng::Time::unscaledDeltaTime());
}

}  // namespace game
