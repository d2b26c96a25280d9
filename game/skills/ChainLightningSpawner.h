// Chain bolts leave the hero toward the largest crowd and jump from enemy
// to enemy.
#pragma once

#include <vector>

#include "game/skills/ChainLightning.h"
#include "game/skills/ProjectileSkill.h"

namespace game {

class ChainLightningSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "ChainLightning";

  float timer = 0;
  int32_t jumpCount = 3;              // the skill's jump counter (scene setting)
  int32_t baseJumpCount = 3;          // what ResetSkill restores
  float cooldownOneTimeSpawn = 0.2f;  // seconds between two bolts of a volley
  std::vector<ChainLightning*> bullets;

  void Awake() override;
  void Update() override;

  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

 private:
  eng::Routine Volley();
  void AddJumps(int32_t n);
};

}  // namespace game
