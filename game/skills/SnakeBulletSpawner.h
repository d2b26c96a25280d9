// Snakes start on a ring around the hero, facing about toward the hero's
// position, and crawl around in random turns until their lifetime ends.
#pragma once

#include <vector>

#include "game/skills/ProjectileSkill.h"
#include "game/skills/SnakeBullet.h"

namespace game {

class SnakeBulletSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "Snake";
  static constexpr float kExistTime = 2.5f;  // a snake's lifetime at level 1

  float timer = 0;
  float timeBetween = 0.1f;  // seconds between two snakes of a volley
  std::vector<SnakeBullet*> bullets;

  void Awake() override;
  void Update() override;

  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

  // Yaw in degrees of snake i of a volley of `count`: 270 - (360 / count) x i
  // in integer division, which points about at the hero.
  static float SnakeYaw(int32_t i, int32_t count);

 private:
  eng::Routine Volley();
};

}  // namespace game
