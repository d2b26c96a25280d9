// Souls drop near the hero; each claims the nearest unclaimed enemy, drains
// it and finishes it, then flies back to the hero and heals it.
//
// Claims: TargetList holds every enemy a soul has claimed. An enemy leaves
// it when it is destroyed (EnemyProperties::DestroyEnemy) and when a run
// restarts, so two souls never chase the same living enemy.
#pragma once

#include <cstdint>
#include <vector>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

class SoulHarvester : public eng::Component {
 public:
  static constexpr float kStartHeal = 1;      // percent of the hero's maximum health per soul
  static constexpr float kSearchRange = 100;  // enemies this far or farther are never claimed
  static constexpr float kHomeDistance = 0.2f;

  static inline int32_t damage = 0;
  static inline std::vector<eng::Transform*> TargetList;
  static inline float heal = kStartHeal;

  float speed = 9;
  eng::Transform* target = nullptr;
  bool moveToEnemy = true;

  void OnEnable() override;
  void BulletMove();
  void FindTarget();
  void OnTriggerStay(eng::Collider& other) override;

  // Lets go of an enemy's claim (it died).
  static void Release(eng::Transform* enemy);
};

class SoulHarvesterSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "SoulHarvester";
  static constexpr const char* kCurseRainTag = "CurseRain";
  static constexpr int32_t kCurseRainSize = 3;
  static constexpr float kDropHeight = 8;

  float timeBetWeen = 0.2f;
  float timer = 0;
  std::vector<SoulHarvester*> bullets;
  eng::Template curseRain;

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
