// The two quake rings around the hero.
//   QuakeSpawner: a shock ring flashes every cooldown; enemies inside it in
//   the flash's first 0.05 seconds are hurt (the enemy's "Quake" rule).
//   ContinuousQuakeSpawner: a permanent ring hurts enemies standing in it
//   on their lingering tick and slows them.
// Both rings are the spawner's child 0, scaled (r, 0, r) by the radius.
#pragma once

#include <cstdint>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

class Quake : public eng::Component {
 public:
  static constexpr float kDamageWindow = 0.05f;  // seconds the collider stays on

  static inline int32_t damage = 0;
  // Carries the next scale of the ring; 0 when a ring object is made.
  static inline float radius = 0;

  float existTime = 0.5f;  // seconds the ring shows
  eng::Collider* novaCollider = nullptr;

  void Awake() override { radius = 0; }
  void OnEnable() override;
  eng::Routine DisableNova();
  void _setRadius(float r) { radius = r; }
  void _transformScale() { transform().SetLocalScale({radius, 0, radius}); }
};

class QuakeSpawner : public ProjectileSkill {
 public:
  float timer = 0;
  eng::GameObject* child = nullptr;  // the ring

  void Awake() override;
  void Update() override;

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override { return nullptr; }
  void ResetSkill() override;

 private:
  void ApplyRadius();
};

class ContinuousQuake : public eng::Component {
 public:
  static inline int32_t damage = 0;

  float radius = 0;

  void _setRadius(float r) { radius = r; }
  void _transformScale() { transform().SetLocalScale({radius, 0, radius}); }
};

class ContinuousQuakeSpawner : public ProjectileSkill {
 public:
  void Awake() override;
  void OnEnable() override { PlaySoundFX(); }

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override { return nullptr; }
  void ResetSkill() override;

 private:
  ContinuousQuake* Ring() const;
  void ApplyRadius();
};

}  // namespace game
