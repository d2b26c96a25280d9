// Bullets fly straight out from a small ring around the hero in evenly
// spread directions, each passing through a number of enemies.
#pragma once

#include <vector>

#include "game/skills/ProjectileSkill.h"
#include "game/skills/StaticDirectionBullet.h"

namespace game {

class StaticDirectionSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "StaticDirectionBullet";

  float timeBetWeen = 0.05f;  // seconds between two bullets of a volley
  float timer = 0;
  int32_t jumpCount = 2;
  std::vector<StaticDirectionBullet*> bullets;

  void Awake() override;
  void Update() override;

  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

 private:
  eng::Routine Volley();
  void AddJumpCount();
};

}  // namespace game
