// The simulated ad network: one answer per request, on the main thread, a
// frame after the overlay closes; its configuration from the data file and
// the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/widgets.h"
#include "game/content/DataFile.h"
#include "game/services/SimulatedAdNetwork.h"

namespace game {
namespace {

// On the simulated clock time moves with the frames, so 60 frames of 1/60 are one second however
// fast the test runs.
eng::Engine::Config Clocked() {
  eng::Engine::Config c;
  c.simulatedClock = true;
  return c;
}

class AdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Platform::SetReachable(true);
    // A full fill rate leaves nothing to chance, and one second keeps the countdown to about 60
    // frames. Tests that need other values change them before asking.
    net.config = {.fillRate = 1, .seconds = 1};
  }
  // Reachability is a static setting of the platform and outlives the fixture, so a test that cuts
  // the network must not pass that on to the next.
  void TearDown() override { eng::Platform::SetReachable(true); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  // A real tap on the overlay's close button (down and up over two frames).
  void TapClose() {
    // Going through the screen position exercises the pointer path as a player would, unlike the
    // tests that call Close or Click directly.
    eng::Vec2 at = ui.ScreenCenter(*net.closeButton()->gameObject().GetComponent<eng::RectTransform>());
    engine.input().PointerDown(at);
    Frames(1);
    engine.input().PointerUp(at);
    Frames(1);
  }
  // Holds what was true at the moment of the answer. Read after the frames had run, the overlay's
  // state would say nothing about the order of the two events.
  struct Answer {
    ShowResult result;
    int64_t frame;
    bool overlayShown;
  };
  // Asks for an ad whose answers are collected in `answers`.
  void Ask(std::vector<Answer>& answers) {
    // The callback keeps a reference to the vector, which therefore has to outlive the request.
    net.ShowRewardedVideo("Test", [this, &answers](ShowResult r) {
      answers.push_back({r, eng::Time::frameCount(), net.overlay()->activeSelf()});
    });
  }

  // The order of these members matters: C++ builds them as declared, and the interface and the
  // network both need the engine to exist first.
  eng::Engine engine{Clocked()};
  eng::UiSystem ui{engine};
  SimulatedAdNetwork& net = SimulatedAdNetwork::Ensure();
};

// Where onScreen is false the request is refused outright, and watchToTheEnd has no effect.
struct OutcomeCase {
  const char* name;
  bool reachable;
  float fill;
  bool watchToTheEnd;
  ShowResult expected;
  bool onScreen;
};

class AdOutcomeTest : public AdNetworkTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdOutcomeTest, EachRequestGetsExactlyTheOneAnswerItsCaseCallsFor) {
  const OutcomeCase& c = GetParam();
  eng::Platform::SetReachable(c.reachable);
  net.config.fillRate = c.fill;
  std::vector<Answer> answers;
  Ask(answers);
  if (!c.onScreen) {
    ASSERT_EQ(answers.size(), 1u) << "nothing to show is answered before the request returns";
    EXPECT_EQ(answers[0].result, c.expected);
    EXPECT_EQ(engine.Find("AdOverlay"), nullptr);
  } else {
    ASSERT_NE(engine.Find("AdOverlay"), nullptr);
    // 70 frames are about 1.17 seconds, a little past the end of the countdown. Without them the
    // same tap on the close button counts as a skip.
    if (c.watchToTheEnd) Frames(70);  // the one-second countdown runs out
    TapClose();
    Frames(3);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, c.expected);
    EXPECT_FALSE(answers[0].overlayShown) << "the overlay is gone before the answer";
  }
  // Two more seconds give a stray second answer, from the countdown or the close, time to show up.
  Frames(120);
  EXPECT_EQ(answers.size(), 1u) << "never a second answer";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdOutcomeTest,
    ::testing::Values(OutcomeCase{"WatchedToTheEnd", true, 1, true, ShowResult::Finished, true},
                      OutcomeCase{"ClosedEarly", true, 1, false, ShowResult::Skipped, true},
                      OutcomeCase{"NoFill", true, 0, true, ShowResult::Failed, false},
                      OutcomeCase{"NoNetwork", false, 1, true, ShowResult::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworkTest, TheAnswerComesAtLeastOneFrameAfterTheOverlayCloses) {
  std::vector<Answer> answers;
  Ask(answers);
  Frames(2);
  int64_t closedAt = eng::Time::frameCount();
  // Closed two frames into a 60-frame countdown, so the answer has to be Skipped.
  net.Close();
  EXPECT_FALSE(net.overlay()->activeSelf());
  EXPECT_TRUE(answers.empty()) << "not within the close itself";
  Frames(1);
  ASSERT_EQ(answers.size(), 1u);
  // Callers may rely on the answer never arriving inside Close, where the overlay is still being
  // taken down.
  EXPECT_GT(answers[0].frame, closedAt);
  EXPECT_EQ(answers[0].result, ShowResult::Skipped);
}

TEST_F(AdNetworkTest, TheCountdownRunsOnRealTimeWhileTheGameIsFrozen) {
  // With a time scale of 0 scaled time stands still, so a countdown based on it would never end
  // and the ad could not be finished.
  eng::Time::SetTimeScale(0);
  net.config.seconds = 1;
  std::vector<Answer> answers;
  Ask(answers);
  Frames(30);
  EXPECT_NEAR(net.SecondsLeft(), 0.5f, 0.05f);
  // 61 frames in all, one more than the 60 of the countdown, which leaves room for rounding.
  Frames(31);
  EXPECT_EQ(net.SecondsLeft(), 0);
  auto* countdown = net.overlay()->transform().Find("AdCountdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->gameObject().GetComponent<eng::Text>()->text, "Reward earned!");
  TapClose();
  Frames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].result, ShowResult::Finished);
}

TEST_F(AdNetworkTest, TheBotFindsTheOverlayAndItsCloseButtonByName) {
  EXPECT_EQ(engine.Find("AdOverlay"), nullptr) << "only while an ad is on screen";
  std::vector<Answer> answers;
  Ask(answers);
  eng::GameObject* overlay = engine.Find("AdOverlay");
  ASSERT_NE(overlay, nullptr);
  eng::Transform* close = overlay->transform().Find("AdClose");
  ASSERT_NE(close, nullptr);
  ASSERT_NE(close->gameObject().GetComponent<eng::Button>(), nullptr);
  // Presses the button without a pointer. The ad has hardly begun, so the test asks only that one
  // answer comes, not which.
  close->gameObject().GetComponent<eng::Button>()->Click();
  Frames(1);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdNetworkTest, ARequestWhileAnAdIsOnScreenFailsAtOnceAndTheFirstStillAnswers) {
  eng::LogCapture log;
  std::vector<Answer> first, second;
  Ask(first);
  Ask(second);
  // No frame has run, so the refusal is given within the request itself, unlike the answer to an
  // ad that was shown.
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].result, ShowResult::Failed);
  EXPECT_TRUE(log.Contains("while another ad is on screen"));
  // The refused request must not have replaced the callback of the first, which is still owed its
  // answer.
  net.Close();
  Frames(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].result, ShowResult::Skipped);
}

TEST_F(AdNetworkTest, AnAnswerMayAskForTheNextAdRightAway) {
  int answers = 0;
  // The second request is made from inside the first answer. The network has to count itself free
  // before it calls back, or this request would be refused like one made over a running ad.
  net.ShowRewardedVideo("First", [&](ShowResult) {
    ++answers;
    net.ShowRewardedVideo("Second", [&](ShowResult) { ++answers; });
  });
  net.Close();
  Frames(1);
  EXPECT_TRUE(net.IsShowing()) << "the second ad is on screen";
  EXPECT_EQ(net.lastPlacement, "Second");
  net.Close();
  Frames(1);
  EXPECT_EQ(answers, 2);
}

TEST_F(AdNetworkTest, AnAnswerOwedToAnUnloadedSceneIsDroppedWithIt) {
  engine.RegisterScene(3, "Elsewhere", [](eng::Engine& e) { e.CreateObject("Ground"); });
  eng::LogCapture log;
  std::vector<Answer> answers;
  Ask(answers);
  // Loading a scene unloads the panel that asked. Calling it back afterwards would reach objects
  // that no longer exist, so the answer is dropped and logged.
  engine.LoadScene(3);
  Frames(3);
  EXPECT_TRUE(answers.empty()) << "the panel that asked is gone";
  // Dropping the answer must also free the network, or later requests would be turned away.
  EXPECT_FALSE(net.IsBusy());
  EXPECT_EQ(engine.Find("AdOverlay"), nullptr);
  EXPECT_TRUE(log.Contains("dropped"));
  ASSERT_EQ(SimulatedAdNetwork::Get(), &net) << "the network itself survives scene loads";
  Ask(answers);
  EXPECT_TRUE(net.IsShowing()) << "and shows the next scene's ads";
}

TEST_F(AdNetworkTest, AFractionalFillRateRepeatsWithTheRunsSeed) {
  auto shownOutOf200 = [](uint64_t seed) {
    eng::Engine::Config c = Clocked();
    c.seed = seed;
    // Each run has an engine of its own, and Ensure gives the network that belongs to it, so the
    // count and the random draws start afresh.
    eng::Engine e(c);
    SimulatedAdNetwork& n = SimulatedAdNetwork::Ensure();
    n.config = {.fillRate = 0.5f, .seconds = 0};
    for (int i = 0; i < 200; ++i) {
      n.ShowRewardedVideo("Fill", nullptr);
      // Closing and running a frame settles each request before the next one. Otherwise the next
      // would be refused for being busy and the count would fall short.
      n.Close();
      e.Frame(1.0f / 60);
    }
    return n.shown;
  };
  int a = shownOutOf200(7);
  // At one half, 200 requests show about 100 ads with a spread of about 7, so these bounds lie
  // more than five spreads away on either side.
  EXPECT_GT(a, 60);
  EXPECT_LT(a, 140);
  EXPECT_EQ(a, shownOutOf200(7));
}

// --- configuration ------------------------------------------------------------------------

struct DataCase {
  const char* text;
  float fill;
  float seconds;
};

TEST(AdConfigTest, TheDataFileSetsTheFillRateAndLengthAndAbsentFieldsKeepTheDefaults) {
  // An absent field keeps its default of 1 or 5, but a written 0 has to stay 0 and not be taken
  // for absent.
  const DataCase cases[] = {
      {"{}", 1, 5},
      {R"({"fillRate": 0.25})", 0.25f, 5},
      {R"({"fillRate": 0, "seconds": 0})", 0, 0},
      {R"({"seconds": 12.5})", 1, 12.5f},
  };
  for (const DataCase& c : cases) {
    AdConfig config = AdConfig::FromData(DataFile::FromText("ads.json", c.text).Root());
    EXPECT_FLOAT_EQ(config.fillRate, c.fill) << c.text;
    EXPECT_FLOAT_EQ(config.seconds, c.seconds) << c.text;
  }
}

TEST(AdConfigTest, ABadDataFileNamesTheFileTheFieldAndTheReason) {
  struct BadCase {
    const char* text;
    const char* field;
    const char* reason;
  };
  // The first two rows lie just outside either end of the range 0 to 1, the third has the wrong
  // type, and the last has no object at the top, which is reported under the name (root).
  const BadCase cases[] = {
      {R"({"fillRate": 2})", "fillRate", "at most 1"},
      {R"({"fillRate": -0.5})", "fillRate", "at least 0"},
      {R"({"seconds": "long"})", "seconds", "number"},
      {R"([1, 2])", "(root)", "object"},
  };
  for (const BadCase& c : cases) {
    try {
      AdConfig::FromData(DataFile::FromText("ads.json", c.text).Root());
      // Reached only if nothing was thrown, which would mean that a bad file had been accepted.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const DataError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("ads.json"), std::string::npos) << m;
      EXPECT_NE(m.find(c.field), std::string::npos) << m;
      EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    }
  }
}

TEST(AdConfigTest, TheShippedDataFileReadsWithoutError) {
  // Only the ranges are checked, so the values in the file can be tuned without touching this
  // test.
  AdConfig c = AdConfig::FromData(DataFile("ads.json").Root());
  EXPECT_GE(c.fillRate, 0);
  EXPECT_LE(c.fillRate, 1);
  EXPECT_GE(c.seconds, 0);
}

TEST(AdConfigTest, OverridesWinOverTheFileAndBadOnesAreReportedAndIgnored) {
  struct OverrideCase {
    const char* fill;
    const char* seconds;
    float expectFill;
    float expectSeconds;
    const char* logged;  // null: nothing logged
  };
  // A null pointer stands for a variable that is not set and is passed over in silence. A value is
  // taken whole or not at all: "3s" is not read as 3, and 1.5 is not cut down to 1.
  const OverrideCase cases[] = {
      {"0.5", "2", 0.5f, 2, nullptr},
      {nullptr, nullptr, 1, 5, nullptr},
      {"0", nullptr, 0, 5, nullptr},
      {"abc", nullptr, 1, 5, "HORDEFIELD_AD_FILL"},
      {"1.5", nullptr, 1, 5, "HORDEFIELD_AD_FILL"},
      {"", nullptr, 1, 5, "HORDEFIELD_AD_FILL"},
      {nullptr, "-1", 1, 5, "HORDEFIELD_AD_SECONDS"},
      {nullptr, "3s", 1, 5, "HORDEFIELD_AD_SECONDS"},
  };
  for (const OverrideCase& c : cases) {
    // A fresh capture for each case, so that a message from an earlier one cannot satisfy or spoil
    // the check.
    eng::LogCapture log;
    AdConfig config;
    config.ApplyOverrides(c.fill, c.seconds);
    EXPECT_FLOAT_EQ(config.fillRate, c.expectFill);
    EXPECT_FLOAT_EQ(config.seconds, c.expectSeconds);
    if (c.logged)
      EXPECT_TRUE(log.Contains(c.logged)) << (c.fill ? c.fill : "") << " " << (c.seconds ? c.seconds : "");
    else
      EXPECT_TRUE(log.Entries().empty());
  }
}

TEST(AdConfigTest, TheEnvironmentVariablesOverrideTheConfiguration) {
  // The last argument lets the test's value replace one already present in the environment.
  setenv("HORDEFIELD_AD_FILL", "0.2", 1);
  setenv("HORDEFIELD_AD_SECONDS", "1.5", 1);
  AdConfig c = AdConfig::Load();
  // The variables belong to the whole process, so they are removed as soon as the configuration is
  // read and later tests do not see them.
  unsetenv("HORDEFIELD_AD_FILL");
  unsetenv("HORDEFIELD_AD_SECONDS");
  EXPECT_FLOAT_EQ(c.fillRate, 0.2f);
  EXPECT_FLOAT_EQ(c.seconds, 1.5f);
}

}  // namespace
}  // namespace game
