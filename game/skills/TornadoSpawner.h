// Tornadoes appear toward the largest crowd one after another and drift
// away from the hero.
#pragma once

#include <vector>

#include "game/skills/ProjectileSkill.h"
#include "game/skills/Tornado.h"

namespace game {

class TornadoSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "Tornado";

  float timer = 0;
  float timeBetween = 0.3f;  // seconds between two tornadoes of a volley
  std::vector<Tornado*> bullets;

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
