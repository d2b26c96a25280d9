// A blast of three gusts leaves the hero, turned half a turn from the
// hero's facing; the gusts push the enemies they meet and hurt them (the
// enemy's rule for an AirBlast applies the damage).
#pragma once

#include <cstdint>

#include "game/skills/ProjectileSkill.h"

namespace eng {
class Collider;
}

namespace game {

// One gust: a child of a blast object, flying along its own forward.
class AirBlast final : public eng::Component {
 public:
  static inline int32_t damage = 0;

  float speed = 7;
  float pushForce = 250;             // a force over one physics step
  eng::Transform* parent = nullptr;  // what SetRadius scales

  void OnEnable() override { transform().SetLocalPosition({0, 0, 0}); }
  void Update() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void SetRadius(float r);
};

class AirBlastSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "AirBlast";
  static constexpr int kFirstGust = 3;  // the gusts are a blast's children 3, 4 and 5

  float timer = 0;
  eng::Transform* PlayerBody = nullptr;  // its rotation is the hero's facing

  void Awake() override;
  void Update() override;

  void _setRadius(float r) override;
  void _setDamage(int32_t newDamage) override;
  void _levelUp() override;
  PoolQueue* CreatePool() override;
  void ResetSkill() override;

  // The blast's rotation for the body's: yaw turned by -180 after every
  // angle is brought into [0, 360).
  static eng::Vec3 BlastEuler(eng::Quat body);

 private:
  void ApplyRadius(float r);
};

}  // namespace game
