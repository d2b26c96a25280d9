// The bat: a bomber boss. It roams between random points on a circle
// round the hero for `duration` - 3 seconds, then stops steering, turns to
// the hero and calls down three strikes on the spot just ahead of where
// the hero is heading, each marked by a "Crosshair" 1.05 s before it lands.
// The strikes outlast the 3 seconds; the next roam starts while they land.
//
// The cycle runs on `timer`, counting down from `duration`: roam while
// 3 <= timer <= duration, stand and strike below 3. `canBeam` lets the
// strikes start once per cycle, from the second cycle on unless the scene
// sets it at the start.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace eng {
class AudioClip;
}

namespace game {

class Bat : public BossKind<Bat> {
 public:
  static constexpr const char* kName = "Bat";

  float duration = 10;  // seconds of one cycle (scene)
  float timer = 0;
  eng::Vec3 target{0, 0, 0};
  float radius = 6;                                 // of the circle of roam points round the hero (scene)
  float rotateSpeed = 120;                          // degrees per second (scene)
  float beamRadius = 1.5f;                          // a strike hurts within this distance of its spot (scene)
  int playerLayer = 0;                              // layer mask of the hero (scene)
  bool canBeam = false;                             // initial value from the scene
  std::shared_ptr<const eng::AudioClip> audioClip;  // the strike's sound (scene)
  eng::Quat _cacheQuaternion{1, 0, 0, 0};

  // Speed and damage against the hero's base speed and maximum health.
  static constexpr float kSpeedFactor = 1.2f;
  static constexpr float kDamageFactor = 0.25f;
  // The last seconds of a cycle, in which it stands and strikes.
  static constexpr float kStrikePhase = 3;
  // A roam point this close counts as reached.
  static constexpr float kArrival = 2;
  static constexpr float kBeamDelay = 1.2f;
  static constexpr int kStrikes = 3;
  static constexpr float kStrikeGapMin = 0.1f;
  static constexpr float kStrikeGapMax = 0.3f;
  static constexpr float kMarkerLead = 1.05f;  // marker shown this long before its strike
  static constexpr float kAhead = 2;           // strike spot ahead of the hero's heading

  Bat() : BossKind({.speedFactor = kSpeedFactor, .damageFactor = kDamageFactor}) {}

  void Awake() override;
  void Update() override;

  // A new roam point on the circle of `radius` round the hero, at the bat's height.
  void FindTarget();
  void _move() override;
  void LookAtPlayer();
  eng::Routine Beam();

 protected:
  void Appear() override { FindTarget(); }
};

}  // namespace game
