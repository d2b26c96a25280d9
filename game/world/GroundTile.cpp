#include "game/world/GroundTile.h"

#include <algorithm>
#include <cmath>

namespace game {

void GroundTile::Awake() {
  box_ = gameObject().GetComponent<eng::BoxCollider>();
}

void GroundTile::OnEnable() {
  if (!box_) return;
  if (laid_.capacity() < 256) laid_.reserve(256);  // room for every pool's tiles, made before play
  const eng::Transform& t = transform();
  const eng::Quat rotation = t.rotation();
  const eng::Vec3 scale = t.lossyScale();
  // The world's own sums (phys::MakeWorldShape), so the box agrees to the bit.
  Laid entry{this, box_, t.position() + rotation * (scale * box_->center),
             glm::abs(box_->size) * 0.5f * glm::abs(scale), rotation == eng::Identity()};
  laid_.push_back(entry);
}

void GroundTile::OnDisable() {
  auto it = std::find_if(laid_.begin(), laid_.end(), [this](const Laid& l) { return l.tile == this; });
  if (it == laid_.end()) return;
  *it = laid_.back();
  laid_.pop_back();
}

bool GroundTile::TryRayDown(eng::Vec3 origin, eng::Vec3 direction, float length, int layerMask, bool& found,
                            eng::RaycastHit& hit) {
  if (direction.x != 0 || direction.y != -1 || direction.z != 0 || !std::isfinite(length) || length < 0) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  if (laid_.empty()) return false;  // a floor not laid from tiles (a test's slab)
  for (const Laid& l : laid_)
    if (!l.unturned) return false;
  eng::Engine* engine = eng::Engine::Exists() ? &eng::Engine::Get() : nullptr;
  // The ray-box test of the world for a box whose axes are the world's
  // and a ray along -y, step by step: inside the box's x and z extents
  // (edges included), entering through its top within the length, not
  // starting inside it.
  float best = length;
  uint32_t bestSerial = 0;
  const Laid* bestTile = nullptr;
  float bestSign = 1;
  for (const Laid& l : laid_) {
    const eng::Vec3 lo = origin - l.center;
    if (lo.x < -l.half.x || lo.x > l.half.x || lo.z < -l.half.z || lo.z > l.half.z) continue;
    float t1 = (-l.half.y - lo.y) * -1.0f;
    float t2 = (l.half.y - lo.y) * -1.0f;
    float sign = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > t2 || t1 < 0 || t1 > best) continue;
    const eng::BoxCollider& box = *l.box;
    if (!box.registered() || box.isTrigger || !(layerMask & eng::LayerBit(box.layer()))) continue;
    if (&box.gameObject().engine() != engine) continue;
    const uint32_t serial = box.serial();
    if (!bestTile || t1 < best || serial < bestSerial) {
      best = t1;
      bestSerial = serial;
      bestTile = &l;
      bestSign = sign;
    }
  }
  found = bestTile != nullptr;
  hit = eng::RaycastHit{};
  if (found) {
    hit.point = origin + direction * best;
    hit.normal = eng::Vec3{0, 1, 0} * bestSign;
    hit.distance = best;
    hit.collider = bestTile->box;
  }
  return true;
}

}  // namespace game
