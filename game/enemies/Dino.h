// The dino: a charger. It walks at the hero, now and then rears up and
// charges in a straight line, and stops to breathe a laser after a charge-up.
//
// Its animation state machine runs the cycle through the integer "Dino"
// (0 walk, 1 run, 2 beam). The walk state's DinoWalk counts one walk cycle
// of `duration` seconds of walking: passing 8 s left it asks for the run,
// passing 2 s left for the beam; its timer stands still while the machine
// is in the other states. DinoRun runs straight for `duration` and walks
// again, sooner if the charge hits the hero. DinoBeam starts the charge (2 s
// of ChargeFX) and the laser (3 s more) on the Dino's own clock and returns
// to walking after its timer.
//
// While charging and firing the Dino is never moved back toward the hero
// (`canTeleport` is off), so a hero that runs far away is safe from it.
#pragma once

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace game {

class Dino : public BossKind<Dino> {
 public:
  static constexpr const char* kName = "Dino";
  static constexpr float kSpeedFactor = 0.65f;
  static constexpr float kRunFactor = 1.5f;
  static constexpr float kDamageFactor = 0.25f;
  static constexpr float kChargeSeconds = 2;  // ChargeFX before the laser
  static constexpr float kLaserSeconds = 3;
  // The machine's integer and its values.
  static constexpr int kParameter = eng::Animator::StringToHash("Dino");
  static constexpr int kWalk = 0, kRun = 1, kBeam = 2;

  float runSpeed = 0;       // units per second, from the hero's base move speed
  float rotateSpeed = 120;  // degrees per second (scene)
  eng::GameObject* ChargeFX = nullptr;
  eng::GameObject* Laser = nullptr;
  eng::Transform* beamPoint = nullptr;  // scene; not read by any operation
  eng::Quat _cacheQuaternion{1, 0, 0, 0};
  bool canTeleport = true;  // the stray rule applies
  eng::Animator* animator = nullptr;
  std::shared_ptr<const eng::AudioClip> chargeSound, laserSound, roarSound;

  Dino() : BossKind({.speedFactor = kSpeedFactor, .damageFactor = kDamageFactor}) {}

  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(eng::Collider& other) override;

  void _move() override;
  void Hazards(std::vector<BossHazard>& out) const override;
  // Straight ahead at runSpeed, no turning.
  void Run();
  // canTeleport off, ChargeFX on; the laser after 2 s.
  void Charge();
  void Beam();
  void EndBeam();

 protected:
  void Appear() override;
};

// The walk state: steers at the hero and asks for the run and the beam.
class DinoWalk : public eng::StateMachineBehaviour {
 public:
  float duration = 10;
  float timer = 10;  // initial value from the machine's asset; kept between walks
  bool isRunning = false, isBeaming = false;
  Dino* dino = nullptr;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override { dino = Dino::instance; }
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class DinoRun : public eng::StateMachineBehaviour {
 public:
  float duration = 2.5f;
  float timer = 0;
  Dino* dino = nullptr;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class DinoBeam : public eng::StateMachineBehaviour {
 public:
  float duration = 5;
  float timer = 5;  // initial value from the asset; not reset on entry
  Dino* dino = nullptr;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

// The Dino's head: tilts down toward the hero while it is nearly level,
// else settles back toward the identity.
class DinoHead : public eng::Component {
 public:
  float rotateSpeed = 90;
  eng::Transform* player = nullptr;
  eng::Quat headQuaternion{1, 0, 0, 0};  // not read by any operation

  void Update() override;
};

// A boss beam that tracks the hero: looks at it, then tips 15 degrees
// about its own x axis.
class Beam : public eng::Component {
 public:
  eng::Transform* player = nullptr;
  void Update() override;
};

// What the laser does to the hero: while it is on, a hero whose body lies
// within `width` of the beam's line on the ground, no farther than `reach`
// from where it starts, burns at `damageRate` x the Dino's damage per second.
class DinoLaser : public eng::Component {
 public:
  float reach = 9;
  float width = 0.9f;
  float damageRate = 0.5f;
  // The beam's visible direction in the object's own space (the mesh is laid
  // along it, so the hurt follows what the player sees).
  eng::Vec3 localDirection{0, 0, 1};

  void Update() override;
  // Whether a point on the ground is inside the beam now.
  bool Covers(eng::Vec3 point) const;
};

}  // namespace game
