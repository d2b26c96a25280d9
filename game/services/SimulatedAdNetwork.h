// The stand-in for the ad networks (the default behind AdsSdk): the
// mediation SDK with its rewarded video, rewarded interstitial and medium
// rectangle, and the app-open ad network, as one component.
//
// It behaves like the real thing the client was written against: ads are
// loaded ahead (taking `loadSeconds` of real time), fill or not by the fill
// rate, fail with NoNetwork while eng::Platform::IsReachable() is false,
// are consumed by showing them, and every callback comes from the
// network's Update, never from inside the call that caused it.
//
// A full-screen ad is the overlay "AdOverlay" (a child of the persistent
// object "AdNetwork"), with its kind in big letters ("Rewarded video",
// "Rewarded interstitial", "App-open ad"), a countdown in real time
// ("AdCountdown") and the close button "AdClose" (names the bot looks
// for). A rewarded ad pays its reward when the countdown ends; closing it
// before then is an early close. The medium rectangle is the box "AdMRec"
// at the bottom of the screen.
//
// Configuration: data/ads.json, one section per format ("rewarded",
// "rewardedInterstitial", "mrec", "appOpen", each with the simulation's own
// unit identifier for when the account settings name none), then the
// environment:
// HORDEFIELD_AD_FILL and HORDEFIELD_AD_SECONDS set the fill rate and the
// length of both rewarded formats, HORDEFIELD_APP_OPEN_FILL the app-open
// fill rate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/ui/widgets.h"
#include "game/services/AdsSdk.h"

namespace game {

class DataNode;

// How one simulated format behaves.
struct AdFormatConfig {
  float fillRate = 1.0f;         // share of loads that find an ad, 0..1
  float seconds = 5.0f;          // length of one ad on screen, real seconds
  float loadSeconds = 1.0f;      // time a load takes, real seconds
  float displayFailRate = 0.0f;  // share of shows that fail to display
  float earlyCloseRate = 0.0f;   // share of shows the viewer closes halfway, before the reward
  float revenue = 0.01f;         // paid per impression, USD
  std::string network = "Simulated Network";

  // Reads a section; absent fields keep the values of `defaults`.
  static AdFormatConfig FromData(const DataNode& node, const AdFormatConfig& defaults);
};

struct AdConfig {
  AdFormatConfig rewarded;
  AdFormatConfig rewardedInterstitial;
  AdFormatConfig mrec{.seconds = 0, .revenue = 0.002f};
  AdFormatConfig appOpen{.seconds = 4, .revenue = 0.005f, .network = "Simulated App Open"};
  float initSeconds = 0.5f;  // the SDK's start-up, real seconds
  // The mediation platform's short name in the revenue reports.
  std::string platform = "simulated";
  // The simulation's own ad units, used where the account settings
  // (AppConfig) name none; an empty one is a unit not configured.
  struct UnitIds {
    std::string rewarded = "simulated-rewarded";
    std::string rewardedInterstitial;
    std::string mrec;
    std::vector<std::string> appOpen = {"simulated-app-open-1", "simulated-app-open-2", "simulated-app-open-3"};
  } unitIds;

  // Defaults, then data/ads.json when it exists (a bad file throws a
  // DataError naming the file, field and reason), then the environment.
  static AdConfig Load();
  // Reads the fields of an ads file; absent fields keep their defaults.
  static AdConfig FromData(const DataNode& root);
  // Applies overrides given as text (null: no override). A value that is not
  // a number in range is reported with the variable's name and ignored.
  void ApplyOverrides(const char* fill, const char* seconds, const char* appOpenFill = nullptr);
  void ApplyEnvironment();
};

class SimulatedAdNetwork : public eng::Component, public IMediationSdk, public IAppOpenAdNetwork {
 public:
  // The network of the current engine, made (with its overlay) if missing.
  static SimulatedAdNetwork& Ensure();
  // The network of the current engine, or null when none was made.
  static SimulatedAdNetwork* Get();

  AdConfig config;

  // Counts for tests and the bot: shows asked, ads put on screen, loads
  // asked, app-open ads shown.
  int32_t requests = 0;
  int32_t shown = 0;
  int32_t loads = 0;
  int32_t appOpenLoads = 0;
  int32_t appOpenShown = 0;
  std::string lastPlacement;

  // --- IMediationSdk ---
  void Initialize(const std::string& sdkKey, std::function<void()> onInitialized) override;
  void SetListener(MediationFormat format, const std::string& adUnitId, IMediationAdListener* listener) override;
  void LoadAd(MediationFormat format, const std::string& adUnitId) override;
  bool IsAdReady(MediationFormat format, const std::string& adUnitId) const override;
  void ShowAd(MediationFormat format, const std::string& adUnitId, const std::string& placement) override;
  void CreateMRec(const std::string& adUnitId, MRecPosition position, IMediationAdListener* listener) override;
  void ShowMRec(const std::string& adUnitId) override;
  void HideMRec(const std::string& adUnitId) override;
  void DestroyMRec(const std::string& adUnitId) override;
  bool IsShowingFullscreenAd() const override { return showing_.active; }

  // --- IAppOpenAdNetwork ---
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AppOpenAdRequest& request,
                     LoadCallback onLoaded) override;

  // Every loaded ad is gone, as if each had expired: with a fill rate of 0
  // the next request finds nothing (tests, and trying the no-fill paths).
  void DiscardLoadedAds();

  // What the close button does: the overlay goes, the callbacks follow.
  void Close();
  bool IsShowing() const { return showing_.active; }
  bool IsShowingAppOpen() const { return showing_.active && showing_.appOpen; }
  bool IsMRecShown() const;
  // Real seconds of the ad still to watch (0 once closing it pays).
  float SecondsLeft() const { return showing_.secondsLeft > 0 ? showing_.secondsLeft : 0; }

  eng::GameObject* overlay() const { return overlay_; }
  eng::Button* closeButton() const { return closeButton_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  class SimAppOpenAd;
  struct Unit {
    MediationFormat format;
    std::string id;
    IMediationAdListener* listener = nullptr;
    enum class State : uint8_t { Empty, Loading, Ready } state = State::Empty;
    double loadDoneAt = 0;
  };
  struct MRec {
    std::string id;
    IMediationAdListener* listener = nullptr;
    bool visible = false;
    bool loaded = false;
    bool loading = false;
    double loadDoneAt = 0;
  };
  struct AppOpenLoad {
    std::string id;
    double doneAt = 0;
    LoadCallback onLoaded;
  };
  struct Showing {
    bool active = false;
    bool appOpen = false;
    MediationFormat format = MediationFormat::Rewarded;
    std::string unitId;
    float seconds = 0;
    float secondsLeft = 0;
    float closeAtLeft = -1;  // an early close: closes itself when this much is left
    bool rewardPaid = false;
    std::shared_ptr<SimAppOpenAd> appOpenAd;
  };

  Unit* FindUnit(MediationFormat format, const std::string& id);
  const Unit* FindUnit(MediationFormat format, const std::string& id) const;
  MRec* FindMRec(const std::string& id);
  const AdFormatConfig& ConfigOf(MediationFormat format) const;
  AdInfo InfoFor(MediationFormat format, const std::string& id, const std::string& placement) const;
  bool Draw(float rate);
  // Runs `fn` from the next Update (the main-thread callback path).
  void Post(std::function<void()> fn);
  void ShowAppOpen(const std::shared_ptr<SimAppOpenAd>& ad);
  void PutOnScreen(std::string kind, std::string placement, const AdFormatConfig& c);
  void FinishLoads(double now);
  void BuildOverlay();
  void BuildMRec();
  void ShowCountdown();

  eng::Rng rng_;
  bool initialized_ = false;
  double initDoneAt_ = -1;
  std::function<void()> onInitialized_;
  std::vector<Unit> units_;
  std::vector<MRec> mrecs_;
  std::vector<AppOpenLoad> appOpenLoads_;
  std::vector<std::function<void()>> posted_, delivering_;
  Showing showing_;
  int32_t shownSeconds_ = -1;  // the whole second on the label, to rebuild it only when it changes

  eng::GameObject* overlay_ = nullptr;
  eng::Text* kindText_ = nullptr;
  eng::Text* placementText_ = nullptr;
  eng::Text* countdownText_ = nullptr;
  eng::Image* countdownRing_ = nullptr;
  eng::GameObject* countdownTrack_ = nullptr;
  eng::Button* closeButton_ = nullptr;
  eng::GameObject* mrecView_ = nullptr;
};

}  // namespace game
