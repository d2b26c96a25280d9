// Bullets leave a small ring around the hero one after another, each turned
// toward the enemy nearest to the hero, and stop at the first enemy.
#pragma once

#include <vector>

#include "game/skills/NearestBullet.h"
#include "game/skills/ProjectileSkill.h"

namespace game {

class NearestBulletSpawn : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "NearestBullet";
  static constexpr const char* kExplodeTag = "HomingExplode";
  static constexpr int32_t kExplodeSize = 10;

  float timeBetween = 0.1f;  // seconds between two bullets of a volley
  float timer = 0;
  eng::Template homingExplode;
  std::vector<NearestBullet*> bullets;

  void Awake() override;
  void Update() override;

  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

 private:
  eng::Routine Volley();
};

}  // namespace game
