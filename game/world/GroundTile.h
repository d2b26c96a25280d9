// On every tile template: keeps the laid tiles in a list of their own, so
// the probes can tell the tile under them without a ray through the whole
// physics world (a probe's ray meets the crowd's cells about the hero, and
// three dozen probes ask every frame).
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

class GroundTile : public eng::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // What a ray of `length` from `origin` along `direction` against the
  // solid colliders of `layerMask` meets first, answered from the laid
  // tiles alone: the same collider, distance, point and normal as
  // eng::Physics::Raycast (ties to the lower serial), as long as the tiles
  // are the only solid colliders of those layers. Only a ray straight down
  // over unturned tiles is answered here; otherwise (no tile laid, an
  // origin that is not finite) the return is false and `hit` is untouched,
  // and the caller asks the world.
  static bool TryRayDown(eng::Vec3 origin, eng::Vec3 direction, float length, int layerMask, bool& found,
                         eng::RaycastHit& hit);

 private:
  // The box as the physics world sees it, taken when the tile is laid:
  // tiles are moved only while switched off.
  struct Laid {
    const GroundTile* tile;
    eng::BoxCollider* box;
    eng::Vec3 center;
    eng::Vec3 half;
    bool unturned;
  };
  static inline std::vector<Laid> laid_;

  eng::BoxCollider* box_ = nullptr;
};

}  // namespace game
