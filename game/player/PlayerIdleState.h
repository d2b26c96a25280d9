// On the hero's idle state: after standing still for a while the hero
// plays one of its "bored" idles, picked at random, then settles back.
// The blend tree under "Idle" holds the plain idle at even values and the
// bored variants at odd ones.
#pragma once

#include <cstdint>

#include "engine/anim/animator.h"

namespace game {

class PlayerIdleState : public eng::StateMachineBehaviour {
 public:
  float timeUntilBored = 6;
  int32_t numberOfBoredAnimations = 2;
  bool isBored = false;
  float idleTime = 0;
  int32_t boredAnimation = 0;

  // Seconds the "Idle" parameter takes to settle on a new value.
  static constexpr float kBlendDampTime = 0.2f;

  void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo) override;

  void resetIdle();
};

}  // namespace game
