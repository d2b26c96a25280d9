// The rewarded-ads client and the app-open service over the simulated
// network, driven by the test: one answer per request and when it comes,
// the fallback, the retry delays, the routine queue, the revenue reports,
// answers owed to a scene being left, and the app-open ad on the player's
// return (not after a rewarded video, never older than 4 hours).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/widgets.h"
#include "game/content/DataFile.h"
#include "game/services/Analytics.h"
#include "game/services/AppOpenAdService.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/SimulatedAdNetwork.h"

namespace game {
namespace {

using eng::Platform::ApplicationState;

// The tests count on game time moving by the length of each frame they run, and the age cases move
// the wall clock by hand.
eng::Engine::Config Clocked() {
  eng::Engine::Config c;
  c.simulatedClock = true;
  return c;
}

// The name is copied into a string because the listener receives a string_view, which need not
// outlive the call.
struct Reported {
  std::string name;
  std::vector<AnalyticsParam> params;
};

// The engine is built first and the services are then looked up in it, so every test has a fresh
// engine. A test changes net.config or the unit identifiers first, then calls StartAds, then asks
// for ads and runs frames until the answer arrives.
class AdsClientTest : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so the services already exist but have not
  // had a frame yet. That is why the configuration written here is in place before the first load.
  AdsClientTest() {
    eng::Platform::SetReachable(true);
    eng::Platform::SetApplicationState(ApplicationState::Foreground);
    // With no start-up time and no load time, the three frames of StartAds are enough to have the
    // ads loaded.
    net.config.initSeconds = 0;
    // A fill rate of 1 makes every load succeed, and one second of video is 60 frames, well inside
    // the 120 frames the tests wait for its end. The revenue 0.25 is exact in a float, so it can
    // later be compared as a double without rounding.
    net.config.rewarded = {.fillRate = 1, .seconds = 1, .loadSeconds = 0, .revenue = 0.25f, .network = "VideoNet"};
    net.config.rewardedInterstitial = {.fillRate = 1, .seconds = 1, .loadSeconds = 0, .network = "InterNet"};
    net.config.appOpen = {.fillRate = 1, .seconds = 1, .loadSeconds = 0};
    listener_ = Analytics::AddListener([this](std::string_view name, const std::vector<AnalyticsParam>& params) {
      reported.push_back({std::string(name), params});
    });
  }
  // This body runs before the members are destroyed. The listener writes to `reported`, which goes
  // before the engine does, so it has to be removed here. The platform state is static and is put
  // back for the next test in the process.
  ~AdsClientTest() override {
    Analytics::RemoveListener(listener_);
    // One test installs a network that lives on its own stack and is gone by now, so the SDK must
    // let go of its pointers before the engine is destroyed.
    AdsSdk::Install(nullptr, nullptr);
    eng::Platform::SetReachable(true);
    eng::Platform::SetApplicationState(ApplicationState::Foreground);
  }

  // The client and the app-open service start on their first frame.
  void StartAds(std::string interstitialId = "") {
    // The identifiers have to be set before the first frame, because the client makes its ad units
    // when it starts.
    client.rewardedInterstitialAdUnitId = std::move(interstitialId);
    client.platformName = "sim";
    Frames(3);
  }
  void Frames(int n) {
    // Sixty frames make one second at time scale 1; the frame counts in the tests are derived from
    // this.
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  // The condition is checked before each frame, so nothing runs when it already holds, and once
  // more after the last one. The result is false when maxFrames passed without it, which keeps a
  // broken case from hanging.
  template <class Pred>
  bool RunUntil(Pred done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine.Frame(1.0f / 60);
    return done();
  }
  // A real tap on the overlay's close button (down and up over two frames).
  void TapClose() {
    // The tap goes to the button's place on the screen, so it passes through the input and UI code
    // as a player's would. The overlay must be showing a close button when this is called.
    eng::Vec2 at = ui.ScreenCenter(*net.closeButton()->gameObject().GetComponent<eng::RectTransform>());
    engine.input().PointerDown(at);
    Frames(1);
    engine.input().PointerUp(at);
    Frames(1);
  }
  // Gives an empty string when the card or its label is missing. It does not look at whether the
  // overlay is active, so a caller that may have nothing on screen asks IsShowing first.
  std::string OverlayKind() {
    eng::Transform* t = net.overlay()->transform().Find("AdCard");
    t = t ? t->Find("AdKind") : nullptr;
    return t ? t->gameObject().GetComponent<eng::Text>()->text : "";
  }
  // Each comparison adds 0 or 1. An empty name matches no real event, which lets a case without an
  // event expect a count of 0.
  int Reports(std::string_view name) const {
    int n = 0;
    for (const Reported& r : reported) n += r.name == name;
    return n;
  }
  // No frame runs between the two changes. The app-open tests check the screen straight after this
  // call, so the service has to react inside the state change itself.
  void Return() {
    eng::Platform::SetApplicationState(ApplicationState::Background);
    eng::Platform::SetApplicationState(ApplicationState::Foreground);
  }

  // One call of the result callback, with the frame and the overlay's state sampled at that
  // moment, since both may have changed by the time the test looks.
  struct Answer {
    ShowResult result;
    int64_t frame;
    bool overlayShown;
  };
  // Asks for a rewarded video whose answers are collected in `answers`.
  void Ask(std::vector<Answer>& answers, const std::string& placement = "Revive") {
    // The vector is held by reference, so it must outlive every frame that can still deliver the
    // answer.
    client.ShowRewardedVideo(placement, [this, &answers](ShowResult r) {
      answers.push_back({r, eng::Time::frameCount(), net.IsShowing()});
    });
  }

  // Declared before the UI and the services because their initializers need a running engine;
  // members are destroyed in reverse, so the UI goes before it.
  eng::Engine engine{Clocked()};
  eng::UiSystem ui{engine};
  // These three are references to objects the fixture does not own.
  SimulatedAdNetwork& net = SimulatedAdNetwork::Ensure();
  MediatedAdsClient& client = MediatedAdsClient::Instance();
  AppOpenAdService& appOpen = AppOpenAdService::Instance();
  std::vector<Reported> reported;

 private:
  int listener_ = 0;
};

// --- one answer per request -------------------------------------------------------------------

struct ShowCase {
  const char* name;
  float videoFill;           // 0: no video is ever loaded
  const char* interstitial;  // the rewarded-interstitial unit ("" : none configured)
  float displayFailRate;
  float earlyCloseRate;  // the viewer closes halfway by themselves
  enum class Viewer { None, WatchesToTheEnd, ClosesAtOnce } viewer;
  ShowResult expected;
  // True when there is neither a video nor a fallback: the failure is then reported before
  // ShowRewardedVideo returns, and no overlay or event is expected.
  bool answeredInTheCall;
  const char* kind;           // what the overlay said it played ("" : nothing on screen)
  const char* monetizeEvent;  // reported when the ad started ("" : none)
};
// GoogleTest finds this by argument type and prints the case name in failures instead of the raw
// bytes of the struct.
inline void PrintTo(const ShowCase& c, std::ostream* os) {
  *os << c.name;
}

class AdsShowTest : public AdsClientTest, public ::testing::WithParamInterface<ShowCase> {};

// Runs one row of the table: set the rates, ask once, act as the viewer, then compare the answer,
// the overlay and the report. The long run of frames at the end is there to catch a second answer.
TEST_P(AdsShowTest, EachRequestGetsExactlyTheOneAnswerItsCaseCallsFor) {
  const ShowCase& c = GetParam();
  // Written before StartAds, since the first load happens there and would otherwise succeed.
  net.config.rewarded.fillRate = c.videoFill;
  // Both formats get the same rates, so a row means the same whichever of them ends up playing.
  net.config.rewarded.displayFailRate = net.config.rewardedInterstitial.displayFailRate = c.displayFailRate;
  net.config.rewarded.earlyCloseRate = net.config.rewardedInterstitial.earlyCloseRate = c.earlyCloseRate;
  StartAds(c.interstitial);
  std::vector<Answer> answers;
  Ask(answers, "X3Coin");
  if (c.answeredInTheCall) {
    ASSERT_EQ(answers.size(), 1u) << "nothing to show is answered before the request returns";
    EXPECT_EQ(answers[0].result, c.expected);
  } else {
    EXPECT_TRUE(answers.empty()) << "never within the call when something was shown";
    // An ad that fails to display leaves the overlay hidden, yet its answer still comes later and
    // not within the call. For that row the kind is empty although answeredInTheCall is false.
    std::string kind = net.IsShowing() ? OverlayKind() : "";
    EXPECT_EQ(kind, c.kind);
    if (c.viewer == ShowCase::Viewer::WatchesToTheEnd) {
      // The wait allows two seconds for an ad of one second.
      ASSERT_TRUE(RunUntil([&] { return net.SecondsLeft() == 0; }, 120));
      Frames(2);  // the reward callback comes from the network's next frame
      TapClose();
    } else if (c.viewer == ShowCase::Viewer::ClosesAtOnce) {
      TapClose();
    }
    // With Viewer::None nobody taps: the answer comes from the display failure, or from the
    // simulated viewer closing at about half a second.
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 120));
    EXPECT_EQ(answers[0].result, c.expected);
    EXPECT_FALSE(answers[0].overlayShown) << "the overlay is gone before the answer";
  }
  // The row that fails to display still expects its event, so the report belongs to the attempt to
  // show and not to a successful display.
  EXPECT_EQ(Reports(c.monetizeEvent), *c.monetizeEvent ? 1 : 0);
  // Three more seconds, longer than the whole ad, give a late callback time to show up.
  Frames(180);
  EXPECT_EQ(answers.size(), 1u) << "never a second answer";
}

using V = ShowCase::Viewer;
// The interstitial plays when the video fill is 0 and an identifier is given; with fill 0 and no
// identifier nothing can play. The row names become part of the test names, so they may hold only
// letters and digits and must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsShowTest,
    ::testing::Values(
        ShowCase{"WatchedToTheEnd", 1, "", 0, 0, V::WatchesToTheEnd, ShowResult::Finished, false, "Rewarded video",
                 "monetize_show_video_reward"},
        ShowCase{"ClosedEarly", 1, "", 0, 0, V::ClosesAtOnce, ShowResult::Skipped, false, "Rewarded video",
                 "monetize_show_video_reward"},
        ShowCase{"TheViewerClosesHalfway", 1, "", 0, 1, V::None, ShowResult::Skipped, false, "Rewarded video",
                 "monetize_show_video_reward"},
        ShowCase{"FailsToDisplay", 1, "", 1, 0, V::None, ShowResult::Failed, false, "", "monetize_show_video_reward"},
        ShowCase{"NoVideoAndNoFallback", 0, "", 0, 0, V::None, ShowResult::Failed, true, "", ""},
        ShowCase{"NoVideoSoTheInterstitialPlays", 0, "inter-1", 0, 0, V::WatchesToTheEnd, ShowResult::Finished, false,
                 "Rewarded interstitial", "monetize_show_interstitial_reward"},
        ShowCase{"TheInterstitialClosedEarly", 0, "inter-1", 0, 0, V::ClosesAtOnce, ShowResult::Skipped, false,
                 "Rewarded interstitial", "monetize_show_interstitial_reward"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the delay in frames. If the close happens at frame count 5, the client hears of it on 6 and
// the caller gets the answer on 7.
TEST_F(AdsClientTest, TheAnswerComesAFrameAfterTheClientHearsOfTheClose) {
  StartAds();
  std::vector<Answer> answers;
  Ask(answers);
  Frames(2);
  // Closing through the network skips the tap, which would use up two frames and blur the count.
  net.Close();
  EXPECT_FALSE(net.overlay()->activeSelf());
  int64_t closedAt = eng::Time::frameCount();
  Frames(1);
  EXPECT_TRUE(answers.empty()) << "the close reaches the client on the network's next frame";
  Frames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].frame, closedAt + 2);
  // Only a few frames of the 60 had played, so no reward was earned.
  EXPECT_EQ(answers[0].result, ShowResult::Skipped);
}

TEST_F(AdsClientTest, TheOverlayShowsThePlayerNoInternalPlacementName) {
  StartAds();
  std::vector<Answer> answers;
  Ask(answers);
  Frames(2);
  ASSERT_TRUE(net.overlay()->activeSelf());
  std::vector<eng::Text*> texts;
  net.overlay()->GetComponentsInChildren(texts);
  // Without this check the loop below would pass on an overlay that has no text at all.
  ASSERT_FALSE(texts.empty());
  for (const eng::Text* t : texts) EXPECT_EQ(t->text.find("Revive"), std::string::npos) << t->text;
  net.Close();
  // Two frames deliver the answer while `answers` still exists.
  Frames(2);
}

// Both reports are looked up right after the request with no frame in between, so they must be
// made inside the call, the monetize event first.
TEST_F(AdsClientTest, AShowIsReportedWithItsPlacementAndTheChapter) {
  MediatedAdsClient::curChapter = 5;
  StartAds();
  std::vector<Answer> answers;
  Ask(answers, "Revive");
  // Guards the index below, which would wrap around with fewer than two reports.
  ASSERT_GE(reported.size(), 2u);
  const Reported& show = reported[reported.size() - 2];
  EXPECT_EQ(show.name, "monetize_show_video_reward");
  ASSERT_EQ(show.params.size(), 1u);
  EXPECT_EQ(show.params[0].name, "location");
  EXPECT_EQ(show.params[0].text, "Revive");
  const Reported& video = reported.back();
  EXPECT_EQ(video.name, "rewarded_video_show");
  ASSERT_EQ(video.params.size(), 2u);
  // The chapter travels as text, not as a number.
  EXPECT_EQ(video.params[0].text, "5");
  EXPECT_EQ(video.params[1].text, "Revive");
}

TEST_F(AdsClientTest, EveryPaidImpressionIsReportedWithPlatformNetworkFormatCurrencyAndValue) {
  StartAds();
  std::vector<Answer> answers;
  Ask(answers);
  // The payment callback reaches the client on a later frame, not during the request.
  Frames(2);
  ASSERT_EQ(Reports("ad_impression_rocket"), 1);
  // The pointer stays valid because no frame runs after this, so nothing is added to the vector.
  const Reported* paid = nullptr;
  for (const Reported& r : reported)
    if (r.name == "ad_impression_rocket") paid = &r;
  ASSERT_EQ(paid->params.size(), 5u);
  const char* names[] = {"ad_platform", "ad_source", "ad_format", "currency", "value"};
  // The order of the parameters is checked as well as their names; the lines below rely on these
  // positions.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(paid->params[i].name, names[i]);
  EXPECT_EQ(paid->params[0].text, "sim");
  EXPECT_EQ(paid->params[1].text, "VideoNet");
  EXPECT_EQ(paid->params[2].text, "rewarded");
  EXPECT_EQ(paid->params[3].text, "USD");
  EXPECT_EQ(paid->params[4].kind, AnalyticsParam::Kind::Floating);
  EXPECT_DOUBLE_EQ(paid->params[4].floating, 0.25);
}

// One ad is taken through a failed load, a retry, a full view and a close, so that each of the six
// messages has a cause.
TEST_F(AdsClientTest, TheDebugLinesFollowTheAdFromLoadToDismissal) {
  eng::LogCapture log;
  // Set before StartAds, because the message about the failed load is written there.
  eng::Log::SetMinLevel(eng::LogLevel::Debug);
  net.config.rewarded.fillRate = 0;
  StartAds();
  net.config.rewarded.fillRate = 1;
  // The first retry comes after 2 seconds, about 120 frames, so 200 leaves room.
  ASSERT_TRUE(RunUntil([&] { return client.IsRewardedVideoReady(); }, 200));
  std::vector<Answer> answers;
  Ask(answers);
  ASSERT_TRUE(RunUntil([&] { return net.SecondsLeft() == 0; }, 120));
  Frames(2);
  net.Close();
  Frames(3);
  // Counted as at least one, because closing the ad loads the next, which may write a load message
  // again.
  for (const char* line :
       {"Rewarded ad failed to load with error code: NoFill", "Rewarded ad loaded", "Rewarded ad displayed",
        "Rewarded ad revenue paid", "Rewarded ad received reward", "Rewarded ad dismissed"})
    EXPECT_GE(log.Count(line), 1) << line;
}

// --- loads and retries ------------------------------------------------------------------------

TEST_F(AdsClientTest, FailedLoadsAreRetriedAfter2_4_8_16And16SecondsOfGameTimeAndASuccessResetsThem) {
  net.config.rewarded.fillRate = 0;
  StartAds();
  // The game time of each load the client asks for.
  std::vector<double> loadsAt;
  // Taken after StartAds, so the first load is not counted and loadsAt holds the retries alone.
  int seen = net.loads;
  auto runFor = [&](double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
      Frames(1);
      // Watching the counter after every frame dates a load to within a frame.
      if (net.loads != seen) {
        seen = net.loads;
        loadsAt.push_back(eng::Time::time());
      }
    }
  };
  double firstLoad = eng::Time::time();
  // The five retries are due after 2, 6, 14, 30 and 46 seconds. Running 47 seconds includes the
  // fifth and stops long before a sixth at 62.
  runFor(2 + 4 + 8 + 16 + 16 + 1);
  ASSERT_EQ(loadsAt.size(), 5u);
  const double expected[] = {2, 4, 8, 16, 16};
  double previous = firstLoad;
  for (size_t i = 0; i < 5; ++i) {
    // A frame or two of slack: the failure reaches the client, and the
    // routine is started, on the frames after the load.
    EXPECT_NEAR(loadsAt[i] - previous, expected[i], 3.0 / 60) << "retry " << i + 1;
    previous = loadsAt[i];
  }
  // The counter goes on rising after the delay has stopped growing at 16 seconds.
  EXPECT_EQ(client.rewarded()->retryAttempt(), 6) << "the first load and five retries failed; no limit";

  net.config.rewarded.fillRate = 1;
  // Seventeen seconds cover the longest wait, so the next retry happens in this run and is filled.
  runFor(17);
  ASSERT_TRUE(client.IsRewardedVideoReady());
  EXPECT_EQ(client.rewarded()->retryAttempt(), 0);
  // Emptied again while one ad is ready: that ad can still be shown, but the load after its close
  // will fail.
  net.config.rewarded.fillRate = 0;
  std::vector<Answer> answers;
  Ask(answers);
  net.Close();  // the close loads the next ad, which finds nothing
  loadsAt.clear();
  // Three seconds cover the load after the close and the retry 2 seconds later; the following
  // retry would be due 4 seconds after that one. Hence two loads.
  runFor(3);
  ASSERT_EQ(loadsAt.size(), 2u);
  EXPECT_NEAR(loadsAt[1] - loadsAt[0], 2, 3.0 / 60) << "after a success the delays start again from 2 s";
}

// The retry delay must be counted in game time, so a time scale of 0 holds it and play resumes it
// where it was.
TEST_F(AdsClientTest, ARetryWaitStandsStillWhileTheGameIsFrozen) {
  net.config.rewarded.fillRate = 0;
  StartAds();
  int loads = net.loads;
  eng::Time::SetTimeScale(0);
  Frames(600);
  EXPECT_EQ(net.loads, loads) << "ten real seconds, no game time: no retry";
  eng::Time::SetTimeScale(1);
  // 150 frames are 2.5 seconds: past the first delay of 2 seconds and short of the second retry,
  // which would need 4 more.
  Frames(150);
  EXPECT_EQ(net.loads, loads + 1);
}

// A routine notes its number and frame when its body runs, not when it is queued, so the list
// shows the order and the spacing of the starts.
TEST_F(AdsClientTest, TheQueueStartsAtMostOneRoutinePerFrameOldestFirst) {
  StartAds();
  std::vector<std::pair<int, int64_t>> started;
  // The captured reference lives in the lambda object and not in the coroutine, so `routine` must
  // stay alive until the queued coroutines have run.
  auto routine = [&started](int n) -> eng::Routine {
    started.push_back({n, eng::Time::frameCount()});
    co_return;
  };
  for (int n = 1; n <= 3; ++n) client.Enqueue(routine(n));
  // Three frames suffice for three routines only because StartAds left nothing waiting in the
  // queue.
  Frames(3);
  ASSERT_EQ(started.size(), 3u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(started[static_cast<size_t>(n)].first, n + 1);
  EXPECT_EQ(started[1].second, started[0].second + 1);
  EXPECT_EQ(started[2].second, started[1].second + 1);
}

TEST_F(AdsClientTest, TheMediumRectangleExistsOnlyWhenConfiguredAndShowsAndHidesOnRequest) {
  client.mRecAdUnitId = "";
  StartAds();
  EXPECT_EQ(client.mrec(), nullptr) << "no identifier: no unit";
  // Asking for a unit that was not made must be harmless and show nothing.
  client.ToggleMRec(true);
  Frames(2);
  EXPECT_FALSE(net.IsMRecShown());
}

TEST_F(AdsClientTest, AConfiguredMediumRectangleShowsAtTheBottomAndItsRevenueIsReported) {
  net.config.mrec = {.fillRate = 1, .loadSeconds = 0, .revenue = 0.5f, .network = "BannerNet"};
  client.mRecAdUnitId = "mrec-1";
  client.ToggleMRec(true);  // asked before the SDK is up: applied when the unit is made
  StartAds();
  ASSERT_NE(client.mrec(), nullptr);
  EXPECT_TRUE(net.IsMRecShown());
  // No rewarded ad was shown, so the single impression belongs to the rectangle.
  ASSERT_EQ(Reports("ad_impression_rocket"), 1);
  EXPECT_EQ(reported.back().params[1].text, "BannerNet");
  EXPECT_EQ(reported.back().params[2].text, "mrec");
  client.ToggleMRec(false);
  Frames(1);
  EXPECT_FALSE(net.IsMRecShown());
}

// --- a scene left under an ad -------------------------------------------------------------------

TEST_F(AdsClientTest, AnAdOnScreenWhenASceneIsLeftIsAnsweredOnceBeforeTheSceneGoes) {
  // The target scene needs its own content only; the panel made below belongs to the scene being
  // left.
  engine.RegisterScene(3, "Elsewhere", [](eng::Engine& e) { e.CreateObject("Ground"); });
  StartAds();
  eng::GameObject& panel = engine.CreateObject("RevivePanel");  // an object of the scene that asked
  std::vector<Answer> answers;
  bool panelAlive = false;
  client.ShowRewardedVideo("Revive", [&](ShowResult r) {
    answers.push_back({r, eng::Time::frameCount(), false});
    // Finding the same object at the same address inside the callback proves that the old scene
    // had not been destroyed yet. The reference must not be used after the load.
    panelAlive = engine.Find("RevivePanel") == &panel;
  });
  engine.LoadScene(3);
  // One frame carries out the scene change, and the owed answer has to arrive within it.
  Frames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].result, ShowResult::Skipped) << "no reward came before the scene went";
  EXPECT_TRUE(panelAlive) << "answered while the scene that asked still existed";
  ASSERT_TRUE(net.IsShowing()) << "the network's ad plays on";
  // The close now comes for a request that was already answered, so the client has to drop it.
  TapClose();
  Frames(3);
  EXPECT_EQ(answers.size(), 1u) << "closing it later answers nothing more";
  // The late close must still lead to the next load, or the new scene would have no ad to show.
  ASSERT_TRUE(RunUntil([&] { return client.IsRewardedVideoReady(); }, 30));
  Ask(answers);
  EXPECT_TRUE(net.IsShowing()) << "the next scene's ads play";
}

// Here the reward is already known when the scene goes, so the early delivery must keep Finished
// and not fall back to Skipped. Nor may the delayed routine answer again afterwards.
TEST_F(AdsClientTest, AnAnswerDecidedButNotYetDeliveredWhenASceneIsLeftIsDeliveredOnceThen) {
  engine.RegisterScene(3, "Elsewhere", [](eng::Engine& e) { e.CreateObject("Ground"); });
  StartAds();
  std::vector<Answer> answers;
  Ask(answers);
  ASSERT_TRUE(RunUntil([&] { return net.SecondsLeft() == 0; }, 120));
  // These frames let the reward reach the client before the close does.
  Frames(2);
  net.Close();
  Frames(1);  // the client heard of the close; the answer waits for its frame
  ASSERT_TRUE(answers.empty());
  engine.LoadScene(3);
  Frames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].result, ShowResult::Finished);
  Frames(5);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(MediatedAdsClient::InstanceIfAny(), &client) << "the client survives scene loads";
}

// --- the app-open ad ------------------------------------------------------------------------------

TEST_F(AdsClientTest, ReturningToTheGameShowsTheLoadedAppOpenAdAndClosingItLoadsTheNext) {
  StartAds();
  ASSERT_TRUE(appOpen.appOpenAd()->IsAdAvailable());
  EXPECT_EQ(net.appOpenLoads, 1);
  Return();
  // No frame has run since the return, so the ad is opened during the state change.
  ASSERT_TRUE(net.IsShowingAppOpen());
  EXPECT_EQ(OverlayKind(), "App-open ad");
  Return();
  EXPECT_EQ(net.appOpenShown, 1) << "not twice while it is on screen";
  TapClose();
  // After the tap, two frames let the service hear of the close and load a replacement.
  Frames(2);
  EXPECT_FALSE(net.IsShowing());
  EXPECT_EQ(net.appOpenLoads, 2);
  ASSERT_TRUE(appOpen.appOpenAd()->IsAdAvailable());
}

// The cases differ in where a return falls around the video: none, just after the close, or while
// it plays.
struct RewardedReturnCase {
  const char* name;
  bool returnDuringTheVideo;  // the player leaves and comes back while it plays
  bool returnRightAfterIt;    // the video's own return comes just after its close
};
inline void PrintTo(const RewardedReturnCase& c, std::ostream* os) {
  *os << c.name;
}

class AppOpenAfterRewardedTest : public AdsClientTest, public ::testing::WithParamInterface<RewardedReturnCase> {};

// In the first case nobody returns near the video, and the later return must still show an ad. The
// block therefore has to end by itself and not wait for a return to use it up.
TEST_P(AppOpenAfterRewardedTest, TheReturnFromARewardedVideoShowsNoAppOpenAdAndTheNextReturnDoes) {
  const RewardedReturnCase& c = GetParam();
  StartAds();
  ASSERT_TRUE(appOpen.appOpenAd()->IsAdAvailable());
  std::vector<Answer> answers;
  Ask(answers);
  // Blocked from the request on, before any frame has run.
  EXPECT_FALSE(appOpen.CanShow);
  if (c.returnDuringTheVideo) {
    Return();
    EXPECT_EQ(net.appOpenShown, 0) << "never over the video";
  }
  net.Close();
  // The answer takes two frames after a close; the third is slack.
  Frames(3);
  ASSERT_EQ(answers.size(), 1u);
  if (c.returnRightAfterIt) {
    Return();
    EXPECT_EQ(net.appOpenShown, 0) << "the return from the video";
  }
  // A second and a half of play, after which the block must be over in all three cases.
  Frames(90);
  Return();
  EXPECT_EQ(net.appOpenShown, 1) << "the next return from another application";
  EXPECT_TRUE(net.IsShowingAppOpen());
}

INSTANTIATE_TEST_SUITE_P(Returns, AppOpenAfterRewardedTest,
                         ::testing::Values(RewardedReturnCase{"VideoPlayedInTheWindow", false, false},
                                           RewardedReturnCase{"VideoReturnedAfterItsClose", false, true},
                                           RewardedReturnCase{"PlayerLeftDuringTheVideo", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives how far the wall clock moves after the load, and whether the ad may still be shown.
struct AgeCase {
  const char* name;
  double hours;
  bool shown;
};
inline void PrintTo(const AgeCase& c, std::ostream* os) {
  *os << c.name;
}

class AppOpenAgeTest : public AdsClientTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AppOpenAgeTest, AnAppOpenAdIsShownOnlyWhenLoadedLessThanFourHoursAgoAndAStaleOneIsReplaced) {
  const AgeCase& c = GetParam();
  StartAds();
  ASSERT_TRUE(appOpen.appOpenAd()->hasAd());
  // The clock is in seconds: 3.98 hours is 14328, 72 seconds below the limit of 14400, while 4.0
  // hours reaches it and counts as stale. No frames are run for this, so only the ad's age
  // changes.
  engine.time().clockEpoch += c.hours * 3600;  // the wall clock moves on
  Return();
  EXPECT_EQ(net.IsShowingAppOpen(), c.shown);
  // The rest concerns stale ads; a fresh one is already on the screen.
  if (c.shown) return;
  // Dropped during the return itself, as no frame has run yet.
  EXPECT_FALSE(appOpen.appOpenAd()->hasAd()) << "the stale ad is dropped";
  Frames(3);
  EXPECT_EQ(net.appOpenLoads, 2) << "and a fresh one loaded";
  Return();
  EXPECT_TRUE(net.IsShowingAppOpen()) << "the next return shows the fresh ad";
}

INSTANTIATE_TEST_SUITE_P(Ages, AppOpenAgeTest,
                         ::testing::Values(AgeCase{"Fresh", 0, true}, AgeCase{"ThreeHoursFiftyNine", 3.98, true},
                                           AgeCase{"FourHours", 4.0, false}, AgeCase{"ADay", 24, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An app-open network the test answers by hand, identifier by identifier.
class ScriptedAppOpenNetwork : public IAppOpenAdNetwork {
 public:
  // Showing reports the opening at once and no close, so after Show the service takes this ad to
  // be on screen.
  struct Ad : AppOpenAd {
    int shows = 0;
    void Show() override {
      ++shows;
      if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
    }
  };
  // Keeps the callback for Answer instead of calling it. There is room for one request, so a
  // second load would replace the first callback.
  void LoadAppOpenAd(const std::string& id, ScreenOrientation, const AppOpenAdRequest&, LoadCallback cb) override {
    asked.push_back(id);
    pending = std::move(cb);
  }
  // Needs a load to be pending. The callback is moved out and the member cleared before the call,
  // because the callback may ask for the next identifier at once; clearing afterwards would throw
  // that request away.
  void Answer(bool fill) {
    LoadCallback cb = std::move(pending);
    pending = nullptr;
    if (fill) {
      last = std::make_shared<Ad>();
      cb(last, nullptr);
    } else {
      // The error lives on the stack, so a receiver may use the pointer only during the call.
      AdError e{AdErrorCode::NoFill, "no ad to show"};
      cb(nullptr, &e);
    }
  }
  std::vector<std::string> asked;
  LoadCallback pending;
  std::shared_ptr<Ad> last;
};

// Answers each request by hand to follow two rounds: three failures, then a failure and a fill.
TEST_F(AdsClientTest, AppOpenIdentifiersAreTriedInOrderAndARoundThatFoundNothingIsTriedAgainOnTheNextReturn) {
  ScriptedAppOpenNetwork scripted;
  // Installed before the first frame so that the service's first load goes to the script; rewarded
  // ads still use the simulated network.
  AdsSdk::Install(&net, &scripted);
  appOpen.adUnitIds = {"first", "second", "third"};
  eng::LogCapture log;
  eng::Log::SetMinLevel(eng::LogLevel::Debug);
  StartAds();
  // One identifier is asked at a time, and the next waits for the failure of the one before.
  ASSERT_EQ(scripted.asked, (std::vector<std::string>{"first"}));
  scripted.Answer(false);
  Frames(1);
  scripted.Answer(false);
  Frames(1);
  EXPECT_EQ(scripted.asked, (std::vector<std::string>{"first", "second", "third"}));
  scripted.Answer(false);
  Frames(1);
  EXPECT_EQ(log.Count("Failed to load the ad. (reason: no ad to show)"), 3);
  EXPECT_FALSE(appOpen.appOpenAd()->isLoading());
  // One second of frames without a new request shows that a finished round does not restart on a
  // timer.
  Frames(60);
  EXPECT_EQ(scripted.asked.size(), 3u) << "no retry of its own";

  Return();  // nothing to show: a new round starts
  // The request is made inside the return, and it starts from the first identifier, not from where
  // the last round ended.
  ASSERT_EQ(scripted.asked.size(), 4u);
  EXPECT_EQ(scripted.asked[3], "first");
  scripted.Answer(false);
  Frames(1);
  scripted.Answer(true);  // the second identifier fills
  Frames(1);
  // Three requests in the first round and two in the second.
  EXPECT_EQ(scripted.asked.size(), 5u) << "the third is not asked once one filled";
  ASSERT_TRUE(appOpen.appOpenAd()->IsAdAvailable());
  Return();
  EXPECT_EQ(scripted.last->shows, 1);
  EXPECT_EQ(log.Count("Displayed app open ad"), 1);
}

TEST_F(AdsClientTest, AnAppOpenAdThatFailsToPresentIsDroppedAndAnotherLoaded) {
  net.config.appOpen.displayFailRate = 1;
  StartAds();
  Return();
  // Time for the failure to come back and for the replacement to load.
  Frames(2);
  EXPECT_FALSE(net.IsShowing());
  EXPECT_EQ(net.appOpenLoads, 2);
  // The replacement was loaded while the rate was still 1, so the rate has to count when an ad is
  // shown, not when it is loaded.
  net.config.appOpen.displayFailRate = 0;
  Frames(2);
  Return();
  EXPECT_TRUE(net.IsShowingAppOpen());
}

// --- configuration ------------------------------------------------------------------------

TEST(AdConfigTest, TheDataFileSetsEachFormatAndAbsentFieldsKeepTheDefaults) {
  AdConfig c = AdConfig::FromData(DataFile::FromText("ads.json", R"({
      "initSeconds": 0,
      "rewarded": {"fillRate": 0.25, "seconds": 12.5, "displayFailRate": 0.5, "network": "A"},
      "appOpen": {"fillRate": 0, "loadSeconds": 3, "revenue": 0.5}})")
                                      .Root());
  // A default-built configuration gives the expected values for absent fields, so the test need
  // not change when a default does.
  AdConfig d;
  EXPECT_FLOAT_EQ(c.initSeconds, 0);
  EXPECT_FLOAT_EQ(c.rewarded.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(c.rewarded.seconds, 12.5f);
  EXPECT_FLOAT_EQ(c.rewarded.displayFailRate, 0.5f);
  EXPECT_EQ(c.rewarded.network, "A");
  EXPECT_FLOAT_EQ(c.rewarded.loadSeconds, d.rewarded.loadSeconds);
  EXPECT_FLOAT_EQ(c.appOpen.fillRate, 0);
  EXPECT_FLOAT_EQ(c.appOpen.loadSeconds, 3);
  EXPECT_FLOAT_EQ(c.appOpen.revenue, 0.5f);
  EXPECT_FLOAT_EQ(c.appOpen.seconds, d.appOpen.seconds) << "the app-open network keeps its own defaults";
  EXPECT_FLOAT_EQ(c.rewardedInterstitial.fillRate, d.rewardedInterstitial.fillRate);
}

// Every rejected text has to name the nested field by its dotted path, or "(root)" when the
// document itself has the wrong type.
TEST(AdConfigTest, ABadDataFileNamesTheFileTheFieldAndTheReason) {
  struct BadCase {
    const char* text;
    const char* field;
    const char* reason;
  };
  const BadCase cases[] = {
      {R"({"rewarded": {"fillRate": 2}})", "rewarded.fillRate", "at most 1"},
      {R"({"appOpen": {"displayFailRate": -0.5}})", "appOpen.displayFailRate", "at least 0"},
      {R"({"rewarded": {"seconds": "long"}})", "rewarded.seconds", "number"},
      {R"({"mrec": 3})", "mrec", "object"},
      {R"([1, 2])", "(root)", "object"},
  };
  for (const BadCase& c : cases) {
    try {
      AdConfig::FromData(DataFile::FromText("ads.json", c.text).Root());
      // Reached when nothing was thrown; the loop goes on, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const DataError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("ads.json"), std::string::npos) << m;
      EXPECT_NE(m.find(c.field), std::string::npos) << m;
      EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    }
  }
}

// Reads the real file by name, so a field out of range there throws and fails here. A fill rate of
// 0 would leave its format without ads.
TEST(AdConfigTest, TheShippedDataFileReadsWithoutError) {
  AdConfig c = AdConfig::FromData(DataFile("ads.json").Root());
  EXPECT_GT(c.rewarded.fillRate, 0);
  EXPECT_GT(c.appOpen.fillRate, 0);
}

// Null means not set and keeps the default silently, while an empty string counts as a bad value
// and is logged. The "2" is a valid number but above the largest fill rate of 1.
TEST(AdConfigTest, OverridesWinOverTheFileAndBadOnesAreReportedAndIgnored) {
  struct OverrideCase {
    const char* fill;
    const char* seconds;
    const char* appOpenFill;
    float expectFill;
    float expectSeconds;
    float expectAppOpenFill;
    const char* logged;  // null: nothing logged
  };
  const OverrideCase cases[] = {
      {"0.5", "2", "0.25", 0.5f, 2, 0.25f, nullptr},
      {nullptr, nullptr, nullptr, 1, 5, 1, nullptr},
      {"abc", nullptr, nullptr, 1, 5, 1, "HORDEFIELD_AD_FILL"},
      {"", nullptr, nullptr, 1, 5, 1, "HORDEFIELD_AD_FILL"},
      {nullptr, "3s", nullptr, 1, 5, 1, "HORDEFIELD_AD_SECONDS"},
      {nullptr, nullptr, "2", 1, 5, 1, "HORDEFIELD_APP_OPEN_FILL"},
  };
  for (const OverrideCase& c : cases) {
    // Made anew for each case, so a message from an earlier row cannot satisfy this one.
    eng::LogCapture log;
    AdConfig config;
    config.ApplyOverrides(c.fill, c.seconds, c.appOpenFill);
    EXPECT_FLOAT_EQ(config.rewarded.fillRate, c.expectFill);
    // One fill override sets both rewarded formats; the app-open ad has its own.
    EXPECT_FLOAT_EQ(config.rewardedInterstitial.fillRate, c.expectFill);
    EXPECT_FLOAT_EQ(config.rewarded.seconds, c.expectSeconds);
    EXPECT_FLOAT_EQ(config.appOpen.fillRate, c.expectAppOpenFill);
    if (c.logged)
      EXPECT_TRUE(log.Contains(c.logged));
    else
      EXPECT_TRUE(log.Entries().empty());
  }
}

}  // namespace
}  // namespace game
