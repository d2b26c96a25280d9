// Lightning balls leave the hero one after another toward the largest crowd
// and pass through every enemy on their way.
#pragma once

#include <vector>

#include "game/skills/LightningBall.h"
#include "game/skills/ProjectileSkill.h"

namespace game {

class LightningBallSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "LightningBall";
  static constexpr int32_t kMissileSize = 10;  // copies of the hit spark

  float timeBetWeen = 0.15f;  // seconds between two balls of a volley
  float timer = 0;
  eng::Template LightningMissile;  // the hit spark, pooled under "LightningMissile"
  std::vector<LightningBall*> bullets;

  void Awake() override;
  void Update() override;

  void _setRadius(float newRadius) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

 private:
  eng::Routine Volley();
};

}  // namespace game
