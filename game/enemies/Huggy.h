// The teleporting leapers.
//
// Huggy walks at the hero (walk state), then in its patrol state vanishes
// in a "HuggyTele" flash, reappears `playerRadius` from the hero 3.5 s
// before the patrol ends with its aim line tracking the hero, locks the
// landing point 6 units beyond the hero 0.65 s before the end and leaps
// there as the machine leaves the patrol (attack state).
//
// Wuggy patrols round the hero, then runs for a "WuggyTele" gate that opens
// beyond the hero, jumps into it and vanishes; five gates open on a circle
// of 7 round the hero, one every 0.1 s; 1.35 s after the last it stands in
// one of them with its aim line shown and 0.75 s later leaps across.
//
// Their bodies are hidden while they are gone, and so is their touch.
#pragma once

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace game {

class AimLine;

class Huggy : public BossKind<Huggy> {
 public:
  static constexpr const char* kName = "Huggy";
  static constexpr float kBeyondHero = 6;  // the landing point past the hero

  float rotateSpeed = 180;
  float teleRadius = 0;  // scene; not read by any operation
  float playerRadius = 6;
  eng::Quat _cacheQuaternion{1, 0, 0, 0};
  eng::GameObject* body = nullptr;
  eng::Transform* child = nullptr;  // keeps facing the hero
  float jumpDuration = 0.6f;
  bool canPushPlayer = false;
  bool isLockTarget = false;
  AimLine* lineRenderer = nullptr;
  eng::Vec3 jumpPosition{0, 0, 0};

  Huggy() : BossKind({.speedFactor = 0.8f, .damageFactor = 0.25f}) {}

  void SetCanPushPlayer(bool canPush) override { canPushPlayer = canPush; }
  void Hazards(std::vector<BossHazard>& out) const override;

  void _move() override;
  void LookAtPlayer();
  void Teleport();
  void TeleToPlayer();
  void findJumpPosition();
  void Attack();
  void LookPosition(eng::Vec3 position);

 protected:
  void Appear() override;
};

class HuggyWalk : public eng::StateMachineBehaviour {
 public:
  float duration = 4;
  float timer = 0;
  Huggy* huggy = nullptr;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
  void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class HuggyPatrol : public eng::StateMachineBehaviour {
 public:
  float duration = 5;
  float timer = 0;
  Huggy* huggy = nullptr;
  bool canTele = true, canTeleToPlayer = true, canFindTarget = true;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
  void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class Wuggy : public BossKind<Wuggy> {
 public:
  static constexpr const char* kName = "Wuggy";
  static constexpr int kParameter = eng::Animator::StringToHash("Wuggy");
  static constexpr int kWalk = 0, kJump = 1, kTele = 2;
  static constexpr int kGates = 5;
  static constexpr float kGateRadius = 7;  // of the circle of gates, and the jump-in distance
  static constexpr float kGateHeight = 1;
  static constexpr float kArrival = 2;

  float rotateSpeed = 240;
  float patrolRadius = 6;
  float teleRadius = 6;
  float playerRadius = 0;  // scene; not read by any operation
  eng::Quat _cacheQuaternion{1, 0, 0, 0};
  eng::GameObject* body = nullptr;
  float jumpDuration = 0.5f;
  float jumpDuration2 = 0.6f;
  bool canPushPlayer = false;
  eng::Vec3 target{0, 0, 0};
  eng::Vec3 telePoint{0, 0, 0};
  std::array<eng::Vec3, kGates> appearPoints{};
  eng::Vec3 jumpPosition{0, 0, 0};
  int32_t gateIndexToJump = 0;
  bool canJump = true;
  std::array<eng::GameObject*, kGates + 1> teleGates{};  // 0..4 the circle, 5 the first gate
  eng::Animator* animator = nullptr;
  float baseYPos = 0;
  AimLine* lineRenderer = nullptr;

  Wuggy() : BossKind({.speedFactor = 1.2f, .damageFactor = 0.125f}) {}

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void SetCanPushPlayer(bool canPush) override { canPushPlayer = canPush; }
  void Hazards(std::vector<BossHazard>& out) const override;

  void FindTarget();
  void _move() override;
  void MoveToTarget(eng::Vec3 Target);
  void SpawnTelePoint();
  void MoveToTelePoint();
  void Teleport();
  eng::Routine AppearAgain();
  void StartAppear() { StartCoroutine(AppearAgain()); }
  void Attack();
  void LookPosition(eng::Vec3 position);

 protected:
  void Appear() override;

 private:
  void ShowBody(bool shown);
  void IntoGate();
  void Landed();
};

class WuggyWalk : public eng::StateMachineBehaviour {
 public:
  float duration = 8;
  float timer = 0;
  Wuggy* wuggy = nullptr;
  bool canTele = true;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class WuggyTele : public eng::StateMachineBehaviour {
 public:
  float duration = 1;
  float timer = 0;
  Wuggy* wuggy = nullptr;
  bool canAppear = true;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

}  // namespace game
