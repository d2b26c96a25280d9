/*
 * Restarts its countdown on each activation and derives the ring's scale from the elapsed time, so
 * a reused marker starts wide again.
 */
#include "game/enemies/CrosshairMarker.h"

#include <cmath>

#include "engine/core/math.h"

namespace game {

void CrosshairMarker::OnEnable() {
  timer = lifetime;
  ShapeRing();
}

void CrosshairMarker::Update() {
  timer -= eng::Time::deltaTime();
  if (timer <= 0) {
    gameObject().SetActive(false);
    return;
  }
  ShapeRing();
}

void CrosshairMarker::ShapeRing() {
  if (!ring) return;
  float elapsed = lifetime - timer;
  float settle = lifetime > 0 ? eng::Clamp01(elapsed / lifetime) : 1.0f;
  float pulse = 1 + pulseAmount * std::sin(elapsed * pulsesPerSecond * 2 * eng::kPi);
  // With the defaults, halfway through (0.8 s) the base scale is 1.175, before a pulse of at most
  // 8 percent.
  float s = eng::Lerp(startScale, 1.0f, settle) * pulse;
  ring->SetLocalScale({s, 1, s});
}

}  // namespace game
