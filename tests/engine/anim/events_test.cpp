// Animation events: once per pass, across loop wraps, at any speed, to
// handlers and to receiver components, and safe against callbacks that
// reset the machine.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/anim/anim_fixture.h"

namespace eng::anim_test {
namespace {

struct EventCase {
  const char* name;
  bool loop;
  float speed;
  float eventTime;
  float seconds;
  int expected;
};
// Failures name the case rather than dumping its bytes.
inline void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture comes from AnimTest, so the parameter is mixed in through the interface class
// instead of TestWithParam, which would bring a second Test base.
class EventPassTest : public AnimTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventPassTest, FiresOncePerPassThatCrossesIt) {
  const EventCase& c = GetParam();
  auto ctrl = std::make_shared<AnimatorController>("Events");
  ctrl->AddState("S", {.length = 1, .speed = c.speed, .loop = c.loop}).AddEvent(c.eventTime, "Hit");
  Animator& a = Make(ctrl);
  // The pass each call belongs to, from the normalized time the step reached.
  std::vector<int> passes;
  // Subtracting the event's time before rounding down numbers the passes from 0, even for an event
  // at the very end of a pass. An event at 0.5 heard just after 1.5 gives pass 1, and one at 1.0
  // heard just after 1.0 gives pass 0.
  a.OnEvent("Hit", [&] {
    passes.push_back(static_cast<int>(std::floor(a.GetCurrentStateInfo().normalizedTime - c.eventTime)));
  });
  Run(c.seconds);
  // The list must read 0, 1, 2 and so on. This is stricter than a count, since a pass that fired
  // twice and another that was skipped would still add up to the right total.
  std::vector<int> expected;
  for (int k = 0; k < c.expected; ++k) expected.push_back(k);
  EXPECT_EQ(passes, expected);
}

// The run times end away from any event, so small rounding in the summed steps cannot change a
// count. At double speed 2.1 s reaches 4.2: an event at 0.5 fires at 0.5, 1.5, 2.5 and 3.5, and
// one at 1.0 fires at 1, 2, 3 and 4.
INSTANTIATE_TEST_SUITE_P(Passes, EventPassTest,
                         ::testing::Values(EventCase{"MidClipLooping", true, 1, 0.5f, 2.25f, 2},
                                           EventCase{"AtTheStartIncludingEntry", true, 1, 0.0f, 2.25f, 3},
                                           EventCase{"AtTheEndOfEachPass", true, 1, 1.0f, 2.25f, 2},
                                           EventCase{"DoubleSpeed", true, 2, 0.5f, 2.1f, 4},
                                           EventCase{"DoubleSpeedAtTheEnd", true, 2, 1.0f, 2.1f, 4},
                                           EventCase{"OnceWithoutLooping", false, 1, 0.5f, 2.25f, 1},
                                           EventCase{"OnceWithoutLoopingAtDoubleSpeed", false, 2, 0.9f, 2.1f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTest, AStepOverTheLoopWrapFiresTheEndOfOnePassBeforeTheStartOfTheNext) {
  auto ctrl = std::make_shared<AnimatorController>("Wrap");
  // At speed 3 and 0.1 s frames, the fourth step runs from 0.9 to 1.2.
  ctrl->AddState("S", {.length = 1, .speed = 3}).AddEvent(0.95f, "Late").AddEvent(0.05f, "Early");
  Animator& a = Make(ctrl);
  std::vector<std::string> log;
  a.OnEvent("Early", [&] { log.push_back("Early"); });
  a.OnEvent("Late", [&] { log.push_back("Late"); });
  // These steps end at 0.3, 0.6 and 0.9, so they pass Early at 0.05 but stop short of Late at
  // 0.95.
  Frames(3, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"Early"}));
  // This one step crosses 0.95 and then 1.05. Ordering the events by their time within the clip
  // alone would call Early first.
  Frames(1, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"Early", "Late", "Early"}));
}

TEST_F(AnimTest, EventsOfTheSameTimeFireInTheOrderAddedWithTheirParameters) {
  auto ctrl = std::make_shared<AnimatorController>("Golem");
  // Filled in as a whole event because the short form of AddEvent used for the others takes only a
  // time and a name.
  AnimationEvent aim;
  aim.functionName = "FindTarget";
  aim.time = 0.5f;
  aim.intParameter = 7;
  aim.floatParameter = 0.25f;
  aim.stringParameter = "left";
  ctrl->AddState("Attack", {.length = 1, .loop = false})
      .AddEvent(0.5f, "_createStone")
      .AddEvent(aim)
      .AddEvent(0.2f, "Windup")
      .AddEvent(0.5f, "_throwStone");
  Animator& a = Make(ctrl);
  std::vector<std::string> log;
  int intParam = 0;
  std::string stringParam;
  for (const char* name : {"_createStone", "FindTarget", "Windup", "_throwStone"})
    a.OnEvent(name, [&](const AnimationEvent& e) {
      log.push_back(e.functionName);
      // The other three events run this same body, so without the check a later one would
      // overwrite the values kept from FindTarget.
      if (e.Is("FindTarget")) {
        intParam = e.intParameter;
        stringParam = e.stringParameter;
      }
    });
  Run(1.0f);
  // Windup was added third but comes first because its time is 0.2. The three events at 0.5 keep
  // the order in which they were added, so any sorting by time has to be stable.
  EXPECT_EQ(log, (std::vector<std::string>{"Windup", "_createStone", "FindTarget", "_throwStone"}));
  EXPECT_EQ(intParam, 7);
  EXPECT_EQ(stringParam, "left");
}

// The way a boss's attack component hears its clip: it sits on the same object.
class StoneThrower : public Component, public AnimationEventReceiver {
 public:
  std::vector<std::string> heard;
  void OnAnimationEvent(Animator&, const AnimationEvent& e) override { heard.push_back(e.functionName); }
};

TEST_F(AnimTest, ReceiverComponentsOnTheObjectHearEveryEventAfterTheHandlers) {
  auto ctrl = std::make_shared<AnimatorController>("Rainbow");
  ctrl->AddState("Attack", {.length = 1, .loop = false}).AddEvent(0.3f, "_createStone").AddEvent(0.6f, "_throwStone");
  Animator& a = Make(ctrl);
  auto& thrower = a.gameObject().AddComponent<StoneThrower>();
  auto& quiet = a.gameObject().AddComponent<StoneThrower>();
  // It has the same type and sits on the same object as thrower, so only being disabled can
  // explain why it hears nothing.
  quiet.SetEnabled(false);
  std::vector<std::string> order;
  a.OnEvent("_throwStone", [&] {
    // Looks from inside the handler at what the receiver has heard so far. With handlers first,
    // its last entry is still _createStone. The empty test has to come first, since back() needs
    // an element.
    bool receiverHeardIt = !thrower.heard.empty() && thrower.heard.back() == "_throwStone";
    order.push_back(receiverHeardIt ? "receiver first" : "handler first");
  });
  Run(1.0f);
  EXPECT_EQ(thrower.heard, (std::vector<std::string>{"_createStone", "_throwStone"}));
  EXPECT_TRUE(quiet.heard.empty());
  EXPECT_EQ(order, (std::vector<std::string>{"handler first"}));
}

TEST_F(AnimTest, AnEventNobodyHearsIsReportedOnceByName) {
  auto ctrl = std::make_shared<AnimatorController>("Deaf");
  ctrl->AddState("S", {.length = 0.25f}).AddEvent(0.5f, "Stomp");
  // Starts before the animator exists, so a report made at any point of its life is counted.
  LogCapture capture;
  Make(ctrl, "dino");
  Run(1.0f);  // four passes
  int reports = 0;
  for (const auto& e : capture.Entries())
    if (e.text.find("'Stomp'") != std::string::npos) {
      ++reports;
      EXPECT_NE(e.text.find("'dino'"), std::string::npos) << e.text;
    }
  // The event time is a fraction of the 0.25 s clip, so the event comes due at 0.125, 0.375, 0.625
  // and 0.875 s. Four unheard events may produce only one message.
  EXPECT_EQ(reports, 1);
}

TEST_F(AnimTest, ARemovedHandlerIsNotCalledAgainEvenWhenItRemovesItself) {
  auto ctrl = std::make_shared<AnimatorController>("Once");
  ctrl->AddState("S", {.length = 0.5f}).AddEvent(0.1f, "Step");
  Animator& a = Make(ctrl);
  int selfRemoving = 0, kept = 0;
  // Declared ahead of the handler, which captures it by reference: OnEvent returns the id only
  // after the lambda has been built. A copy taken at that point would still hold 0.
  int id = 0;
  id = a.OnEvent("Step", [&] {
    ++selfRemoving;
    a.RemoveEventHandler(id);
  });
  // Registered right behind the handler that removes itself, so it would be the one skipped if the
  // removal shifted the list during the call. Its count of 3 includes that first pass.
  a.OnEvent("Step", [&] { ++kept; });
  Run(1.2f);  // passes at 0.05, 0.55, 1.05 s
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(kept, 3);
}

TEST_F(AnimTest, AHandlerThatDeactivatesTheObjectEndsTheStepQuietly) {
  auto ctrl = std::make_shared<AnimatorController>("Pooled");
  std::vector<std::string> log;
  ctrl->AddState("Fly", {.length = 1})
      .AddEvent(0.5f, "Land")
      .AddEvent(0.5f, "AfterLand")
      .AddBehaviour<Recorder>([&log](Recorder& r) {
        r.label = "Fly";
        r.log = &log;
      });
  Animator& a = Make(ctrl);
  int after = 0;
  // Resets the machine from inside its own step, while AfterLand, which has the same time, is
  // still waiting to be called.
  a.OnEvent("Land", [&] { a.gameObject().SetActive(false); });  // back to its pool
  a.OnEvent("AfterLand", [&] { ++after; });
  Run(0.6f);
  EXPECT_EQ(after, 0);
  // Deactivating the object drops the current state, so the info no longer refers to one.
  EXPECT_FALSE(a.GetCurrentStateInfo().valid());
  // Taken from the pool again: a fresh start in the default state.
  log.clear();
  a.gameObject().SetActive(true);
  Frames(1);
  // The full list shows that Fly is entered anew. A machine that resumed would log the update
  // without the enter.
  EXPECT_EQ(log, (std::vector<std::string>{"Fly.Enter", "Fly.Update"}));
  // One frame into a state of length 1. Time kept from before the reset would be at least 0.5.
  EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, kFrame, 1e-5);
}

}  // namespace
}  // namespace eng::anim_test
