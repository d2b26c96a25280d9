// The dragon: a bomber boss that roams like the bat, then, standing and
// facing the hero, marks the spot just ahead of the hero once per launch
// point and throws a fireball from that point onto each mark. A fireball
// lands 0.5 + `ballDuration` seconds after its mark, hurts the hero within
// `beamRadius` of it and bursts as a "BlobBallExplode".
//
// Its roam points lie on a circle round the hero in one of only 100
// directions (odd steps on a 10 x 10 grid), never the zero vector.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace eng {
class AudioClip;
}

namespace game {

class DragonBall;

class Dragon3 : public BossKind<Dragon3> {
 public:
  // "Dragon2" touches answer through this instance too (BossContacts).
  static constexpr const char* kName = "Dragon3";

  eng::Vec3 target{0, 0, 0};
  float radius = 7;         // scene
  float rotateSpeed = 100;  // degrees per second (scene)
  float duration = 10;      // seconds of one cycle (scene)
  float ballDuration = 1;   // seconds a fireball flies (scene)
  float timer = 0;
  float beamRadius = 1.6f;                // scene
  int playerLayer = 0;                    // layer mask of the hero (scene)
  bool canBeam = false;                   // initial value from the scene
  std::vector<eng::Transform*> SpellPos;  // the fireball launch points (scene)
  std::vector<eng::GameObject*> spell;    // scene; not read by any operation
  std::shared_ptr<const eng::AudioClip> audioClip;
  eng::Quat _cacheQuaternion{1, 0, 0, 0};

  static constexpr float kSpeedFactor = 1.25f;
  static constexpr float kDamageFactor = 0.25f;
  static constexpr float kStrikePhase = 3;
  static constexpr float kArrival = 2;
  static constexpr float kBeamDelay = 1.5f;
  static constexpr float kMarkGapMin = 0.3f;
  static constexpr float kMarkGapMax = 0.8f;
  static constexpr float kLaunchDelay = 0.5f;  // from a mark to its fireball's launch
  static constexpr float kAhead = 2;

  Dragon3() : BossKind({.speedFactor = kSpeedFactor, .damageFactor = kDamageFactor}) {}

  void Awake() override;
  void Update() override;

  void FindTarget();
  void _move() override;
  void LookAtPlayer();
  eng::Routine Beam();
  eng::Routine Shoot(int index, eng::Vec3 spawnPos);

  // A fireball reached its mark (its tween completed).
  void _landBall(DragonBall& ball);

 protected:
  void Appear() override { FindTarget(); }
};

}  // namespace game
