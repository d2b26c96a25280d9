// Blob balls leave the hero toward the largest crowd, drift away from it
// and burst at the first enemy.
#pragma once

#include <vector>

#include "game/skills/BlobBall.h"
#include "game/skills/ProjectileSkill.h"

namespace game {

class BlobBallSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "BlobBall";
  static constexpr int32_t kExplodeSize = 10;

  float timer = 0;
  float cooldownOneTimeSpawn = 0.2f;  // seconds between two balls of a volley
  eng::Template blobBallExplode;      // the burst, pooled under "BlobBallExplode"
  std::vector<BlobBall*> bullets;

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
