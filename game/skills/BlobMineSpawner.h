// Mines are dropped at the hero's position and explode on contact with an
// enemy or when their fuse runs out, hurting every enemy within a radius.
#pragma once

#include <cstdint>
#include <vector>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

class BlobMine : public eng::Component {
 public:
  static constexpr const char* kBlastTag = "BigExplosion";  // a preset effect pool

  static inline int32_t damage = 0;

  float explosionCooldown = 6;  // the fuse, seconds
  float explosionRadius = 1.5f;
  float timer = 0;
  int enemyLayer = 0;

  void OnEnable() override { timer = explosionCooldown; }
  void BulletMove();
  void Explode();
  void OnTriggerEnter(eng::Collider& other) override;
};

class BlobMineSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "BlobMine";

  float timer = 0;
  float effectRadius = 1.5f;  // the mines' explosion radius
  float baseEffectRadius = 1.5f;
  std::vector<BlobMine*> bullets;

  void Awake() override;
  void Update() override;

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

 private:
  void AddEffectRadius(float step);
};

}  // namespace game
