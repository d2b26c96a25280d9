// Blades leave the hero in random directions, roam, and turn back whenever
// they stray more than 15 units from the hero; every enemy they touch is
// slashed (the enemy's rule for a BlobSentinel applies the damage).
#pragma once

#include <cstdint>
#include <vector>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

class BlobSentinel final : public eng::Component {
 public:
  static constexpr float kLeash = 15;  // farther than this from the hero, it turns back

  static inline int32_t damage = 0;

  float speed = 6;
  float duration = 4;  // lifetime, seconds
  float timer = 0;
  std::shared_ptr<const eng::AudioClip> soundFX;  // the slash

  void OnEnable() override { timer = duration; }
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;
};

class BlobSentinelSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "BlobSentinel";
  static constexpr const char* kSlashTag = "BlobSentinelSlash";
  static constexpr int32_t kSlashSize = 20;

  float timeBetWeen = 0.15f;  // seconds between two blades of a volley
  float timer = 0;
  float duration = 4;  // the blades' lifetime
  eng::Template BlobSentinelSlash;
  float baseDuration = 4;
  std::vector<BlobSentinel*> bullets;

  void Awake() override;
  void Update() override;

  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;
  void BulletMove() override;

  // Every blade of the pool lives `d` seconds from its next activation.
  void setDuration(float d);

 private:
  eng::Routine Volley();
};

}  // namespace game
