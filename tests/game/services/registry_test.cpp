// The service registry: one shared instance per service, made on first use
// or taken from the scene, surviving scene loads; the account settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/DataFile.h"
#include "game/services/AppConfig.h"
#include "game/services/Singleton.h"

namespace {

using eng::Engine;

// The awake count is static and carries over between tests, so a test that reads it sets it to 0
// first.
struct Radio : game::Singleton<Radio> {
  static inline int awakened = 0;
  void OnAwake() override { ++awakened; }
};

// Constructions are counted per type and Init calls per object, so a second instance would show up
// in the first count even if its address were never seen.
struct Counter : game::SingletonClass<Counter>, game::IService {
  static inline int made = 0;
  int inits = 0;
  Counter() { ++made; }
  void Init() override { ++inits; }
};

// Counts the live radios. One whose object is already marked destroyed adds 0, as it may still be
// visited.
int CountRadios(Engine& e) {
  int n = 0;
  e.ForEachComponent<Radio>([&](Radio& r) { n += r.gameObject().destroyed() ? 0 : 1; });
  return n;
}

TEST(Singleton, InstanceMakesOneNamedObjectThatSurvivesSceneLoads) {
  Engine engine;
  engine.RegisterScene(1, "one", [](Engine& e) { e.CreateObject("in-one"); });
  engine.RegisterScene(2, "two", [](Engine& e) { e.CreateObject("in-two"); });
  Radio::awakened = 0;
  engine.LoadScene(1);
  engine.Frame(0.016f);
  Radio& first = Radio::Instance();
  EXPECT_EQ(first.gameObject().name(), game::TypeName<Radio>());
  // Radio lives in an unnamed namespace, whose spelling differs between compilers, so only the end
  // of the name is checked literally.
  EXPECT_NE(first.gameObject().name().find("::Radio"), std::string::npos);
  EXPECT_EQ(Radio::awakened, 1);
  EXPECT_EQ(&Radio::Instance(), &first);
  // Starting from scene 1, the sequence 2, 1, 2 also returns to scenes that were loaded before.
  // The address must stay the same throughout, so the object is kept and not remade.
  for (int scene : {2, 1, 2}) {
    engine.LoadScene(scene);
    engine.Frame(0.016f);
    EXPECT_EQ(&Radio::Instance(), &first);
  }
  EXPECT_EQ(CountRadios(engine), 1);
  // Still 1 after four scene loads: waking again would mean that a new component had been made.
  EXPECT_EQ(Radio::awakened, 1);
}

TEST(Singleton, OneAlreadyInTheSceneIsKeptAndALaterOneDestroysItself) {
  Engine engine;
  engine.RegisterScene(1, "placed", [](Engine& e) { e.CreateObject("placed radio").AddComponent<Radio>(); });
  engine.RegisterScene(2, "another", [](Engine& e) { e.CreateObject("second radio").AddComponent<Radio>(); });
  engine.LoadScene(1);
  engine.Frame(0.016f);
  // Instance adopts the radio that the scene placed, so the object keeps its scene name and does
  // not get the type name.
  Radio& placed = Radio::Instance();
  EXPECT_EQ(placed.gameObject().name(), "placed radio");
  engine.LoadScene(2);
  engine.Frame(0.016f);
  // The extra frame gives the second radio time to wake, find the place taken and have its whole
  // object removed.
  engine.Frame(0.016f);
  EXPECT_EQ(&Radio::Instance(), &placed);
  EXPECT_EQ(engine.Find("second radio"), nullptr);
  EXPECT_EQ(CountRadios(engine), 1);
}

TEST(Singleton, ANewEngineStartsWithoutTheOldInstance) {
  {
    // The inner scope destroys this engine before the next one is built, and the shared pointer
    // must not survive it.
    Engine engine;
    Radio::Instance();
  }
  Engine engine;
  // InstanceIfAny has to be asked before Instance, which would make a radio and hide a leftover
  // pointer.
  EXPECT_EQ(Radio::InstanceIfAny(), nullptr);
  Radio& r = Radio::Instance();
  EXPECT_EQ(&r.gameObject().engine(), &engine);
}

TEST(SingletonClass, MadeOnceOnFirstUse) {
  // This kind of service is a plain object, not a component, so no engine is needed here.
  Counter& a = Counter::Instance();
  a.Init();
  EXPECT_EQ(&Counter::Instance(), &a);
  EXPECT_EQ(Counter::made, 1);
  // At least 1 and not exactly 1, because the instance outlives the test and keeps its count if
  // the test is repeated in the same process.
  EXPECT_GE(a.inits, 1);
}

TEST(TypeName, GivesTheFullName) {
  EXPECT_EQ(game::TypeName<game::AppConfig>(), "game::AppConfig");
  EXPECT_EQ(game::TypeName<int>(), "int");
}

// --- AppConfig -----------------------------------------------------------------

class AppConfigTest : public ::testing::Test {
 protected:
  // Environment variables and the configuration are shared by the whole process. The defaults test
  // relies on both being put back after its neighbours.
  void TearDown() override {
    unsetenv("HORDEFIELD_APP_CONFIG");
    unsetenv("HORDEFIELD_ANALYTICS_URL");
    game::AppConfig::Reset();
  }
  // The process id and a running number make the file name unique, so parallel test processes and
  // several files within one test do not collide.
  std::string Write(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() /
                ("hf_app_config_" + std::to_string(::getpid()) + "_" + std::to_string(files_++) + ".json");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load opens the file.
    std::ofstream(path) << text;
    written_.push_back(path);
    return path.string();
  }
  // Removes the files once the test is over, including after a failed check.
  ~AppConfigTest() override {
    for (auto& p : written_) std::filesystem::remove(p);
  }
  int files_ = 0;
  std::vector<std::filesystem::path> written_;
};

TEST_F(AppConfigTest, ShippedDefaultsAreEmpty) {
  game::AppConfig::Load();
  EXPECT_EQ(game::AppConfig::MediationSdkKey, "");
  EXPECT_EQ(game::AppConfig::RewardedAdUnitId, "");
  EXPECT_EQ(game::AppConfig::RewardedInterstitialAdUnitId, "");
  EXPECT_EQ(game::AppConfig::MRecAdUnitId, "");
  EXPECT_TRUE(game::AppConfig::AppOpenAdUnitIds.empty());
  EXPECT_EQ(game::AppConfig::AttributionDevKey, "");
  EXPECT_EQ(game::AppConfig::AttributionAppId, "");
  EXPECT_EQ(game::AppConfig::AnalyticsUrl, "");
}

TEST_F(AppConfigTest, ADeploymentFileThenTheEnvironmentWin) {
  setenv("HORDEFIELD_APP_CONFIG",
         Write(R"({"MediationSdkKey":"k-1_2","RewardedAdUnitId":"00ff00ff00ff00ff",
                   "AppOpenAdUnitIds":["a/1","b/2","c/3"],"AttributionDevKey":"dev",
                   "AnalyticsUrl":"http://127.0.0.1:9/a"})")
             .c_str(),
         1);
  setenv("HORDEFIELD_ANALYTICS_URL", "https://collector.example/events", 1);
  // The file supplies all the fields and the environment then replaces only the URL. The keys and
  // ad units must still be the ones from the file.
  game::AppConfig::Load();
  EXPECT_EQ(game::AppConfig::MediationSdkKey, "k-1_2");
  EXPECT_EQ(game::AppConfig::RewardedAdUnitId, "00ff00ff00ff00ff");
  EXPECT_EQ(game::AppConfig::AppOpenAdUnitIds, (std::vector<std::string>{"a/1", "b/2", "c/3"}));
  EXPECT_EQ(game::AppConfig::AttributionDevKey, "dev");
  EXPECT_EQ(game::AppConfig::AnalyticsUrl, "https://collector.example/events");
  // An empty override turns delivery off.
  setenv("HORDEFIELD_ANALYTICS_URL", "", 1);
  // A variable that is set but empty still overrides the file, so the result is an empty URL and
  // not the address in the file.
  game::AppConfig::Load();
  EXPECT_EQ(game::AppConfig::AnalyticsUrl, "");
}

TEST_F(AppConfigTest, ABadEnvironmentUrlIsIgnored) {
  setenv("HORDEFIELD_APP_CONFIG", Write(R"({"AnalyticsUrl":"http://127.0.0.1:9/a"})").c_str(), 1);
  setenv("HORDEFIELD_ANALYTICS_URL", "file:///etc/passwd", 1);
  eng::LogCapture captured;
  game::AppConfig::Load();
  // The rejected override falls back to the file's URL and does not stop the load, unlike a bad
  // value in the file itself.
  EXPECT_EQ(game::AppConfig::AnalyticsUrl, "http://127.0.0.1:9/a");
  EXPECT_TRUE(captured.Contains("HORDEFIELD_ANALYTICS_URL"));
  // The warning names the variable but must not repeat its contents.
  EXPECT_FALSE(captured.Contains("passwd"));
}

TEST_F(AppConfigTest, BadFilesNameTheFieldAndNeverTheValue) {
  struct Case {
    const char* text;
    const char* field;
  };
  // List elements are named by a zero-based index, so the empty second entry is reported as [1].
  // The number 1e400 is too large for a double and already fails in the parser.
  const Case cases[] = {
      {R"({"MediationSdkKey": 12})", "MediationSdkKey"},
      {R"({"AttributionDevKey": "secret value"})", "AttributionDevKey"},
      {R"({"AppOpenAdUnitIds": "secret"})", "AppOpenAdUnitIds"},
      {R"({"AppOpenAdUnitIds": ["ok", ""]})", "AppOpenAdUnitIds[1]"},
      {R"({"AnalyticsUrl": "ftp://secret"})", "AnalyticsUrl"},
      {R"({"AnalyticsKey": "secret" "x"})", "not valid JSON"},
      {R"({"AnalyticsKey": 1e400})", "not valid JSON"},
      {R"(["secret"])", "(root)"},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.text);
    setenv("HORDEFIELD_APP_CONFIG", path.c_str(), 1);
    // Caught by hand because the message itself is under test: it has to contain the path and the
    // field but not the offending value.
    try {
      game::AppConfig::Load();
      // Reached only if Load did not throw, so a bad file that is accepted fails the test.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const game::DataError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
      EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
  }
}

TEST(AppConfigUrl, OnlyHttpAddressesAreUsable) {
  EXPECT_TRUE(game::AppConfig::IsUsableUrl("http://127.0.0.1:8080/collect"));
  EXPECT_TRUE(game::AppConfig::IsUsableUrl("https://a.example"));
  // An http or https scheme alone is not enough: a host must follow it, and a space or newline
  // makes the address unusable.
  for (const char* bad : {"", "http://", "https:///x", "ftp://a", "file:///x", "http://a b", "http://a\n", "a.example"})
    EXPECT_FALSE(game::AppConfig::IsUsableUrl(bad)) << bad;
}

}  // namespace
