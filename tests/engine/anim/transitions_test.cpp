// Transitions: each kind of condition, triggers, exit times, any-state
// transitions, Play, playback speed, and time scale 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/anim/anim_fixture.h"

namespace eng::anim_test {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The usage example: one controller, two heroes, each with its own state.
TEST_F(AnimTest, OneSharedControllerPlaysIndependentlyOnEachAnimator) {
  // The two transitions test the same bool for opposite values, so exactly one of them can pass
  // for any value and the state follows the bool.
  auto hero = std::make_shared<AnimatorController>("Hero");
  hero->AddBool("IsRunning");
  hero->AddState("Idle", {.length = 1.2f});
  hero->AddState("Run", {.length = 0.8f});
  hero->AddTransition("Idle", "Run").When("IsRunning", true);
  hero->AddTransition("Run", "Idle").When("IsRunning", false);
  ASSERT_TRUE(hero->errors().empty());

  Animator& first = Make(hero, "first");
  Animator& second = Make(hero, "second");
  // Lets both machines enter their default state before any parameter is changed.
  Frames(2);
  EXPECT_EQ(State(first), "Idle");
  // Set on one animator only. If the values lived in the shared controller, second would read true
  // as well and move to Run.
  first.SetBool("IsRunning", true);
  Frames(1);
  EXPECT_EQ(State(first), "Run");
  EXPECT_EQ(State(second), "Idle");
  EXPECT_FALSE(second.GetBool("IsRunning"));
  first.SetBool("IsRunning", false);
  Frames(1);
  EXPECT_EQ(State(first), "Idle");
}

// The parameter P is first given failing, which must keep the machine in A, and then passing,
// which must take it to B. The threshold matters only to the Int and Float rows; for a Bool the
// mode alone decides which value passes.
struct ConditionCase {
  const char* name;
  Type type;
  Mode mode;
  float threshold;
  float failing;  // for a trigger: 0 = left unset
  float passing;
};
// Failures name the case rather than dumping its bytes.
inline void PrintTo(const ConditionCase& c, std::ostream* os) {
  *os << c.name;
}

class ConditionTest : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {
 protected:
  // Turns the table's float into the parameter's own type, so one table serves every kind. A bool
  // is true for anything but 0, and an int drops its fraction.
  static void Set(Animator& a, const ConditionCase& c, float v) {
    switch (c.type) {
      case Type::Bool:
        a.SetBool("P", v != 0);
        break;
      case Type::Int:
        a.SetInt("P", static_cast<int>(v));
        break;
      case Type::Float:
        a.SetFloat("P", v);
        break;
      case Type::Trigger:
        // A value of 0 does nothing here and does not clear a trigger that is already set, so a
        // trigger's failing value has to be applied before its passing one.
        if (v != 0) a.SetTrigger("P");
        break;
    }
  }
};

TEST_P(ConditionTest, LeavesTheStateOnlyOnceTheConditionHolds) {
  const ConditionCase& c = GetParam();
  auto ctrl = std::make_shared<AnimatorController>("Cond");
  // The parameter has to be declared before the transition names it, because a condition on an
  // undeclared parameter is refused.
  switch (c.type) {
    case Type::Bool:
      ctrl->AddBool("P");
      break;
    case Type::Int:
      ctrl->AddInt("P");
      break;
    case Type::Float:
      ctrl->AddFloat("P");
      break;
    case Type::Trigger:
      ctrl->AddTrigger("P");
      break;
  }
  ctrl->AddState("A");
  ctrl->AddState("B");
  auto t = ctrl->AddTransition("A", "B");
  // Each kind is built through the call that suits it. For a Bool the mode becomes the value to
  // test for: If asks for true and IfNot for false.
  if (c.type == Type::Bool)
    t.When("P", c.mode == Mode::If);  // the bool shorthand
  else if (c.type == Type::Trigger)
    t.WhenTrigger("P");
  else
    t.When("P", c.mode, c.threshold);
  // A refused condition would mute the transition, and the machine would then stay in A for the
  // wrong reason.
  ASSERT_TRUE(ctrl->errors().empty());

  Animator& a = Make(ctrl);
  // Comes before the first frame because some rows would pass on a value that was never set: an
  // int at 0 is already less than 2.
  Set(a, c, c.failing);
  Frames(5);
  EXPECT_EQ(State(a), "A");
  Set(a, c, c.passing);
  Frames(1);
  EXPECT_EQ(State(a), "B");
}

// The Greater and Less rows fail on the threshold itself, which pins the comparisons as strict: 2
// is not greater than 2, but 3 is. The float rows then pass only 0.01 to the other side.
INSTANTIATE_TEST_SUITE_P(EachKind, ConditionTest,
                         ::testing::Values(ConditionCase{"BoolIsTrue", Type::Bool, Mode::If, 0, 0, 1},
                                           ConditionCase{"BoolIsFalse", Type::Bool, Mode::IfNot, 0, 1, 0},
                                           ConditionCase{"IntEquals", Type::Int, Mode::Equals, 2, 3, 2},
                                           ConditionCase{"IntDiffers", Type::Int, Mode::NotEquals, 2, 2, -1},
                                           ConditionCase{"IntGreater", Type::Int, Mode::Greater, 2, 2, 3},
                                           ConditionCase{"IntLess", Type::Int, Mode::Less, 2, 2, 1},
                                           ConditionCase{"FloatGreater", Type::Float, Mode::Greater, 0.5f, 0.5f, 0.51f},
                                           ConditionCase{"FloatLess", Type::Float, Mode::Less, 0.5f, 0.5f, 0.49f},
                                           ConditionCase{"TriggerSet", Type::Trigger, Mode::If, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTest, AllConditionsOfATransitionMustHold) {
  auto ctrl = std::make_shared<AnimatorController>("All");
  ctrl->AddBool("Armed");
  ctrl->AddInt("Ammo");
  ctrl->AddState("Idle");
  ctrl->AddState("Shoot");
  ctrl->AddTransition("Idle", "Shoot").When("Armed", true).When("Ammo", Mode::Greater, 0);
  Animator& a = Make(ctrl);
  a.SetBool("Armed", true);
  // Armed holds but Ammo was never raised above 0, so a machine that accepted any one condition
  // would already be in Shoot.
  Frames(3);
  EXPECT_EQ(State(a), "Idle");
  a.SetInt("Ammo", 4);
  Frames(1);
  EXPECT_EQ(State(a), "Shoot");
}

TEST_F(AnimTest, ATriggerIsConsumedByTheTransitionThatReadsIt) {
  auto ctrl = std::make_shared<AnimatorController>("Golem");
  ctrl->AddTrigger("Attack");
  ctrl->AddState("Walk");
  ctrl->AddState("Attack");
  // Both ways on the same trigger: an unconsumed trigger would bounce back.
  ctrl->AddTransition("Walk", "Attack").WhenTrigger("Attack");
  ctrl->AddTransition("Attack", "Walk").WhenTrigger("Attack");
  Animator& a = Make(ctrl);
  Frames(1);
  a.SetTrigger("Attack");
  // GetBool also reads a trigger, and here shows that it is still pending. The next line but one
  // checks that the transition has used it up.
  EXPECT_TRUE(a.GetBool("Attack"));
  Frames(1);
  EXPECT_EQ(State(a), "Attack");
  EXPECT_FALSE(a.GetBool("Attack"));
  // Further frames give the way back to Walk the chance to fire, should anything of the trigger be
  // left.
  Frames(5);
  EXPECT_EQ(State(a), "Attack");
}

TEST_F(AnimTest, ATriggerWaitsUntilAStateReadsItOrItIsReset) {
  auto ctrl = std::make_shared<AnimatorController>("Huggy");
  ctrl->AddBool("Ready");
  ctrl->AddTrigger("IsAttack");
  ctrl->AddState("Walk");
  ctrl->AddState("Patrol");
  ctrl->AddState("Attack");
  // The only way out of Walk does not mention the trigger. It therefore has to survive the frames
  // spent there, and it is picked up once Patrol is reached.
  ctrl->AddTransition("Walk", "Patrol").When("Ready", true);
  ctrl->AddTransition("Patrol", "Attack").WhenTrigger("IsAttack");
  Animator& a = Make(ctrl);

  a.SetTrigger("IsAttack");  // nothing in Walk reads it
  Frames(3);
  EXPECT_EQ(State(a), "Walk");
  EXPECT_TRUE(a.GetBool("IsAttack"));
  a.SetBool("Ready", true);
  Frames(2);  // into Patrol, then the waiting trigger takes it on
  EXPECT_EQ(State(a), "Attack");

  // The same path on a second animator, with the trigger withdrawn before any frame. Ready still
  // leads to Patrol, but nothing is left to carry the machine on to Attack.
  Animator& again = Make(ctrl, "reset");
  again.SetTrigger("IsAttack");
  again.ResetTrigger("IsAttack");
  again.SetBool("Ready", true);
  Frames(3);
  EXPECT_EQ(State(again), "Patrol");
}

TEST_F(AnimTest, AnExitTimeWithoutConditionsLeavesWhenThePassReachesIt) {
  auto ctrl = std::make_shared<AnimatorController>("Throw");
  ctrl->AddState("Throw", {.length = 1, .loop = false});
  ctrl->AddState("Walk");
  ctrl->AddTransition("Throw", "Walk").ExitTime(0.75f);
  Animator& a = Make(ctrl);
  // The length is 1, so seconds and normalized time are the same number. This stops at 0.7, short
  // of the exit time, and the next run carries on to 0.8, past it.
  Run(0.7f);
  EXPECT_EQ(State(a), "Throw");
  Run(0.1f);
  EXPECT_EQ(State(a), "Walk");
  // The new state starts its own time from the beginning. A time carried over from Throw would
  // read about 0.8.
  EXPECT_LT(a.GetCurrentStateInfo().normalizedTime, 0.1f);
}

TEST_F(AnimTest, AnExitTimeBelowOneIsTestedOncePerPass) {
  auto ctrl = std::make_shared<AnimatorController>("Loop");
  ctrl->AddBool("Go");
  ctrl->AddState("Loop", {.length = 1});
  ctrl->AddState("Next");
  // An exit time below 1 is tested only in the step that reaches it within a pass, here at 0.5,
  // 1.5 and so on. The other conditions have to hold in that very step.
  ctrl->AddTransition("Loop", "Next").When("Go", true).ExitTime(0.5f);
  Animator& a = Make(ctrl);
  Run(0.7f);
  a.SetBool("Go", true);  // too late for this pass
  Run(0.6f);              // normalized time 1.3
  // At 1.3 the total is past 0.5 and Go is true, so a plain comparison of normalized time with the
  // exit time would have left already.
  EXPECT_EQ(State(a), "Loop");
  Run(0.3f);  // 1.6: the second pass reached 0.5
  EXPECT_EQ(State(a), "Next");
}

TEST_F(AnimTest, AnExitTimeOfOneOrMoreHoldsFromThenOn) {
  auto ctrl = std::make_shared<AnimatorController>("Hold");
  ctrl->AddBool("Go");
  ctrl->AddState("Once", {.length = 0.5f, .loop = false});
  ctrl->AddState("Next");
  // An exit time of 1 or more is compared with the total normalized time, which keeps growing
  // after a clip that does not loop has ended.
  ctrl->AddTransition("Once", "Next").When("Go", true).ExitTime(1.0f);
  Animator& a = Make(ctrl);
  Run(0.4f);
  a.SetBool("Go", true);
  Frames(1);
  EXPECT_EQ(State(a), "Once");  // normalized 0.8: not there yet
  a.SetBool("Go", false);
  // The exit time is reached during this run while Go is false. A test made only at the moment of
  // crossing would miss its chance for good.
  Run(0.5f);  // 1.8, and no condition
  EXPECT_EQ(State(a), "Once");
  a.SetBool("Go", true);
  // One frame is enough, because 1.0 already lies behind and only the condition was missing.
  Frames(1);
  EXPECT_EQ(State(a), "Next");
}

TEST_F(AnimTest, AnyStateTransitionsComeFirstAndLeaveTheirTargetAlone) {
  auto ctrl = std::make_shared<AnimatorController>("Any");
  ctrl->AddBool("Running");
  ctrl->AddTrigger("Hit");
  ctrl->AddState("Idle");
  ctrl->AddState("Run");
  ctrl->AddState("Hit", {.length = 0.5f, .loop = false});
  ctrl->AddTransition("Idle", "Run").When("Running", true);
  ctrl->AddTransition("Hit", "Idle").ExitTime(1.0f);
  // Added last, after the transition from Idle to Run, so winning below comes from being an
  // any-state transition and not from the order of adding.
  ctrl->AddAnyStateTransition("Hit").WhenTrigger("Hit");

  Animator& a = Make(ctrl);
  Frames(1);
  a.SetBool("Running", true);
  a.SetTrigger("Hit");  // both could fire from Idle: the any-state one wins
  Frames(1);
  EXPECT_EQ(State(a), "Hit");

  a.SetTrigger("Hit");  // already in Hit: not re-entered, the trigger waits
  Frames(3);
  EXPECT_EQ(State(a), "Hit");
  // Still set, which shows that a transition passed over because its target is the current state
  // does not use up its trigger.
  EXPECT_TRUE(a.GetBool("Hit"));
  // The time has grown since the first entry. Entering Hit again at the second trigger would have
  // set it back to the start.
  EXPECT_GT(a.GetCurrentStateInfo().normalizedTime, 0.1f);
}

TEST_F(AnimTest, AnAnyStateTransitionAllowedToItselfRestartsTheState) {
  std::vector<std::string> log;
  auto shared = std::make_shared<AnimatorController>("Self");
  shared->AddTrigger("Hit");
  shared->AddState("Hit", {.length = 1, .loop = false}).AddBehaviour<Recorder>([&log](Recorder& r) {
    r.label = "Hit";
    r.log = &log;
  });
  // Allowing the transition to target the current state is what separates this case from the one
  // before, where the same trigger was left waiting.
  shared->AddAnyStateTransition("Hit").WhenTrigger("Hit").CanTransitionToSelf(true);
  Animator& a = Make(shared);
  Run(0.5f);
  a.SetTrigger("Hit");
  Frames(1);
  // Half the clip had played, so a time this close to 0 can only come from a restart.
  EXPECT_LT(a.GetCurrentStateInfo().normalizedTime, 0.05f);
  // One enter belongs to the start in the default state and the other to the restart. The single
  // exit shows that a restart leaves the state properly before entering it again.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Hit.Enter"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Hit.Exit"), 1);
}

TEST_F(AnimTest, PlaySwitchesAtTheNextStepAndStartsAtTheGivenTime) {
  std::vector<std::string> log;
  auto ctrl = std::make_shared<AnimatorController>("Play");
  // The callback captures name by value, since the loop variable moves from A to B and is gone
  // after the loop, while the callback may run later. The log is shared by reference, so both
  // states write to one list and their order can be compared.
  for (const char* name : {"A", "B"})
    ctrl->AddState(name, {.length = 2}).AddBehaviour<Recorder>([&log, name](Recorder& r) {
      r.label = name;
      r.log = &log;
    });
  Animator& a = Make(ctrl);
  Frames(1);
  a.Play("B", 0.5f);
  // Play only records the request. Code that reads the state before the next step still sees the
  // old one.
  EXPECT_EQ(State(a), "A");
  // Drops what A logged in the first frame, so the list below holds just the switch.
  log.clear();
  engine.Frame(0.1f);
  EXPECT_EQ(State(a), "B");
  // The step that switches also moves the new state on by its full time. Over a length of 2, 0.1 s
  // adds 0.05 to the requested 0.5, giving 0.55.
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.5f + 0.1f / 2, 1e-5);
  EXPECT_EQ(log, (std::vector<std::string>{"A.Exit", "B.Enter", "B.Update"}));

  LogCapture capture;
  // An unknown name is reported in the log and otherwise ignored, so B plays on.
  a.Play("Nowhere");
  Frames(1);
  EXPECT_EQ(State(a), "B");
  EXPECT_TRUE(capture.Contains("Play: no state"));
}

// A machine with nothing to call and no transition that can pass (a
// crowd's enemy, running) only moves its time on from step to step; Play,
// the playback speed and another controller still reach it at once.
TEST_F(AnimTest, AQuietMachineStillTakesPlaySpeedAndAnotherController) {
  auto ctrl = std::make_shared<AnimatorController>("Quiet");
  ctrl->AddBool("Go");
  ctrl->AddState("A", {.length = 1});
  ctrl->AddState("B", {.length = 1});
  ctrl->AddTransition("A", "B").When("Go", true);
  Animator& a = Make(ctrl);
  // Go stays false and the states have no events or behaviours, so for these frames the machine
  // only adds up time.
  Frames(10);
  EXPECT_EQ(State(a), "A");
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 10 * kFrame, 1e-5);

  a.Play("B", 0.25f);
  engine.Frame(0.1f);
  EXPECT_EQ(State(a), "B");
  // The requested 0.25 plus one step of 0.1 s over a length of 1.
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.35f, 1e-5);

  a.speed = 3;
  engine.Frame(0.1f);
  // The speed is a plain field, and the very next step must pick up its new value: 0.35 plus 3
  // times 0.1 is 0.65.
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.65f, 1e-5);

  auto other = std::make_shared<AnimatorController>("Other");
  other->AddState("C");
  // Also assigned as a plain field, so the machine has to notice the change by itself in its next
  // step. Only the new controller has a state C, which makes the name proof of the switch.
  a.controller = other;
  Frames(1);
  EXPECT_EQ(State(a), "C");
}

// The expected value is 0.5 s times the animator's speed, the state's speed and the parameter,
// divided by the length. A row with no parameter uses 1 for it. AllTogether works out as 0.5 * 2 *
// 0.5 * 1.5 / 0.5 = 1.5.
struct SpeedCase {
  const char* name;
  float animatorSpeed;
  float stateSpeed;
  float length;
  float speedParameter;  // 0: the state has none
  float expected;        // normalized time after 0.5 s
};
inline void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << c.name;
}

class SpeedTest : public AnimTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, NormalizedTimeGrowsWithEverySpeedFactorOverTheLength) {
  const SpeedCase& c = GetParam();
  auto ctrl = std::make_shared<AnimatorController>("Speed");
  // Declared ahead of the state, because naming an undeclared speed parameter is an error. Rows
  // without a speed parameter declare it too, but their state does not refer to it.
  ctrl->AddFloat("Mult", 1);
  ctrl->AddState("S", {.length = c.length, .speed = c.stateSpeed, .speedParameter = c.speedParameter ? "Mult" : ""});
  Animator& a = Make(ctrl);
  a.speed = c.animatorSpeed;
  if (c.speedParameter) a.SetFloat("Mult", c.speedParameter);
  Run(0.5f, 0.1f);
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, c.expected, 1e-5);
  // The info reports the parameter's factor alone. In AllTogether it is 1.5, without the
  // animator's 2 or the state's 0.5.
  EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().speedMultiplier, c.speedParameter ? c.speedParameter : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, SpeedTest,
    ::testing::Values(SpeedCase{"Plain", 1, 1, 1, 0, 0.5f}, SpeedCase{"AnimatorTwice", 2, 1, 1, 0, 1.0f},
                      SpeedCase{"StateHalf", 1, 0.5f, 1, 0, 0.25f}, SpeedCase{"ParameterThrice", 1, 1, 1, 3, 1.5f},
                      SpeedCase{"LongerClip", 2, 1, 2, 0, 0.5f}, SpeedCase{"AllTogether", 2, 0.5f, 0.5f, 1.5f, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTest, NothingMovesOrTransitionsAtTimeScaleZero) {
  auto ctrl = std::make_shared<AnimatorController>("Frozen");
  ctrl->AddTrigger("Go");
  ctrl->AddState("A");
  ctrl->AddState("B");
  ctrl->AddTransition("A", "B").WhenTrigger("Go");
  Animator& a = Make(ctrl);
  Run(0.25f);
  float before = a.GetCurrentStateInfo().normalizedTime;
  engine.time().timeScale = 0;
  // Set while time stands still, so the condition holds through every frozen frame and only the
  // time scale keeps the transition from firing.
  a.SetTrigger("Go");
  Run(1.0f);
  EXPECT_EQ(State(a), "A");
  // Compared exactly, since a step of zero length must add nothing at all, not even a rounding
  // error.
  EXPECT_EQ(a.GetCurrentStateInfo().normalizedTime, before);
  // The trigger is not used up while frozen, which is why a single frame at normal speed is then
  // enough to reach B.
  EXPECT_TRUE(a.GetBool("Go"));
  engine.time().timeScale = 1;
  Frames(1);
  EXPECT_EQ(State(a), "B");
}

TEST_F(AnimTest, ADisabledAnimatorStandsStillAndStartsOverWhenEnabledAgain) {
  auto ctrl = std::make_shared<AnimatorController>("Pool");
  ctrl->AddInt("Dino", 0);
  ctrl->AddState("Walk");
  ctrl->AddState("Run");
  ctrl->AddTransition("Walk", "Run").When("Dino", Mode::Equals, 1);
  Animator& a = Make(ctrl);
  Animator& kept = Make(ctrl, "kept");
  kept.keepAnimatorStateOnDisable = true;
  // Both animators get the same value and reach Run, so any difference later on comes from
  // keepAnimatorStateOnDisable.
  for (Animator* x : {&a, &kept}) x->SetInt("Dino", 1);
  Run(0.5f);
  ASSERT_EQ(State(a), "Run");

  // Two ways of switching off are covered: one disables the component, the other deactivates its
  // whole object.
  a.SetEnabled(false);
  kept.gameObject().SetActive(false);
  Run(0.5f);
  EXPECT_FALSE(a.GetCurrentStateInfo().valid());
  // The parameter is back at its declared default of 0. That is also why a stays in Walk after
  // being enabled again, since the way to Run needs a 1.
  EXPECT_EQ(a.GetInt("Dino"), 0);
  EXPECT_EQ(State(kept), "Run");
  float keptTime = kept.GetCurrentStateInfo().normalizedTime;

  a.SetEnabled(true);
  kept.gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(State(a), "Walk");
  EXPECT_EQ(State(kept), "Run");
  EXPECT_EQ(kept.GetInt("Dino"), 1);
  // Exactly one frame is added on return, so the time spent switched off is not caught up.
  EXPECT_NEAR(kept.GetCurrentStateInfo().normalizedTime, keptTime + kFrame, 1e-5);
}

}  // namespace
}  // namespace eng::anim_test
