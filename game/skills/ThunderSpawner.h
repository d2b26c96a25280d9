// Strikes fall on random enemies close to the hero (or on random ground
// points when none is close): a crosshair marks the point, and 0.45 seconds
// later a bolt hurts everything within its radius.
#pragma once

#include <cstdint>
#include <vector>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

// The bolt: it hurts what stands in its circle at the moment it lands.
class Thunder : public eng::Component {
 public:
  static inline int32_t damage = 0;  // the kind's shared damage

  float effectRadius = 1;
  int layer = 0;  // layer mask of what it hurts

  void Explode();
  void setEffectRadius(float r) { effectRadius = r; }
};

class ThunderSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "Thunder";
  static constexpr const char* kCrosshairTag = "ThunderCrosshair";
  static constexpr const char* kExplodeTag = "ThunderExplode";
  static constexpr int32_t kEffectSize = 10;
  static constexpr float kSearchRadius = 5;   // enemies this close to the hero are targets
  static constexpr float kMarkToBolt = 0.3f;  // marker shown, then the bolt
  static constexpr float kBoltToHit = 0.15f;  // bolt shown, then the damage

  float timeBetween = 0.2f;  // seconds between two strikes of a volley
  float timer = 0;
  eng::Template thunderExplode;
  eng::Template thunderCrosshair;
  int enemyLayer = 0;  // layer mask of the targets

  void Awake() override;
  void Update() override;

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;

  // Shows the bolt at p after the marker's pause and strikes a moment later.
  eng::Routine SpawnThunder(eng::Vec3 p);
  // Where strike i of a volley lands: a random enemy within reach, else a
  // random point 1 to 6 units away.
  eng::Vec3 TargetPoint();

 private:
  eng::Routine Volley();
  void ApplyRadius();
  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
