// Building controllers: every mistake is named (controller, item, reason),
// and the rest of the controller still works.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/anim/anim_fixture.h"

namespace eng::anim_test {
namespace {

using Mode = AnimatorConditionMode;

// What a mistake leaves in the controller.
enum class Leaves { Nothing, AMutedTransition };

// Each row makes one mistake on a controller that already holds valid parameters and states. The
// test runs build once, then looks for reason in the resulting error and uses leaves to decide
// what the transition list may hold. A row that omits leaves expects an empty list, so a row whose
// transition survives with a refused condition or exit time has to say AMutedTransition.
struct BuildMistake {
  const char* name;
  // Runs after the shared set-up, so it may use the parameters and states declared there. It must
  // cause exactly one error, because the test asserts a count of 1.
  std::function<void(AnimatorController&)> build;
  // Looked for in the controller's error list and in the captured log, so the wording has to match
  // both. The controller's name is checked separately as a prefix.
  const char* reason;  // a fragment of the error
  Leaves leaves = Leaves::Nothing;
};
// Failures name the case rather than dumping its bytes.
inline void PrintTo(const BuildMistake& c, std::ostream* os) {
  *os << c.name;
}

class BuildMistakeTest : public ::testing::TestWithParam<BuildMistake> {};

TEST_P(BuildMistakeTest, IsReportedWithTheControllerTheItemAndTheReason) {
  // Capturing starts before build runs, so the message logged for the mistake is caught.
  LogCapture capture;
  AnimatorController c("Hero");
  // One parameter of each kind lets a row pick a mismatch of type. Idle and Hit are free to share
  // names with states: Idle is both a Float and a state here, and the set-up must still report
  // nothing.
  c.AddBool("Running");
  c.AddInt("Dino");
  c.AddFloat("Idle");
  c.AddTrigger("Hit");
  c.AddState("Idle");
  c.AddState("Run");
  // An error from the set-up would be counted together with the row's own, so the test stops here
  // if there is one.
  ASSERT_TRUE(c.errors().empty());
  const size_t states = c.states().size();

  GetParam().build(c);
  // Fatal on purpose: the next line reads element 0, which does not exist when nothing was
  // reported.
  ASSERT_EQ(c.errors().size(), 1u);
  const std::string& error = c.errors()[0];
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the error begins with the controller's name.
  EXPECT_EQ(error.rfind("AnimatorController 'Hero': ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_TRUE(capture.Contains(GetParam().reason));
  // A refused condition or exit time must not leave a transition that
  // would fire on its own.
  if (GetParam().leaves == Leaves::AMutedTransition) {
    // Fatal for the same reason as above: the next line needs an element to read.
    ASSERT_EQ(c.transitions().size(), 1u);
    EXPECT_TRUE(c.transitions()[0].mute);
  } else {
    // Covers transitions refused because an end is unknown, such as Fly to Run, and rows that add
    // no transition at all.
    EXPECT_TRUE(c.transitions().empty());
  }
  // The set-up declares two states, so at most three may exist now. The bound lets a Beam with a
  // bad setting stay in the controller and also accepts a repeated Run that adds nothing.
  EXPECT_LE(c.states().size(), states + 1);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and free
// of spaces and punctuation. The rows marked AMutedTransition are those where both states exist
// and only the condition or exit time is refused.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BuildMistakeTest,
    ::testing::Values(
        BuildMistake{"UnknownSource", [](AnimatorController& c) { c.AddTransition("Fly", "Run"); },
                     "transition 'Fly' -> 'Run': source state 'Fly' is not declared"},
        BuildMistake{"UnknownDestination", [](AnimatorController& c) { c.AddAnyStateTransition("Fly"); },
                     "transition 'Any State' -> 'Fly': destination state 'Fly' is not declared"},
        BuildMistake{"UnknownParameter",
                     [](AnimatorController& c) { c.AddTransition("Idle", "Run").When("Jump", true); },
                     "transition 'Idle' -> 'Run': parameter 'Jump' is not declared", Leaves::AMutedTransition},
        BuildMistake{"IfOnAnInt", [](AnimatorController& c) { c.AddTransition("Idle", "Run").When("Dino", true); },
                     "condition If does not apply to Int parameter 'Dino'", Leaves::AMutedTransition},
        BuildMistake{"EqualsOnAFloat",
                     [](AnimatorController& c) { c.AddTransition("Idle", "Run").When("Idle", Mode::Equals, 1); },
                     "condition Equals does not apply to Float parameter 'Idle'", Leaves::AMutedTransition},
        BuildMistake{"GreaterOnABool",
                     [](AnimatorController& c) { c.AddTransition("Idle", "Run").When("Running", Mode::Greater, 0); },
                     "condition Greater does not apply to Bool parameter 'Running'", Leaves::AMutedTransition},
        BuildMistake{"TriggerTestedAsClear",
                     [](AnimatorController& c) { c.AddTransition("Idle", "Run").When("Hit", false); },
                     "trigger 'Hit' can only be tested as set", Leaves::AMutedTransition},
        BuildMistake{"ParameterTwice", [](AnimatorController& c) { c.AddFloat("Running"); },
                     "parameter 'Running': declared twice"},
        BuildMistake{"StateTwice", [](AnimatorController& c) { c.AddState("Run"); }, "state 'Run': declared twice"},
        BuildMistake{"ZeroLength", [](AnimatorController& c) { c.AddState("Beam", {.length = 0}); },
                     "state 'Beam': length must be a positive number of seconds (got 0); using 1"},
        BuildMistake{"SpeedParameterMissing",
                     [](AnimatorController& c) { c.AddState("Beam", {.speedParameter = "Fast"}); },
                     "speed parameter 'Fast' is not declared"},
        BuildMistake{"SpeedParameterNotAFloat",
                     [](AnimatorController& c) { c.AddState("Beam", {.speedParameter = "Dino"}); },
                     "speed parameter 'Dino' is not a Float but Int"},
        BuildMistake{"EventOutsideThePass", [](AnimatorController& c) { c.AddState("Beam").AddEvent(1.5f, "Fire"); },
                     "event 'Fire' time must be within 0..1 (got 1.5)"},
        BuildMistake{"NegativeExitTime", [](AnimatorController& c) { c.AddTransition("Idle", "Run").ExitTime(-1); },
                     "exit time must be 0 or more", Leaves::AMutedTransition},
        BuildMistake{"UnknownDefault", [](AnimatorController& c) { c.SetDefaultState("Fly"); },
                     "default state 'Fly' is not declared"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTest, AMutedTransitionIsNeverTaken) {
  LogCapture capture;
  auto ctrl = std::make_shared<AnimatorController>("Typo");
  ctrl->AddBool("IsRunning");
  ctrl->AddState("Idle");
  ctrl->AddState("Run");
  // The parameter name is one letter short of the declared IsRunning, so the condition is refused
  // and the transition is left without it.
  ctrl->AddTransition("Idle", "Run").When("IsRuning", true);
  Animator& a = Make(ctrl);
  // Setting the declared parameter shows that the misspelt condition is not matched to it, and the
  // two seconds give an unconditional transition ample time to fire.
  a.SetBool("IsRunning", true);
  Run(2.0f);
  EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimTest, AStateWithABadLengthStillPlaysAtOneSecond) {
  LogCapture capture;
  auto ctrl = std::make_shared<AnimatorController>("Boss");
  ctrl->AddState("Beam", {.length = -2});
  Animator& a = Make(ctrl);
  Run(0.5f, 0.1f);
  // Five steps of 0.1 s over the substitute length of 1 give 0.5. Dividing by the declared -2
  // would give -0.25 instead.
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().length, 1.0f);
}

TEST_F(AnimTest, TheFirstStateIsTheDefaultUntilAnotherIsChosen) {
  auto ctrl = std::make_shared<AnimatorController>("Default");
  ctrl->AddState("Walk");
  ctrl->AddState("Fly");
  // States are numbered in the order they are added, so Walk is 0 and Fly is 1.
  EXPECT_EQ(ctrl->defaultState(), 0);
  Animator& walker = Make(ctrl, "walker");
  Frames(1);
  EXPECT_EQ(State(walker), "Walk");

  // Works on a copy because walker still holds the first controller. The copy brings both states
  // along, and only its default changes.
  auto flyer = std::make_shared<AnimatorController>(*ctrl);
  flyer->SetDefaultState("Fly");
  Animator& bird = Make(flyer, "bird");
  Frames(1);
  EXPECT_EQ(State(bird), "Fly");
}

TEST(AnimatorStateInfoTest, PhaseWrapsWhenLoopingAndHoldsAtTheEndOtherwise) {
  struct Case {
    bool loop;
    float normalizedTime;
    float phase;
  };
  // The info is filled in by hand, so no animator is needed. At 2.75 the third pass is three
  // quarters done: a looping state gives 0.75, a state that does not loop stays at 1. At 0.25 the
  // two agree.
  for (Case c :
       {Case{true, 0.25f, 0.25f}, Case{true, 2.75f, 0.75f}, Case{false, 0.25f, 0.25f}, Case{false, 2.75f, 1.0f}}) {
    AnimatorStateInfo info;
    info.stateIndex = 0;
    info.loop = c.loop;
    info.normalizedTime = c.normalizedTime;
    EXPECT_FLOAT_EQ(info.Phase(), c.phase) << c.loop << " " << c.normalizedTime;
  }
}

}  // namespace
}  // namespace eng::anim_test
