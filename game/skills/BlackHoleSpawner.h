// One black hole per volley leaves the hero toward the largest crowd.
#pragma once

#include <vector>

#include "game/skills/BlackHole.h"
#include "game/skills/ProjectileSkill.h"

namespace game {

class BlackHoleSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "BlackHole";

  float timer = 0;
  std::vector<BlackHole*> bullets;

  void Awake() override;
  void Update() override;

  void _setRadius(float newRadius) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

 private:
  void Fire();
};

}  // namespace game
