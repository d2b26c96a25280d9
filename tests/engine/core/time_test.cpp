// Time, timed routines and tweens: what is frozen at time scale 0 and what
// keeps running on real time.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Advances an engine with made-up frame times and checks how fixed steps, routines and tweens
// respond to the time scale. The fixture owns the engine and one object whose component counts
// fixed steps. A typical test starts routines or tweens, runs whole frames of 1/60 s, sets the
// time scale to 0, runs more frames and compares what stood still with what went on. The tests at
// the end check easing curves, random ranges and number formatting without running a frame.
constexpr float kFrame = 1 / 60.0f;

class Owner : public Component {
 public:
  int fixedSteps = 0;
  void FixedUpdate() override { ++fixedSteps; }
};

class TimeTest : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
  Engine engine;
  // Declared after the engine because members are initialised in declaration order and this one is
  // created by it.
  Owner& owner = engine.CreateObject("owner").AddComponent<Owner>();
};

// Loops forever, so it ends only when it is stopped or its object is deactivated. The counter and
// the wait are held by reference across suspensions and must outlive its last resumption.
Routine Count(int& counter, const WaitForSeconds& wait) {
  for (;;) {
    co_await wait;
    ++counter;
  }
}

// Asks for its wait anew on each pass, unlike Count, which awaits the same wait object again and
// again.
Routine CountRealtime(int& counter, float seconds) {
  for (;;) {
    co_await Wait::Realtime(seconds);
    ++counter;
  }
}

TEST_F(TimeTest, FixedStepsComeFromTheAccumulatorAndStopAtTimeScaleZero) {
  Run(60);  // one second of 1/60 frames: fifty steps of 0.02
  EXPECT_EQ(owner.fixedSteps, 50);
  Time::SetTimeScale(0);
  Run(60);
  EXPECT_EQ(owner.fixedSteps, 50);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), kFrame);
}

// The 5 s frame counts as 0.1 s, which holds 0.1 / 0.02 = 5 fixed steps; unclamped it would have
// run 250.
TEST_F(TimeTest, RealFrameTimeIsClampedToATenth) {
  engine.Frame(5.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(owner.fixedSteps, 5);
}

TEST_F(TimeTest, GameTimeWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsRun) {
  int game = 0, real = 0;
  owner.StartCoroutine(Count(game, Wait::Seconds(0.5f)));
  owner.StartCoroutine(CountRealtime(real, 0.5f));
  // Two waits of 0.5 s take 60 frames; the extra frame keeps rounding in the sum of 1/60 s from
  // leaving the second wait just short.
  Run(61);
  EXPECT_EQ(game, 2);
  EXPECT_EQ(real, 2);
  Time::SetTimeScale(0);
  Run(60);
  EXPECT_EQ(game, 2);
  EXPECT_EQ(real, 4);
}

TEST_F(TimeTest, RoutinesStopWhenTheirObjectIsDeactivatedOrByHandle) {
  int a = 0, b = 0;
  owner.StartCoroutine(Count(a, Wait::Seconds(0.1f)));
  RoutineHandle hb = owner.StartCoroutine(Count(b, Wait::Seconds(0.1f)));
  // 7 frames are about 0.117 s, past the first 0.1 s wait and short of the second.
  Run(7);
  EXPECT_EQ(a, 1);
  owner.StopCoroutine(hb);
  EXPECT_FALSE(engine.routines().IsRunning(hb));
  // Off and on again with no frame between: the routine must stop at the deactivation itself, and
  // reactivating must not bring it back.
  owner.gameObject().SetActive(false);
  owner.gameObject().SetActive(true);
  Run(30);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

TEST_F(TimeTest, ARoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  struct SelfOff : Component {
    int after = 0;
    Routine Run() {
      co_await Wait::NextFrame();
      gameObject().SetActive(false);
      ++after;  // still runs to the next wait, as in the engine the game was written for
      co_await Wait::NextFrame();
      ++after;
    }
  };
  // The deactivation comes from inside the running routine, whose coroutine frame must therefore
  // last until it next suspends. One increment follows it and the second is never reached.
  auto& c = engine.CreateObject("s").AddComponent<SelfOff>();
  c.StartCoroutine(c.Run());
  Run(5);
  EXPECT_EQ(c.after, 1);
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

TEST_F(TimeTest, StartingARoutineOnAnInactiveObjectIsRefusedWithAWarning) {
  LogCapture log;
  int n = 0;
  owner.gameObject().SetActive(false);
  EXPECT_FALSE(owner.StartCoroutine(Count(n, Wait::Seconds(0.1f))));
  EXPECT_TRUE(log.Contains("is inactive"));
}

// 0.501 falls on the 0.50 entry while 0.51 gets its own. The shared object holds the rounded time,
// so a wait of 1.234 s really lasts 1.23 s.
TEST_F(TimeTest, GameSecondWaitsShareOneObjectPerDurationToTwoDecimals) {
  EXPECT_EQ(&Wait::Seconds(0.5f), &Wait::Seconds(0.501f));
  EXPECT_NE(&Wait::Seconds(0.5f), &Wait::Seconds(0.51f));
  EXPECT_FLOAT_EQ(Wait::Seconds(1.234f).seconds, 1.23f);
}

TEST_F(TimeTest, WaitsForEndOfFrameConditionAndOtherRoutines) {
  struct Seq : Component {
    std::vector<int> steps;
    bool go = false;
    Routine Child() {
      co_await Wait::Seconds(0.1f);
      steps.push_back(2);
    }
    Routine Main() {
      co_await Wait::EndOfFrame();
      steps.push_back(1);
      // Main resumes only after Child has finished, which puts 2 before 3 although Child itself
      // waits 0.1 s, about 6 frames.
      co_await Wait::For(StartCoroutine(Child()));
      steps.push_back(3);
      co_await Wait::Until([this] { return go; });
      steps.push_back(4);
    }
  };
  auto& s = engine.CreateObject("seq").AddComponent<Seq>();
  s.StartCoroutine(s.Main());
  Run(1);
  EXPECT_EQ(s.steps, (std::vector<int>{1}));
  Run(10);
  EXPECT_EQ(s.steps, (std::vector<int>{1, 2, 3}));
  s.go = true;
  Run(1);
  EXPECT_EQ(s.steps, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TimeTest, GameTimeTweensFreezeAtTimeScaleZeroAndRealTimeTweensComplete) {
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b");
  bool aDone = false, bDone = false;
  Tweens::Move(a.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { aDone = true; });
  // SetUpdate(true) puts this tween on real time. It gets 30 + 40 frames, about 1.17 s, and so
  // finishes its 1 s, while the other stays at its halfway 5.
  Tweens::Move(b.transform(), {10, 0, 0}, 1.0f).SetUpdate(true).OnComplete([&] { bDone = true; });
  Run(30);
  EXPECT_NEAR(a.transform().position().x, 5, 0.01);
  Time::SetTimeScale(0);
  Run(40);
  EXPECT_NEAR(a.transform().position().x, 5, 0.01);
  EXPECT_FALSE(aDone);
  EXPECT_TRUE(bDone);
  EXPECT_FLOAT_EQ(b.transform().position().x, 10);
}

TEST_F(TimeTest, TweensOfATargetCanBeKilledRestartedAndRewound) {
  GameObject& a = engine.CreateObject("a");
  Tweens::MoveAxis(a.transform(), Axis::Y, 2, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Run(90);  // 1.5 s: half way back down
  EXPECT_NEAR(a.transform().position().y, 1, 0.02);
  EXPECT_EQ(Tweens::Rewind(&a.transform()), 1);
  EXPECT_FLOAT_EQ(a.transform().position().y, 0);
  Run(30);
  EXPECT_FLOAT_EQ(a.transform().position().y, 0) << "a rewound tween is paused";
  Tweens::Restart(&a.transform());
  Run(30);
  EXPECT_NEAR(a.transform().position().y, 1, 0.02);
  bool called = false;
  Tweens::Scale(a.transform(), {2, 2, 2}, 1).OnComplete([&] { called = true; });
  // Killing with completion reaches both tweens on the transform, the endless yoyo and the new
  // scale, and the scale jumps to its end value and calls back.
  EXPECT_EQ(Tweens::Kill(&a.transform(), true), 2);
  EXPECT_TRUE(called);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 2);
  EXPECT_EQ(engine.tweens().ActiveCount(&a.transform()), 0);
}

TEST_F(TimeTest, EasingCurvesStartAtZeroAndEndAtOne) {
  // Relies on the enum running without gaps up to InOutBounce; a curve added after that one would
  // not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0), 0);
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1), 1);
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
  // The curve is sqrt(1 - (t - 1)^2), so at 0.5 it gives sqrt(0.75).
  EXPECT_NEAR(Evaluate(Ease::OutCirc, 0.5f), 0.8660254f, 1e-5);
}

TEST(RandomTest, RangesFollowTheInclusiveFloatExclusiveIntRule) {
  Rng rng(7);
  bool sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    int v = rng.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = rng.Range(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 4.0f);
    sawTop = sawTop || v == 2;
  }
  EXPECT_TRUE(sawTop);
  // An empty int range returns its bound.
  EXPECT_EQ(rng.Range(5, 5), 5);
  Rng a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
  Vec3 d = rng.HorizontalDirection();
  EXPECT_FLOAT_EQ(d.y, 0);
  EXPECT_NEAR(Magnitude(d), 1, 1e-5);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {
TEST(StringsTest, NumbersPrintShortestAndFixed) {
  // 15.8f must print from its float value; widened to double first, it would show digits such as
  // 15.800000190734863.
  EXPECT_EQ(Cat("a", 15.8f, " ", 0.5, " ", 7, " ", true), "a15.8 0.5 7 true");
  EXPECT_EQ(FixedText(12.3456, 3), "12.346");
  EXPECT_EQ(Cat(10.0f, " ", -250.0, " ", 1e20), "10 -250 1e+20");
  EXPECT_EQ(FixedText(0.0, 3), "0.000");
}
}  // namespace
}  // namespace eng
