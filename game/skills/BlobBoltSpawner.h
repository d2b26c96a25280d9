// Bolts fly out the way the hero faces, each carrying two balls that circle
// its flight line; each ball hurts a number of enemies before it is spent,
// and a bolt ends when both balls are spent or 20 units from the hero.
#pragma once

#include <cstdint>
#include <vector>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

class BlobBolt;

// One ball of a bolt: it hurts the enemies it touches itself.
class BlobBoltChild : public eng::Component {
 public:
  BlobBolt* parent = nullptr;
  int32_t jumpCount = 0;  // hits left

  void OnEnable() override;
  void OnTriggerEnter(eng::Collider& other) override;
};

class BlobBolt : public eng::Component {
 public:
  static constexpr int32_t kStartJumpCount = 2;
  static constexpr float kRange = 20;

  static inline int32_t damage = 0;
  static inline int32_t jumpCount = kStartJumpCount;  // hits per ball

  int32_t childCount = 0;  // balls not yet spent
  eng::GameObject* fireBall = nullptr;
  eng::GameObject* waterBall = nullptr;
  float speed = 8;
  float rotateSpeed = 540;  // degrees per second about the flight line

  void OnEnable() override;
  void BulletMove();
};

class BlobBoltSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "BlobBolt";

  float timeBetWeen = 0.15f;
  float timer = 0;
  std::vector<BlobBolt*> bullets;
  eng::Transform* playerBody = nullptr;  // its rotation is the hero's facing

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
