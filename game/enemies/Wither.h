// The Wither: a three-headed flyer. It flies at the hero for
// `WitherFly::duration` seconds, then its throw clip tears off its two side
// heads ("FindTarget": each marks a spot ahead of the hero, shifted toward
// +x and +z) and hurls them ("ThrowHead"); each head lands on its mark,
// hurts the hero within `pulseRadius` and raises a "DustExplosion". The side
// heads grow back 2 s after the throw.
#pragma once

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace game {

class Wither : public BossKind<Wither> {
 public:
  static constexpr const char* kName = "Wither";
  Wither() : BossKind({.speedFactor = 0.8f, .damageFactor = 0.25f}) {}
  void _move() override { WalkTowardHero(); }
};

inline constexpr int kThrowHeadBool = eng::Animator::StringToHash("ThrowHead");

class WitherFly : public eng::StateMachineBehaviour {
 public:
  float duration = 4;
  float timer = 0;
  Wither* wither = nullptr;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class WitherAttack : public eng::Component, public eng::AnimationEventReceiver {
 public:
  static constexpr float kRegrowSeconds = 2;

  eng::Transform* leftHeadTransform = nullptr;
  eng::Transform* rightHeadTransform = nullptr;
  eng::GameObject* leftHead = nullptr;
  eng::GameObject* rightHead = nullptr;
  std::array<eng::GameObject*, 2> heads{};

  void OnEnable() override;
  void OnAnimationEvent(eng::Animator& animator, const eng::AnimationEvent& event) override;

  void FindTarget();
  void ThrowHead();

 private:
  eng::Routine ResetHead();
};

class WitherHead : public eng::Component {
 public:
  eng::GameObject* crossHair = nullptr;
  float moveTargetDuration = 1;
  eng::Vec3 target{0, 0, 0};
  float pulseRadius = 1.6f;
  int playerLayer = 0;

  void OnDisable() override;

  void _findTarget();
  void HeadAttack();
  // Waits 0.3 to 0.5 s, then attacks (no caller in play).
  eng::Routine SetUp();

 private:
  void Land();
};

}  // namespace game
