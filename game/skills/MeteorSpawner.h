// A meteor falls beside the hero; it hurts what it touches and, where it
// lands, leaves burning ground that hurts enemies standing in it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

class Meteor : public eng::Component {
 public:
  static inline int32_t damage = 0;  // the kind's shared damage (the enemy's "Meteor" rule)

  eng::Vec3 spawnOffset{0, 1, 0};  // it falls along -spawnOffset
  float flyDuration = 2;           // seconds before a meteor that met nothing gives up
  float flySpeed = 12;             // units per second
  float flyTimer = 0;
  std::shared_ptr<const eng::AudioClip> soundFX;  // the landing

  void OnEnable() override { flyTimer = flyDuration; }
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;
};

// The burning ground a meteor leaves: enemies standing in it lose its
// damage on their lingering tick.
class MediumFlamesController : public eng::Component {
 public:
  static constexpr int32_t kStartDamage = 5;
  static inline ProjectileDamage projectileDamage{kStartDamage};

  float existTime = 3;  // seconds
  float existTimer = 0;
  std::shared_ptr<const eng::AudioClip> audioClip;  // played as it catches

  void OnEnable() override;
  void Update() override;
};

class MeteorSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "Meteor";
  static constexpr const char* kFlamesTag = "MediumFlames";
  static constexpr const char* kFallExplodeTag = "BlobFallExplode";
  static constexpr int32_t kEffectSize = 5;
  static constexpr float kFallHeight = 10;

  float timer = 0;
  int32_t dps = MediumFlamesController::kStartDamage;  // the burning ground's damage per tick
  int32_t baseDps = MediumFlamesController::kStartDamage;
  eng::Template mediumFlames;
  eng::Template blobFallExplode;
  std::vector<Meteor*> bullets;

  void Awake() override;
  void Update() override;

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

  // Where a meteor lands relative to the hero for the draws a and b (-3..3):
  // (2a - 1, 0, 2b - 1) normalised, never zero.
  static eng::Vec3 Offset(int32_t a, int32_t b);

 private:
  void AddDps(int32_t k);
  void ScaleFlames();
};

}  // namespace game
