// The stone throwers. Golem: walks at the hero and, every `attackCooldown`
// seconds, stops to hurl three stones one after another from three call
// points (all three made at once). Rainbow: the same walk, but its stones
// are made one at a time at one call point, three per attack.
//
// Each machine has a walk state, whose GolemRun / RainbowRun steers at the
// hero and sets the "Attack" trigger when its timer runs out, and an attack
// state whose clip calls the attack component at its events: "_createStone",
// "FindTarget" (aim: the next stone marks its spot) and "_throwStone". The
// last throw sets "Run" (back to walking), and new stones may be made 2 s
// after it.
#pragma once

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace game {

class Golem : public BossKind<Golem> {
 public:
  static constexpr const char* kName = "Golem";
  Golem() : BossKind({.speedFactor = 0.8f, .damageFactor = 0.25f}) {}
  void _move() override { WalkTowardHero(); }
};

class Rainbow : public BossKind<Rainbow> {
 public:
  static constexpr const char* kName = "Rainbow";
  Rainbow() : BossKind({.speedFactor = 0.7f, .damageFactor = 0.25f}) {}
  void _move() override { WalkTowardHero(); }
};

// The machine's triggers.
inline constexpr int kAttackTrigger = eng::Animator::StringToHash("Attack");
inline constexpr int kRunTrigger = eng::Animator::StringToHash("Run");
// Seconds from the last throw until new stones may be made.
inline constexpr float kNewStonesDelay = 2;

// The walk state of a thrower whose boss is `Kind` (Golem, Rainbow).
template <class Kind>
class ThrowerRun : public eng::StateMachineBehaviour {
 public:
  float attackCooldown = 3;
  float timer = 0;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override { timer = attackCooldown; }
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override {
    if (Kind::instance) Kind::instance->_move();
    if (timer <= 0)
      animator.SetTrigger(kAttackTrigger);
    else
      timer -= eng::Time::deltaTime();
  }
  void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) override {
    animator.ResetTrigger(kAttackTrigger);
  }
};
using GolemRun = ThrowerRun<Golem>;
using RainbowRun = ThrowerRun<Rainbow>;

class GolemAttack : public eng::Component, public eng::AnimationEventReceiver {
 public:
  eng::GameObject* leftCall = nullptr;
  eng::GameObject* rightCall = nullptr;
  eng::GameObject* midCall = nullptr;
  std::array<eng::GameObject*, 3> stones{};
  eng::Animator* animator = nullptr;
  bool canCreate = true;  // initial value from the scene

  void OnEnable() override { stones = {}; }
  void OnAnimationEvent(eng::Animator& animator, const eng::AnimationEvent& event) override;

  void _createStone();
  void FindTarget();
  void _throwStone();
  void setNewCreateStones() { canCreate = true; }

 private:
  // The first slot, in order, whose stone is active, or -1.
  int FirstActive() const;
};

class RainbowAttack : public eng::Component, public eng::AnimationEventReceiver {
 public:
  eng::GameObject* midCall = nullptr;
  eng::GameObject* stone = nullptr;
  eng::Animator* animator = nullptr;
  int32_t stoneCnt = 0;

  void OnEnable() override { stoneCnt = 0; }
  void OnAnimationEvent(eng::Animator& animator, const eng::AnimationEvent& event) override;

  void _createStone();
  void FindTarget();
  void _throwStone();
  void setNewCreateStones() { stoneCnt = 0; }
};

}  // namespace game
