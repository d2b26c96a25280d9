// Every cooldown the hero is shielded for a few seconds and takes no damage.
//
// The shield owns Player::blockDamage while it is up: raised on its
// activation, dropped on its deactivation (also when the skill object is
// switched off at a run restart). Damage that arrives while it is up is
// what the shield prevented: it counts toward the shield's red skill tag in
// the run's damage (SkillDamage), as the shield deals none of its own.
#pragma once

#include <cstdint>

#include "game/skills/ProjectileSkill.h"

namespace game {

class Shield : public eng::Component {
 public:
  float duration = 3;  // seconds up
  float timer = 0;
  int32_t skillTag = -1;  // the shield's red skill index, where its prevented damage is counted

  // The shield that is up now, or null.
  static inline Shield* raised = nullptr;

  // Counts damage kept off the hero (in whole points; fractions carry over).
  void Prevent(float amount);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static inline double carry_ = 0;
};

class ShieldSpawner : public ProjectileSkill {
 public:
  float timer = 0;
  float shieldDuration = 3;
  Shield* shield = nullptr;  // on a child of the skill's object
  float baseDuration = 3;

  void Awake() override;
  void Update() override;

  void _levelUp() override;
  PoolQueue* CreatePool() override { return nullptr; }
  void ResetSkill() override;

 private:
  void AddDuration(float s);
};

}  // namespace game
