// State behaviours (enter, update, exit, each Animator with its own
// instances) and the parameter interface (damped floats, ids, misuse).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/anim/anim_fixture.h"

namespace eng::anim_test {
namespace {

TEST_F(AnimTest, BehavioursHearEnterThenUpdatesThenExitBeforeTheNextStateEnters) {
  std::vector<std::string> log;
  std::vector<float> times;
  auto ctrl = std::make_shared<AnimatorController>("Order");
  ctrl->AddBool("Go");
  // Each state gets its own Recorder, yet both write to the same two vectors, so the order of
  // calls across states is kept. The name is captured by value because the loop variable ends with
  // each pass.
  for (const char* name : {"A", "B"})
    ctrl->AddState(name, {.length = 1}).AddBehaviour<Recorder>([&, name](Recorder& r) {
      r.label = name;
      r.log = &log;
      r.times = &times;
    });
  // The offset makes B start a quarter of the way through its clip, which sets its first time
  // apart from both zero and A's last time.
  ctrl->AddTransition("A", "B").When("Go", true).Offset(0.25f);
  Animator& a = Make(ctrl);
  Frames(2, 0.1f);
  a.SetBool("Go", true);
  Frames(2, 0.1f);
  EXPECT_EQ(log,
            (std::vector<std::string>{"A.Enter", "A.Update", "A.Update", "A.Update", "A.Exit", "B.Enter", "B.Update"}));
  ASSERT_EQ(times.size(), log.size());
  // With a length of 1, a 0.1 s frame adds 0.1 of normalized time. The third frame updates A to
  // 0.3, and the exit sees that same 0.3. B then enters at its offset of 0.25, and the fourth
  // frame brings it to 0.35.
  const std::vector<float> expected{0.0f, 0.1f, 0.2f, 0.3f, 0.3f, 0.25f, 0.35f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-5) << log[i];
}

TEST_F(AnimTest, SeveralBehavioursOnAStateAreCalledInTheOrderAdded) {
  std::vector<std::string> log;
  auto ctrl = std::make_shared<AnimatorController>("Two");
  auto state = ctrl->AddState("S");
  for (const char* name : {"first", "second"})
    state.AddBehaviour<Recorder>([&log, name](Recorder& r) {
      r.label = name;
      r.log = &log;
    });
  Make(ctrl);
  // One frame is enough for both calls: the first step enters the state and also updates it, and
  // every enter comes before the first update.
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first.Enter", "second.Enter", "first.Update", "second.Update"}));
}

// A state component with a timer, like the bosses' walk states: counts its
// own updates and flips a parameter when its timer runs out.
class WalkTimer : public StateMachineBehaviour {
 public:
  float duration = 1;
  float timer = 0;
  int updates = 0;
  // The countdown is loaded on entry, so it uses the duration given by the setup callback and
  // starts over at each entry. The update count is not reset.
  void OnStateEnter(Animator&, const AnimatorStateInfo&) override { timer = duration; }
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo&) override {
    ++updates;
    // The step is a fixed 0.1 per update, not the frame's delta time, so the timer matches
    // simulated seconds only in tests that run 0.1 s frames.
    timer -= 0.1f;
    if (timer <= 0) animator.SetInt("Boss", 1);
  }
};

TEST_F(AnimTest, EachAnimatorHasItsOwnBehaviourInstancesWithTheirStartingValues) {
  auto ctrl = std::make_shared<AnimatorController>("Boss");
  ctrl->AddInt("Boss");
  // 0.45 lies between two multiples of 0.1, so float rounding cannot change the count: four
  // updates leave about 0.05 and the fifth goes below zero.
  ctrl->AddState("Walk", {.length = 1}).AddBehaviour<WalkTimer>([](WalkTimer& w) { w.duration = 0.45f; });
  ctrl->AddState("Run");
  ctrl->AddTransition("Walk", "Run").When("Boss", AnimatorConditionMode::Equals, 1);
  Animator& early = Make(ctrl, "early");
  // The head start of two frames gives the early Animator five updates in all and the late one
  // three, which leaves the late timer near 0.15.
  Frames(2, 0.1f);
  Animator& late = Make(ctrl, "late");
  Frames(3, 0.1f);

  // The early Animator has already moved to Run, so this also relies on the lookup finding
  // behaviours of a state that is not playing.
  WalkTimer* e = early.GetBehaviour<WalkTimer>();
  WalkTimer* l = late.GetBehaviour<WalkTimer>();
  ASSERT_NE(e, nullptr);
  ASSERT_NE(l, nullptr);
  EXPECT_NE(e, l);
  EXPECT_FLOAT_EQ(e->duration, 0.45f);
  EXPECT_EQ(e->updates, 5);
  EXPECT_EQ(l->updates, 3);
  // The parameter set during the fifth update is acted on in that same frame, since no further
  // frame runs before this check.
  EXPECT_EQ(State(early), "Run");
  EXPECT_EQ(State(late), "Walk");
}

TEST_F(AnimTest, BehaviourFieldsSurviveLeavingAndReenteringTheirState) {
  struct Persistent : StateMachineBehaviour {
    int entries = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++entries; }
  };
  auto ctrl = std::make_shared<AnimatorController>("Again");
  ctrl->AddBool("Other");
  ctrl->AddState("Home").AddBehaviour<Persistent>();
  ctrl->AddState("Away");
  ctrl->AddTransition("Home", "Away").When("Other", true);
  ctrl->AddTransition("Away", "Home").When("Other", false);
  Animator& a = Make(ctrl);
  // The first pass enters Home as the starting state, and setting the bool to false there changes
  // nothing. The second and third passes come back from Away, which makes three entries on one
  // instance.
  for (int i = 0; i < 3; ++i) {
    a.SetBool("Other", false);
    Frames(2);
    a.SetBool("Other", true);
    Frames(2);
  }
  EXPECT_EQ(a.GetBehaviour<Persistent>()->entries, 3);
}

// --- parameters -------------------------------------------------------------------

class DampTest : public AnimTest {
 protected:
  // Steps the damped float toward 1 from 0 for `seconds` at `fps`.
  float DampFor(float seconds, float fps, float dampTime = 0.2f) {
    auto ctrl = std::make_shared<AnimatorController>("Damp");
    ctrl->AddFloat("Idle");
    ctrl->AddState("S");
    Animator& a = Make(ctrl, Cat("damp", fps));
    // Rounding keeps a product such as 0.1 * 30 from being cut down to one step too few.
    int steps = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < steps; ++i) {
      // No engine frame runs here. The damping moves only through these calls and the delta time
      // passed to them.
      a.SetFloat("Idle", 1, dampTime, 1 / fps);
      EXPECT_LE(a.GetFloat("Idle"), 1.0f);  // critically damped: never past the target
    }
    return a.GetFloat("Idle");
  }
};

TEST_F(DampTest, ADampedFloatCoversAboutTwoThirdsInTheDampTimeAndThenSettles) {
  float atDampTime = DampFor(0.2f, 60);
  EXPECT_GE(atDampTime, 0.63f);
  EXPECT_LE(atDampTime, 0.64f);
  // One second is five damp times. A plain exponential would reach only about 0.993 by then, so
  // this bound, unlike the one at the damp time, tells the two curves apart.
  float later = DampFor(1.0f, 60);
  EXPECT_GT(later, 0.999f);
}

TEST_F(DampTest, ADampedFloatFollowsTheSameCurveAtAnyFrameRate) {
  // At 0.1 s this compares 3 large steps with 24 small ones. A fixed fraction per call would give
  // clearly different results.
  for (float seconds : {0.1f, 0.3f, 0.6f}) EXPECT_NEAR(DampFor(seconds, 30), DampFor(seconds, 240), 1e-4) << seconds;
}

TEST_F(AnimTest, AZeroDampTimeSetsTheFloatAtOnce) {
  auto ctrl = std::make_shared<AnimatorController>("Now");
  ctrl->AddFloat("Idle", 0.5f);
  ctrl->AddState("S");
  Animator& a = Make(ctrl);
  EXPECT_FLOAT_EQ(a.GetFloat("Idle"), 0.5f);
  a.SetFloat("Idle", 3, 0, kFrame);
  EXPECT_FLOAT_EQ(a.GetFloat("Idle"), 3.0f);
}

TEST_F(AnimTest, IdsFromStringToHashReachTheSameParametersAsNames) {
  // Being constexpr, the ids are computed at compile time, and the same hash serves parameters and
  // states.
  static constexpr int kRunning = Animator::StringToHash("IsRunning");
  static constexpr int kWuggy = Animator::StringToHash("Wuggy");
  auto ctrl = std::make_shared<AnimatorController>("Ids");
  ctrl->AddBool("IsRunning");
  ctrl->AddInt("Wuggy");
  ctrl->AddState("Walk");
  Animator& a = Make(ctrl);
  a.SetBool(kRunning, true);
  a.SetInt(kWuggy, 2);
  EXPECT_TRUE(a.GetBool("IsRunning"));
  EXPECT_EQ(a.GetInteger("Wuggy"), 2);
  EXPECT_TRUE(a.HasParameter(kWuggy));
  EXPECT_TRUE(a.HasState(Animator::StringToHash("Walk")));
  EXPECT_EQ(a.GetCurrentStateInfo().shortNameHash, 0);  // nothing plays before the first step
  Frames(1);
  EXPECT_EQ(a.GetCurrentStateInfo().shortNameHash, Animator::StringToHash("Walk"));
  // The full name puts the layer before the state, while the short hash covers the state name
  // alone.
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Base Layer.Walk"));
}

TEST_F(AnimTest, MisusedParametersAreReportedOnceAndChangeNothing) {
  auto ctrl = std::make_shared<AnimatorController>("Strict");
  ctrl->AddInt("Dino", 2);
  ctrl->AddState("S");
  Animator& a = Make(ctrl, "dino");
  LogCapture capture;
  for (int i = 0; i < 3; ++i) {
    a.SetBool("Missing", true);
    a.SetFloat("Dino", 5);  // an Int, not a Float
  }
  EXPECT_FALSE(a.GetBool("Missing"));
  EXPECT_EQ(a.GetInt("Dino"), 2);
  // Six bad calls leave two entries, one for each distinct mistake. The read of the missing bool
  // just above falls back to false and adds no third.
  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_TRUE(capture.Contains("'Missing' does not exist"));
  EXPECT_TRUE(capture.Contains("'Dino' is an Int, not a Float"));
}

TEST_F(AnimTest, ParametersReadTheirDefaultsBeforeTheFirstStepAndAfterARebind) {
  auto ctrl = std::make_shared<AnimatorController>("Defaults");
  ctrl->AddBool("Flag", true);
  ctrl->AddInt("Count", 4);
  ctrl->AddFloat("Blend", 0.5f);
  ctrl->AddState("S");
  Animator& a = Make(ctrl);
  EXPECT_TRUE(a.GetBool("Flag"));
  EXPECT_EQ(a.GetInt("Count"), 4);
  EXPECT_FLOAT_EQ(a.GetFloat("Blend"), 0.5f);
  a.SetInt("Count", 9);
  Frames(1);
  // Rebinding drops the value 9 and also the current state, so the state info stays invalid until
  // another step runs.
  a.Rebind();
  EXPECT_EQ(a.GetInt("Count"), 4);
  EXPECT_FALSE(a.GetCurrentStateInfo().valid());
}

TEST_F(AnimTest, AssigningAnotherControllerStartsItFresh) {
  auto walk = std::make_shared<AnimatorController>("Walker");
  walk->AddState("Walk").AddBehaviour<WalkTimer>();
  auto fly = std::make_shared<AnimatorController>("Flyer");
  fly->AddState("Fly");
  Animator& a = Make(walk);
  Frames(2);
  // Writing the field is all the caller does. The next frame notices the change, enters the new
  // controller's first state and no longer offers the old behaviours.
  a.controller = fly;
  Frames(1);
  EXPECT_EQ(State(a), "Fly");
  EXPECT_EQ(a.GetBehaviour<WalkTimer>(), nullptr);
}

}  // namespace
}  // namespace eng::anim_test
