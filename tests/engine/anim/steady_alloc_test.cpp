// Playing a warm machine does not touch the heap: parameter access by name
// and by id, transitions, events, behaviours and damped floats.
//
// This file brings the counting allocator into the animation test program
// (tests/alloc/counting_allocator.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/alloc/counting_allocator.h"
#include "tests/engine/anim/anim_fixture.h"

namespace eng::anim_test {
namespace {

template <class Fn>
long CountAllocations(Fn&& fn) {
  return static_cast<long>(alloc_count::Count(fn));
}

class Idler : public StateMachineBehaviour {
 public:
  float idleTime = 0;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& info) override {
    idleTime += 0.02f;
    animator.SetFloat("Idle", info.Phase() > 0.5f ? 1.0f : 0.0f, 0.2f, 0.02f);
  }
};

TEST_F(AnimTest, AWarmMachineRunsWithoutAllocating) {
  auto ctrl = std::make_shared<AnimatorController>("Hero");
  ctrl->AddBool("IsRunning");
  ctrl->AddFloat("Idle");
  ctrl->AddTrigger("Hit");
  ctrl->AddState("Idle", {.length = 0.3f}).AddBehaviour<Idler>().AddEvent(0.5f, "Blink");
  ctrl->AddState("Run", {.length = 0.2f}).AddEvent(0.0f, "Step").AddEvent(0.5f, "Step");
  ctrl->AddState("Hit", {.length = 0.1f, .loop = false});
  ctrl->AddTransition("Idle", "Run").When("IsRunning", true);
  ctrl->AddTransition("Run", "Idle").When("IsRunning", false);
  ctrl->AddTransition("Hit", "Idle").ExitTime(1);
  ctrl->AddAnyStateTransition("Hit").WhenTrigger("Hit");
  Animator& a = Make(ctrl);
  int steps = 0, blinks = 0;
  a.OnEvent("Step", [&] { ++steps; });
  a.OnEvent("Blink", [&] { ++blinks; });
  static constexpr int kRunning = Animator::StringToHash("IsRunning");

  auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      a.SetBool("IsRunning", (i / 20) % 2 == 1);
      a.SetBool(kRunning, a.GetBool("IsRunning"));
      if (i % 50 == 0) a.SetTrigger("Hit");
      a.Advance(0.02f);
      (void)a.GetCurrentStateInfo().IsName("Run");
    }
  };
  play(100);  // warm-up: binds, makes the behaviours
  long allocations = CountAllocations([&] { play(1000); });
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(steps, 0);
  EXPECT_GT(blinks, 0);
}

}  // namespace
}  // namespace eng::anim_test
