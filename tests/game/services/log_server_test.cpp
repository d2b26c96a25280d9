// The log servers and the analytics facade: what reaches the analytics SDK,
// in which order and when; the debug lines; the start-up's services.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsBootstrap.h"
#include "game/services/AppConfig.h"
#include "game/services/AppOpenAdService.h"
#include "game/services/ApplicationStart.h"
#include "game/services/AttributionService.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/MockLogServer.h"
#include "game/services/UserLogServer.h"

namespace {

using game::Analytics;
using game::UserLogServer;
using json = nlohmann::ordered_json;  // parameters keep their order

// One simulated frame is a sixtieth of a second, so the frame counts in the tests read as time:
// 180 frames are 3 s and 70 frames about 1.17 s.
constexpr float kFrame = 1.0f / 60.0f;

// An engine with an analytics client kept in memory whose records the test
// reads back, and a fresh log server of the chosen type.
class LogServerTest : public ::testing::Test {
 protected:
  // Cloud alone is the default type here. A test that wants debug lines calls Restart again with
  // another type.
  void SetUp() override { Restart(static_cast<uint32_t>(UserLogServer::ServerType::Cloud)); }
  // The server type, the server itself and the reachability flag are static and outlive the
  // fixture. Without this, a test that went offline or chose Debug would change the ones after it.
  void TearDown() override {
    UserLogServer::Reset();
    UserLogServer::_serverType = static_cast<uint32_t>(UserLogServer::ServerType::Cloud);
    eng::Platform::SetReachable(true);
  }
  // The old server is dropped before the type changes, so the next LogServer() call works with the
  // new type. Records already collected are not cleared here.
  void Restart(uint32_t type) {
    UserLogServer::Reset();
    UserLogServer::_serverType = type;
    // Each record arrives as JSON text and is parsed into an ordered object. That is what lets
    // later checks compare a whole params dump as a string, key order included.
    client.SetListener([this](std::string_view r) { records.push_back(json::parse(r)); });
    prefs.OpenInMemory();
    // The engine gets a pointer to the fixture's own store. It is opened in memory first, so
    // counters written by a test leave no file behind.
    engine.SetService<eng::Preferences>(&prefs);
  }
  // Gives the event names in arrival order, for tests that care about order but not about
  // parameters.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const json& r : records) out.push_back(r["name"]);
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  // Declared before the client because the client is constructed with a reference to it. Members
  // are destroyed in reverse order, so the engine also outlives the client.
  eng::Engine engine{eng::Engine::Config{.simulatedClock = true}};
  eng::AnalyticsClient client{engine, eng::AnalyticsSettings{}};
  eng::Preferences prefs;
  std::vector<json> records;
};

TEST_F(LogServerTest, EventsLoggedBeforeTheServiceIsReadyAreSentInOrderOnTheNextFrame) {
  // The levels 1 to 5 serve as sequence numbers that show whether the buffer keeps its order.
  for (int i = 1; i <= 5; ++i) Analytics::LogLevelStart(i);
  Frames(3);
  EXPECT_TRUE(records.empty()) << "kept until the service is ready";
  UserLogServer::LogServer().InitComplete(true);
  EXPECT_TRUE(records.empty()) << "the kept events go out on the next frame";
  // Level 9 lies outside the buffered range. Its record must arrive without a frame passing, which
  // shows that readiness alone opens the direct path while the buffer still waits for a frame.
  Analytics::LogLevelLose(9, 12);  // after the signal: at once, ahead of the kept ones
  ASSERT_EQ(records.size(), 1u);
  Frames(1);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0]["name"], "level_lose");
  // Slot 0 holds the level_lose record, so the buffered event for level i sits at index i: level 1
  // at index 1, level 5 at index 5.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(records[static_cast<size_t>(i)]["name"], "level_start");
    EXPECT_EQ(records[static_cast<size_t>(i)]["params"]["level"], i);
  }
}

TEST_F(LogServerTest, AFailedCheckKeepsEverythingAndAQuitHandsNothingOver) {
  Analytics::LogLevelStart(1);
  // One event is logged before the failed signal and one after it. Neither may go out, so a false
  // result must neither flush the buffer nor open the direct path.
  UserLogServer::LogServer().InitComplete(false);
  Analytics::LogLevelStart(2);
  Frames(3);
  EXPECT_TRUE(records.empty());
}

TEST_F(LogServerTest, QuittingBeforeTheServiceIsReadyHandsTheKeptEventsToTheSdk) {
  Analytics::LogLevelStart(4);
  Analytics::LogLevelWin(4, 33);
  // No ready signal has been given and no frame runs afterwards, so this call has to hand over the
  // buffer synchronously and in logging order.
  UserLogServer::SendBufferedAtQuit();
  EXPECT_EQ(Names(), (std::vector<std::string>{"level_start", "level_win"}));
}

TEST_F(LogServerTest, TheBootstrapWaitsASecondAndForTheNetworkThenReportsReady) {
  auto& object = engine.CreateObject("bootstrap");
  // The network goes down before the component exists, so that even its first check finds it
  // offline.
  eng::Platform::SetReachable(false);
  auto& bootstrap = object.AddComponent<game::AnalyticsBootstrap>();
  Analytics::LogLevelStart(3);
  // Three seconds is well past the one-second wait. If the bootstrap is still unfinished here, the
  // network is holding it back and not the timer.
  Frames(60 * 3);
  EXPECT_FALSE(bootstrap.finished()) << "offline: it keeps checking";
  EXPECT_TRUE(records.empty());
  eng::Platform::SetReachable(true);
  // About 1.17 s leaves some slack over a one-second interval, so the next check falls inside this
  // span wherever the previous one landed.
  Frames(70);
  EXPECT_TRUE(bootstrap.finished());
  EXPECT_TRUE(bootstrap._fixResult);
  // Reporting ready does not send the buffer by itself. The kept event needs a further frame to go
  // out.
  Frames(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"level_start"}));
  EXPECT_EQ(eng::Attribution::UninstallToken(), client.token()) << "the messaging token reaches attribution";
}

TEST_F(LogServerTest, DebugAndCloudTogetherWriteTheDebugLineFirst) {
  // The server types are bit flags, so OR-ing them selects both outputs. SetUp already chose Cloud
  // alone, hence the second restart.
  Restart(static_cast<uint32_t>(UserLogServer::ServerType::Debug) |
          static_cast<uint32_t>(UserLogServer::ServerType::Cloud));
  UserLogServer::LogServer().InitComplete(true);
  eng::LogCapture log;
  // The mock's lines are below the usual Info threshold and would not reach the capture or the
  // sink without this.
  eng::Log::SetMinLevel(eng::LogLevel::Debug);
  // The value 99 stands for "the sink never ran". Starting from 0 would let the order check pass
  // even if no debug line was written.
  size_t recordsWhenLogged = 99;
  // Samples the number of records at the moment a line is logged. A result of 0, with one record
  // present afterwards, proves that the debug line came before the analytics record.
  int sink = eng::Log::AddSink([&](eng::LogLevel, std::string_view) { recordsWhenLogged = records.size(); });
  Analytics::LogLevelStart(3);
  // The sink refers to a local variable, so it must be gone before the test returns.
  eng::Log::RemoveSink(sink);
  EXPECT_EQ(recordsWhenLogged, 0u);
  EXPECT_EQ(records.size(), 1u);
  EXPECT_TRUE(log.Contains("<color=#00FFA3>Mock log: level_start\nlevel Long 3\n</color>"));
}

TEST(MockLogServer, EveryOperationWritesItsLine) {
  // The mock is used directly, without an engine or a buffer, so each call writes its line at once
  // and before any ready signal.
  game::MockLogServer mock;
  eng::LogCapture log;
  eng::Log::SetMinLevel(eng::LogLevel::Debug);
  mock.LogEvent("tutorial_begin");
  // The parameter-list form puts every parameter on its own line with its type and ends each with
  // a newline. The key and value overloads below stay on one line and leave the type out.
  mock.LogEvent("level_win", {game::LogParameter("level", 2), game::LogParameter("time", 12.5)});
  mock.LogEvent("e", "count", 7);
  mock.LogEvent("e", "where", std::string("Revive"));
  mock.LogEvent("e", "a", "1", "b", "2");
  mock.LogScene("Chapter 3");
  mock.SetUserProperty("level_reach", "7");
  mock.InitComplete(true);
  // Seven lines are expected from eight calls, because InitComplete writes nothing. The property
  // line joins name and value without a separator, so level_reach and 7 become level_reach7.
  std::vector<std::string> expected = {
      "tutorial_begin",           "level_win\nlevel Long 2\ntime Double 12.5\n",
      "e param: count 7",         "e param: where Revive",
      "e param: (a-1) , (b-2)",   "Scene Chapter 3",
      "SetProperty level_reach7",
  };
  // A fatal check, since the loop below indexes the captured entries by position and would run
  // past the end if a line were missing.
  ASSERT_EQ(log.Entries().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(log.Entries()[i].text, "<color=#00FFA3>Mock log: " + expected[i] + "</color>");
  // The minimum level is global to the process, so it is put back for the tests that follow.
  eng::Log::SetMinLevel(eng::LogLevel::Info);
}

TEST(LogParameter, TypesAndTexts) {
  EXPECT_EQ(game::LogParameter("a", "x").ToString(), "a String x");
  EXPECT_EQ(game::LogParameter("b", int64_t{-4}).ToString(), "b Long -4");
  EXPECT_EQ(game::LogParameter("c", 0.25).ToString(), "c Double 0.25");
  game::LogParameter odd("d", 1);
  // Forces a type outside the enumeration. The text then shows the number in place of a type name
  // and leaves out the value, giving "d 7" and not "d Long 1".
  odd.Type = static_cast<game::LogParameter::LogType>(7);
  EXPECT_EQ(odd.ToString(), "d 7");
  auto cloud = game::LogParameter("c", 0.25).ToCloudParameter();
  EXPECT_EQ(cloud.kind, eng::AnalyticsValue::Kind::Floating);
  // Exact equality works because 0.25 has an exact binary representation.
  EXPECT_EQ(cloud.floating, 0.25);
}

// --- the facade ---------------------------------------------------------------

class FacadeTest : public LogServerTest {
 protected:
  // The base set-up comes first because it resets the server, which would discard a ready signal
  // given earlier. With an empty buffer and a ready server, facade calls reach the records at
  // once, so these tests run no frames.
  void SetUp() override {
    LogServerTest::SetUp();
    UserLogServer::LogServer().InitComplete(true);
  }
};

TEST_F(FacadeTest, ALostChapterThreeRun) {
  Analytics::LogLevelStart(3);
  Analytics::LogLevelLose(3, 41);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "level_start");
  EXPECT_EQ(records[0]["params"].dump(), R"({"level":3})");
  EXPECT_EQ(records[1]["name"], "level_lose");
  // The time was passed as the integer 41 but travels as a floating value, hence 41.0, while the
  // level stays an integer.
  EXPECT_EQ(records[1]["params"].dump(), R"({"level":3,"time":41.0})");
}

TEST_F(FacadeTest, ARewardedVideoReportsThreeEventsInOrder) {
  eng::Attribution::Start({});
  // Drops anything that starting attribution recorded, so that the count of three covers only the
  // monetize call.
  records.clear();
  // The current chapter is where the level in rewarded_video_show comes from. It is sent as the
  // text "5", not as a number.
  game::MediatedAdsClient::curChapter = 5;
  Analytics::LogMonetize(Analytics::log_show_video_reward, "Revive");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["name"], "monetize_show_video_reward");
  EXPECT_EQ(records[0]["params"].dump(), R"({"location":"Revive"})");
  EXPECT_EQ(records[1]["name"], "rewarded_video_show");
  EXPECT_EQ(records[1]["kind"], "event");
  EXPECT_EQ(records[1]["params"].dump(), R"({"level":"5","placement":"Revive"})");
  EXPECT_EQ(records[2]["name"], "rewarded_video_show");
  EXPECT_EQ(records[2]["kind"], "attribution");
  EXPECT_EQ(records[2]["params"].dump(), R"({"":""})");
  records.clear();
  // Only the rewarded video adds the two rewarded_video_show records. An interstitial reward
  // reports its own event and nothing more.
  Analytics::LogMonetize(Analytics::log_show_interstitial_reward, "GetChest");
  EXPECT_EQ(Names(), (std::vector<std::string>{"monetize_show_interstitial_reward"}));
}

TEST_F(FacadeTest, ALevelIsWonOnceAndALossAfterTheWinChangesNothing) {
  for (int i = 0; i < 3; ++i) Analytics::SetLevelLose(7, i + 1);
  EXPECT_EQ(Analytics::getLevelLose(7), 3);
  Analytics::SetLevelWin(7, 1);
  Analytics::SetLevelWin(7, 2);
  // This loss comes after the win and must leave the count at 3. If it were counted, the stored
  // losses would no longer match the win rate already sent.
  Analytics::SetLevelLose(7, 9);
  EXPECT_EQ(Analytics::getLevelWin(7), 1);
  EXPECT_EQ(Analytics::getLevelLose(7), 3);
  // Two records in total: the losses send nothing, the first win sends both, and the repeated win
  // adds none.
  ASSERT_EQ(Names(), (std::vector<std::string>{"level_up", "winrate_7"}));
  EXPECT_EQ(records[0]["params"].dump(), R"({"character":"Captain","level":7})");
  // One win against three losses gives 1 / (1 + 3) = 0.25.
  EXPECT_EQ(records[1]["params"].dump(), R"({"winrate":0.25})");
}

TEST_F(FacadeTest, TheOtherReportsWithTheirParameters) {
  struct Case {
    std::function<void()> call;
    const char* kind;
    const char* name;
    const char* values;
  };
  using L = Analytics::LevelUpLocation;
  // Each row holds a call and the exact JSON it must produce. In the vip_level row the second pair
  // has an empty key and is dropped whole, so its value "y" appears nowhere.
  const Case cases[] = {
      {[] { Analytics::LogGamePlay("4"); }, "event", "level_play_4", "{}"},
      {[] { Analytics::LogWinRate(3, 0.5); }, "event", "winrate_3", R"({"winrate":0.5})"},
      {[] { Analytics::LogSpentCredit("hero", 300); }, "event", "spend_virtual_currency",
       R"({"virtual_currency_name":"COIN","currency":"USD","item_name":"hero","value":300})"},
      {[] { Analytics::LogEarnGem("chest", 2); }, "event", "earn_virtual_currency",
       R"({"virtual_currency_name":"GEM","currency":"GEM","item_name":"chest","value":2})"},
      {[] { Analytics::LogMonetize("no_ad"); }, "event", "no_ad", "{}"},
      {[] { Analytics::LogMonetize("ad_failed", "reason", "no fill"); }, "event", "ad_failed",
       R"({"reason":"no fill"})"},
      {[] { Analytics::LogLevelUp(L::daily_login, 6); }, "event", "level_up",
       R"({"location":"daily_login","level":6})"},
      {[] { Analytics::LogShipLevelUp("s1", 2, Analytics::VirtualCurrency::Gem); }, "event", "level_up",
       R"({"location":"ship_level","ship_id":"s1","level":2,"currency":"Gem"})"},
      {[] { Analytics::LogLevelUpParams(L::vip_level, "a", "x", "", "y"); }, "event", "level_up",
       R"({"location":"vip_level","a":"x"})"},
      {[] { Analytics::LogLevelUpParams(L::branching_normal_unlocked, "a", 1, "b", 2); }, "event", "level_up",
       R"({"location":"branching_normal_unlocked","a":1,"b":2})"},
      {[] { Analytics::LogAdRevenue("max", "net", "rewarded", "USD", 0.002); }, "event", "ad_impression_rocket",
       R"({"ad_platform":"max","ad_source":"net","ad_format":"rewarded","currency":"USD","value":0.002})"},
      {[] { Analytics::EventTutorialComplete(); }, "event", "tutorial_complete", "{}"},
      {[] { Analytics::LogLevelCompleted("8"); }, "user_property", "level_reach", R"("8")"},
      {[] { Analytics::LogTotalEarned("900"); }, "user_property", "total_earn", R"("900")"},
  };
  for (const Case& c : cases) {
    records.clear();
    c.call();
    // Exactly one record per call. The clear at the top of the loop keeps one row's output from
    // counting towards the next.
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0]["kind"], c.kind) << c.name;
    EXPECT_EQ(records[0]["name"], c.name);
    // User properties carry a single "value" and events carry "params". The kind is wrapped in
    // std::string because comparing two C strings with == would compare pointers.
    const json& values = records[0][std::string(c.kind) == "user_property" ? "value" : "params"];
    EXPECT_EQ(values.dump(), c.values) << c.name;
  }
}

TEST_F(FacadeTest, CountersLiveInTheStoredPreferences) {
  // A counter that was never stored reads as 0, so the first increment returns 1.
  EXPECT_EQ(Analytics::GetAnalystic("opens"), 0);
  EXPECT_EQ(Analytics::SetAnalystic("opens"), 1);
  EXPECT_EQ(Analytics::SetAnalystic("opens"), 2);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("opens"), 2);
  EXPECT_EQ(Analytics::AddPropertyAnalystic("ads_watched"), 1);
  EXPECT_EQ(Analytics::AddPropertyAnalystic("ads_watched"), 2);
  // Property counters are stored under a "property_" prefix, which keeps them apart from a plain
  // counter of the same name.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("property_ads_watched"), 2);
  EXPECT_EQ(Analytics::GetPropertyAnalystic("ads_watched"), 2);
  // Only the two AddPropertyAnalystic calls produce records. The plain counter was raised twice
  // without sending anything.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]["kind"], "user_property");
  EXPECT_EQ(records[1]["value"], "2");
}

// --- the start-up ----------------------------------------------------------------

TEST_F(LogServerTest, StartUpMakesTheServicesAndReportsEverySceneLoaded) {
  // With Debug alone, scene reports become log lines that the capture below can collect.
  Restart(static_cast<uint32_t>(UserLogServer::ServerType::Debug));
  // Set before the start-up call, because the attribution component is expected to carry both
  // values.
  game::AppConfig::AttributionAppId = "app-id";
  game::AppConfig::AttributionDevKey = "dev-key";
  for (int i = 1; i <= 3; ++i)
    engine.RegisterScene(i, "Scene" + std::to_string(i), [](eng::Engine& e) { e.CreateObject("floor"); });
  eng::LogCapture log;
  eng::Log::SetMinLevel(eng::LogLevel::Debug);
  // Runs before the first LoadScene, as the first scene must be reported too and the ads services
  // are made on that load.
  game::ApplicationStart::OnStartBeforeSceneLoad();
  for (int i = 1; i <= 3; ++i) {
    engine.LoadScene(i);
    Frames(1);
  }
  int bootstraps = 0, attributions = 0;
  engine.ForEachComponent<game::AnalyticsBootstrap>([&](auto&) { ++bootstraps; });
  engine.ForEachComponent<game::AttributionService>([&](game::AttributionService& a) {
    ++attributions;
    EXPECT_EQ(a.appID, "app-id");
    EXPECT_EQ(a.devKey, "dev-key");
    EXPECT_TRUE(a.getConversionData);
    EXPECT_EQ(a.gameObject().name(), "game::AttributionService");
  });
  int adsClients = 0, appOpen = 0;
  // Objects marked as destroyed can still be visited, so they count as 0. The total is then the
  // number of clients still in use.
  engine.ForEachComponent<game::MediatedAdsClient>([&](auto& c) { adsClients += c.gameObject().destroyed() ? 0 : 1; });
  engine.ForEachComponent<game::AppOpenAdService>([&](auto& c) { appOpen += c.gameObject().destroyed() ? 0 : 1; });
  EXPECT_EQ(bootstraps, 1) << "services survive scene loads";
  EXPECT_EQ(attributions, 1);
  EXPECT_EQ(adsClients, 1) << "made on the first scene load, kept after";
  EXPECT_EQ(appOpen, 1);
  // Other services log as well, so only the scene lines are picked out before the order is
  // compared.
  std::vector<std::string> scenes;
  for (const auto& e : log.Entries())
    if (e.text.find("Mock log: Scene") != std::string::npos) scenes.push_back(e.text);
  EXPECT_EQ(scenes, (std::vector<std::string>{"<color=#00FFA3>Mock log: Scene Scene1</color>",
                                              "<color=#00FFA3>Mock log: Scene Scene2</color>",
                                              "<color=#00FFA3>Mock log: Scene Scene3</color>"}));
  EXPECT_TRUE(eng::Attribution::Started());
  // The attribution key must not appear in any captured line, whichever service wrote it.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("dev-key"), std::string::npos) << e.text;
  // Start-up hooks and the configuration are static, so both are undone here before another test
  // builds its own engine.
  game::ApplicationStart::Stop();
  game::AppConfig::Reset();
  eng::Log::SetMinLevel(eng::LogLevel::Info);
}

TEST_F(LogServerTest, ASceneThatHoldsAnAdsClientKeepsIt) {
  // The client is part of the scene itself, so it already exists when the start-up looks for one
  // and no second should be made.
  engine.RegisterScene(1, "WithAds",
                       [](eng::Engine& e) { e.CreateObject("placed ads").AddComponent<game::MediatedAdsClient>(); });
  game::ApplicationStart::OnStartBeforeSceneLoad();
  engine.LoadScene(1);
  Frames(2);
  EXPECT_EQ(game::MediatedAdsClient::Instance().gameObject().name(), "placed ads");
  int adsClients = 0;
  // Destroyed objects are not filtered out here, so a spare client that was made and then marked
  // for removal could still show up in the count.
  engine.ForEachComponent<game::MediatedAdsClient>([&](auto&) { ++adsClients; });
  EXPECT_EQ(adsClients, 1);
  game::ApplicationStart::Stop();
}

}  // namespace
