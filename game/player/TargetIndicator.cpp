/*
 * Projects the target into canvas units each late frame, lets Place choose the spot, then applies
 * it to the marker and the arrow. Place changes no state, so it can be called on its own.
 */
#include "game/player/TargetIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"

namespace game {

TargetIndicator::Placement TargetIndicator::Place(eng::Vec2 p, float depth) const {
  Placement out;
  eng::Vec2 size = canvasRect ? canvasRect->CanvasRect().size() : eng::kReferenceResolution;
  // A depth of 0 counts as off screen, even inside the canvas.
  if (depth > 0 && p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y) {
    out.position = p;
    return out;
  }
  out.onScreen = false;
  eng::Vec2 center = size * 0.5f;
  eng::Vec2 rel = p - center;
  // A point behind the camera projects mirrored: turn it back.
  if (depth < 0) rel = -rel;
  // A target exactly at the centre has no direction, so the marker goes straight down.
  if (rel.x == 0 && rel.y == 0) rel = {0, -1};
  // The floor of 1 keeps the box positive when the inset exceeds half the canvas.
  eng::Vec2 half = glm::max(center - eng::Vec2(OutOfSightOffset), eng::Vec2(1));
  // Slide along the direction of the target until the inset border.
  float scale = std::min(half.x / std::max(std::fabs(rel.x), 1e-6f), half.y / std::max(std::fabs(rel.y), 1e-6f));
  // With half (420, 220) and rel (800, 100) the scale is 0.525, giving an offset of (420, 52.5).
  out.position = center + rel * scale;
  // The arrow picture points up (+y) when unturned.
  out.arrowDegrees = std::atan2(rel.y, rel.x) * eng::kRad2Deg - 90;
  return out;
}

void TargetIndicator::LateUpdate() {
  if (!target || !mainCamera || !markerRect) return;
  eng::Vec3 screen = mainCamera->WorldToScreenPoint(target->transform().position());
  eng::Vec2 screenSize = gameObject().engine().input().screenSize();
  eng::Vec2 canvasPoint{screen.x, screen.y};
  if (eng::Canvas* canvas = markerRect->canvas()) canvasPoint = canvas->ScreenToCanvas(canvasPoint, screenSize);
  Placement place = Place(canvasPoint, screen.z);
  markerRect->anchoredPosition = place.position;
  if (OffScreenTargetIndicator) {
    // Equal flags mean the arrow is in the wrong state, so SetActive runs only on a change.
    if (OffScreenTargetIndicator->activeSelf() == place.onScreen) OffScreenTargetIndicator->SetActive(!place.onScreen);
    if (!place.onScreen)
      OffScreenTargetIndicator->transform().SetLocalRotation(eng::Euler(0, 0, place.arrowDegrees));
  }
  if (chest) chest->transform().SetRotation(eng::Identity());
}

}  // namespace game
