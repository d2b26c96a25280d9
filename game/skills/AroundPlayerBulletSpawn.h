// A ring of orbs stays around the hero and turns continuously; it is built
// when the pool is created and rebuilt whenever the count or the radius
// changes. It never fires and has no cooldown.
#pragma once

#include <vector>

#include "game/skills/AroundPlayerBullet.h"
#include "game/skills/ProjectileSkill.h"

namespace game {

class AroundPlayerBulletSpawn : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "AroundPlayerBullet";

  std::vector<eng::GameObject*> AroundPlayerBullets;  // the live orbs
  float speed = 120;                                  // degrees per second
  float baseSpeed = 120;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;

  void _createBullets();
  void _destroyBullets();
  // Every copy of the pool at 1.25 times its size.
  void ScaleBullet();

 private:
  // Only a ring that is shown can be rebuilt; an unowned skill just keeps
  // the new numbers for when it is chosen.
  void RebuildIfActive();
  void ScalePool(float scale);
};

}  // namespace game
