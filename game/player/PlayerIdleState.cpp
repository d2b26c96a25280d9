/*
 * Counts the time spent in the idle state, then steers the blend parameter to a random bored
 * variant for one loop and back to the plain idle.
 */
#include "game/player/PlayerIdleState.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

namespace {
constexpr int kIdle = eng::Animator::StringToHash("Idle");
}  // namespace

void PlayerIdleState::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) { resetIdle(); }

void PlayerIdleState::resetIdle() {
  isBored = false;
  idleTime = 0;
}

void PlayerIdleState::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo) {
  float dt = eng::Time::deltaTime();
  float phase = std::fmod(stateInfo.normalizedTime, 1.0f);
  if (!isBored) {
    idleTime += dt;
    // Start a bored idle only as the loop begins again, so it never cuts in.
    if (idleTime > timeUntilBored && phase < 0.02f) {
      isBored = true;
      int32_t a = eng::Random::Range(1, numberOfBoredAnimations + 1);
      boredAnimation = 2 * a - 1;
      // Jumps to the even value just below the chosen variant, so the damped blend passes no other
      // variant: with a = 2 it runs from 2 to 3, not from 0 through 1.
      animator.SetFloat(kIdle, static_cast<float>(2 * a - 2));
    }
  } else if (phase > 0.98f) {
    isBored = false;
    idleTime = 0;
    boredAnimation -= 1;
  }
  animator.SetFloat(kIdle, static_cast<float>(boredAnimation), kBlendDampTime, dt);
}

}  // namespace game
