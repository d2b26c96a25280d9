// The seam between the game's ads client and the ad networks behind it.
//
// MediatedAdsClient and AppOpenAdService speak only to these two
// interfaces: the mediation SDK (rewarded video, rewarded interstitial,
// medium rectangle) and the app-open ad network. The simulated network
// (SimulatedAdNetwork) implements both and is the default; a real SDK's
// adapter implements the same operations and is installed with
// AdsSdk::Install before the ads client starts.
//
// Contract for an implementation:
// - Every callback is made on the main thread, never from inside the call
//   that caused it (an SDK answering from another thread posts to the main
//   thread first).
// - A full-screen ad unit is "ready" from its loaded callback until it is
//   shown; showing it consumes it, and a new load is the client's job.
// - An ad that was displayed ends with exactly one hidden callback; one
//   that could not be displayed ends with one display-failed callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {

// Why a load or a display failed; the name is what the debug lines show.
enum class AdErrorCode : int32_t {
  Unspecified = -1,
  NoFill = 204,
  NoNetwork = -1009,
  NotInitialized = -5601,
  AdNotReady = -24,
  DisplayFailed = -4205,
  FullscreenAdAlreadyShowing = -23,
};
std::string_view ToString(AdErrorCode code);

struct AdError {
  AdErrorCode code = AdErrorCode::Unspecified;
  std::string message;
};

// What the network tells about one impression (revenue in USD).
struct AdInfo {
  std::string adUnitId;
  std::string format;       // "REWARDED", "REWARDED_INTER", "MREC"
  std::string networkName;  // the network that filled the impression
  std::string placement;
  double revenue = 0;
};

// The callbacks of one mediation ad unit. Units override what they need.
class IMediationAdListener {
 public:
  virtual ~IMediationAdListener() = default;
  virtual void OnAdLoaded(const AdInfo&) {}
  virtual void OnAdLoadFailed(const AdError&) {}
  virtual void OnAdDisplayed(const AdInfo&) {}
  virtual void OnAdDisplayFailed(const AdError&, const AdInfo&) {}
  virtual void OnAdClicked(const AdInfo&) {}
  virtual void OnAdHidden(const AdInfo&) {}
  virtual void OnAdReceivedReward(const AdInfo&) {}
  virtual void OnAdRevenuePaid(const AdInfo&) {}
};

enum class MediationFormat : uint8_t { Rewarded, RewardedInterstitial };
enum class MRecPosition : uint8_t { BottomCenter, TopCenter, Centered };

// The ad-mediation SDK.
class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;
  // Initialises with the account key; `onInitialized` is called once when
  // the SDK can create ad units. The key is a secret: never logged.
  virtual void Initialize(const std::string& sdkKey, std::function<void()> onInitialized) = 0;

  // Full-screen units. `listener` stays valid while the SDK lives (units
  // live as long as the ads client); null stops the callbacks.
  virtual void SetListener(MediationFormat format, const std::string& adUnitId, IMediationAdListener* listener) = 0;
  virtual void LoadAd(MediationFormat format, const std::string& adUnitId) = 0;
  virtual bool IsAdReady(MediationFormat format, const std::string& adUnitId) const = 0;
  virtual void ShowAd(MediationFormat format, const std::string& adUnitId, const std::string& placement) = 0;

  // The medium rectangle: a view that loads (and refreshes) by itself.
  virtual void CreateMRec(const std::string& adUnitId, MRecPosition position, IMediationAdListener* listener) = 0;
  virtual void ShowMRec(const std::string& adUnitId) = 0;
  virtual void HideMRec(const std::string& adUnitId) = 0;
  virtual void DestroyMRec(const std::string& adUnitId) = 0;

  // True while one of its full-screen ads covers the game.
  virtual bool IsShowingFullscreenAd() const = 0;
};

enum class ScreenOrientation : uint8_t { Portrait, Landscape };

// One loaded app-open ad. The owner sets the handlers before Show(); each
// is called on the main thread, by a caller that holds a reference to the
// ad (so a handler may drop the owner's).
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual void Show() = 0;

  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void(std::string_view currency, double value)> OnAdPaid;
};

struct AppOpenAdRequest {
  std::string keywords;  // the default request asks for nothing in particular
};

// The app-open ad network (a second network, apart from the mediation).
class IAppOpenAdNetwork {
 public:
  virtual ~IAppOpenAdNetwork() = default;
  // Loads one app-open ad for `adUnitId`; `onLoaded` gets the ad, or null
  // and the error, exactly once.
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
  virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                             const AppOpenAdRequest& request, LoadCallback onLoaded) = 0;
};

class SimulatedAdNetwork;

// Which implementations the ads client talks to. Unset: the simulated
// network of the current engine (made on first use).
namespace AdsSdk {
void Install(IMediationSdk* mediation, IAppOpenAdNetwork* appOpen);
IMediationSdk& Mediation();
IAppOpenAdNetwork& AppOpen();
// The installed SDK, or the current engine's simulated network when one
// exists; null otherwise (made by nothing: for tear-down).
IMediationSdk* MediationIfAny();
// The simulated network when it serves (no real SDK installed), made if
// missing; null when a real SDK is installed.
SimulatedAdNetwork* Simulated();
}  // namespace AdsSdk

}  // namespace game
