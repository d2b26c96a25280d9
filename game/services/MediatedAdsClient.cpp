/*
 * Sends a request for a rewarded ad to the video unit if that is ready, else to the rewarded
 * interstitial, and fails it on the spot when neither is. The units are made once the mediation
 * SDK has reported itself ready, so until then show requests fail and a wanted rectangle is just
 * remembered. A result decided by a unit is stored in pending_ under an id and queued as a
 * routine; Update starts the routine and Deliver makes the call. Leaving a scene empties pending_
 * early, and a routine that runs afterwards finds its id gone and does nothing.
 */
#include "game/services/MediatedAdsClient.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/log.h"
#include "game/services/Analytics.h"
#include "game/services/AppConfig.h"
#include "game/services/AppOpenAdService.h"
#include "game/services/SimulatedAdNetwork.h"

namespace game {

void MediatedAdsClient::OnAwake() {
  eng::Engine& engine = gameObject().engine();
  mediationSdkKey = AppConfig::MediationSdkKey;
  rewardedAdUnitId = AppConfig::RewardedAdUnitId;
  rewardedInterstitialAdUnitId = AppConfig::RewardedInterstitialAdUnitId;
  mRecAdUnitId = AppConfig::MRecAdUnitId;
  if (SimulatedAdNetwork* sim = AdsSdk::Simulated()) {
    // No account of a real network: the simulation's own units.
    const AdConfig::UnitIds& ids = sim->config.unitIds;
    if (rewardedAdUnitId.empty()) rewardedAdUnitId = ids.rewarded;
    if (rewardedInterstitialAdUnitId.empty()) rewardedInterstitialAdUnitId = ids.rewardedInterstitial;
    if (mRecAdUnitId.empty()) mRecAdUnitId = ids.mrec;
    platformName = sim->config.platform;
  }
  // The lambda holds a bare this, so OnDestroy has to remove the listener through the handle kept
  // here.
  sceneListener_ = engine.AddSceneUnloading([this](int) { AnswerEverythingNow(); });
}

void MediatedAdsClient::OnDestroy() {
  if (InstanceIfAny() != this) return;  // a second client, gone with its object
  gameObject().engine().RemoveSceneUnloading(sceneListener_);
  Singleton::OnDestroy();
  // Before the network goes: the units stop listening to it.
  _rewarded.reset();
  _rewardedInterstitial.reset();
  _mrec.reset();
}

// --- start-up ----------------------------------------------------------------------------

void MediatedAdsClient::Start() {
  AdsSdk::Mediation().Initialize(mediationSdkKey, [this] { OnInitialized(); });
}

void MediatedAdsClient::OnInitialized() {
  // A repeated report is ignored: making the units again would destroy the old ones together with
  // any callback they still hold.
  if (initialized_) return;
  initialized_ = true;
  // Each unit starts loading when it is made.
  if (!rewardedAdUnitId.empty()) {
    _rewarded = std::make_unique<RewardedAdUnit>(rewardedAdUnitId, *this);
    _rewarded->LoadRewardedAd();
  } else {
    eng::Log::Warning("Ads: no rewarded video unit is configured; every rewarded ad fails");
  }
  if (!rewardedInterstitialAdUnitId.empty()) {
    _rewardedInterstitial = std::make_unique<RewardedInterstitialAdUnit>(rewardedInterstitialAdUnitId, *this);
    _rewardedInterstitial->LoadRewardedInterstitialAd();
  }
  if (!mRecAdUnitId.empty()) {
    _mrec = std::make_unique<MrecAdUnit>(mRecAdUnitId, *this);
    if (mrecWanted_) _mrec->ToggleMRecVisibility(true);
  }
}

// --- showing -----------------------------------------------------------------------------

bool MediatedAdsClient::IsRewardedVideoReady() const {
  return _rewarded && _rewarded->IsReady();
}

bool MediatedAdsClient::IsRewardedInterstitialAdUnitId() const {
  return !rewardedInterstitialAdUnitId.empty() && _rewardedInterstitial && _rewardedInterstitial->IsReady();
}

void MediatedAdsClient::ShowRewardedVideo(const std::string& placementName,
                                          std::function<void(ShowResult)> onRewarded) {
  // Counted before a route is chosen, so requests that fail at once are included. A direct call of
  // ShowRewardedInterstitialAd changes neither field.
  ++requests;
  lastPlacement = placementName;
  if (IsRewardedVideoReady()) {
    // The return from the video must not show an app-open ad.
    AppOpenAdService::Instance().CanShow = false;
    _rewarded->ShowRewardedAd(placementName, std::move(onRewarded));
  } else if (IsRewardedInterstitialAdUnitId()) {
    _rewardedInterstitial->ShowRewardedInterstitialAd(placementName, std::move(onRewarded));
  } else if (onRewarded) {
    // Runs inside the caller's own call and bypasses Deliver, so this path makes no call to
    // RewardedAdEnded.
    onRewarded(ShowResult::Failed);
  }
}

void MediatedAdsClient::ShowRewardedInterstitialAd(const std::string& placementName,
                                                   std::function<void(ShowResult)> onRewarded) {
  if (IsRewardedInterstitialAdUnitId())
    _rewardedInterstitial->ShowRewardedInterstitialAd(placementName, std::move(onRewarded));
  else if (onRewarded)
    onRewarded(ShowResult::Failed);
}

void MediatedAdsClient::ToggleMRec(bool isActive) {
  // Asked before the SDK is up: applied when the unit is made.
  mrecWanted_ = isActive;
  if (_mrec) _mrec->ToggleMRecVisibility(isActive);
}

bool MediatedAdsClient::IsShowingAd() const {
  return !pending_.empty() || (_rewarded && _rewarded->IsShowing()) ||
         (_rewardedInterstitial && _rewardedInterstitial->IsShowing());
}

// --- answers and the routine queue --------------------------------------------------------

void MediatedAdsClient::Enqueue(eng::Routine routine) {
  _loadRoutines.push_back(std::move(routine));
}

// Keeps the callback in pending_ rather than inside the routine, so AnswerEverythingNow can reach
// it before the routine has run. The two are linked by an id because positions in pending_ shift
// whenever an entry is erased.
void MediatedAdsClient::EnqueueResult(std::function<void(ShowResult)> onRewarded, ShowResult result) {
  uint32_t id = nextPending_++;
  pending_.push_back({id, std::move(onRewarded), result});
  Enqueue(ResultRoutine(id));
}

eng::Routine MediatedAdsClient::ResultRoutine(uint32_t id) {
  // A whole frame: a routine started from Update would be resumed by the
  // same frame's routine step after a plain next-frame wait.
  const int64_t startedAt = eng::Time::frameCount();
  // If the body first runs in frame 100, the wait ends in frame 101 at the earliest.
  co_await eng::Wait::Until([startedAt] { return eng::Time::frameCount() > startedAt; });
  Deliver(id);
}

void MediatedAdsClient::Deliver(uint32_t id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const PendingResult& p) { return p.id == id; });
  if (it == pending_.end()) return;  // answered already, when a scene was left
  // Moved out and erased before the callback runs: the callback may ask for another ad, which can
  // grow pending_ and leave the iterator invalid.
  PendingResult p = std::move(*it);
  pending_.erase(it);
  Deliver(std::move(p.onRewarded), p.result);
}

// RewardedAdEnded comes before the callback, and also when there is no callback, so the app-open
// service hears of the end before the caller's code goes on.
void MediatedAdsClient::Deliver(std::function<void(ShowResult)> onRewarded, ShowResult result) {
  AppOpenAdService::RewardedAdEnded();
  if (onRewarded) onRewarded(result);
}

// Skips pending_ and the routine queue: the callback has run by the time this returns.
void MediatedAdsClient::AnswerNow(std::function<void(ShowResult)> onRewarded, ShowResult result) {
  Deliver(std::move(onRewarded), result);
}

void MediatedAdsClient::AnswerEverythingNow() {
  // Oldest first: the answers already decided, then the ads still on screen.
  // Careful: an answer may ask for another ad; take the list first.
  std::vector<PendingResult> owed = std::move(pending_);
  // Cleared before the callbacks, not after them: an entry added by one of them must stay for its
  // own routine.
  pending_.clear();
  for (PendingResult& p : owed) Deliver(std::move(p.onRewarded), p.result);
  // The unit gives up its callback but stays marked as showing until the SDK reports the close,
  // which then finds nothing left to answer.
  if (_rewarded) _rewarded->AnswerNow();
  if (_rewardedInterstitial) _rewardedInterstitial->AnswerNow();
}

// Three routines queued together start in three successive frames. Each is taken off the queue
// before it starts, so it may enqueue another.
void MediatedAdsClient::Update() {
  if (_loadRoutines.empty()) return;
  eng::Routine next = std::move(_loadRoutines.front());
  _loadRoutines.pop_front();
  StartCoroutine(std::move(next));
}

// --- analytics --------------------------------------------------------------------------

void MediatedAdsClient::LogMonetize(const std::string& logEvent, const std::string& placementName) {
  Analytics::LogMonetize(logEvent, placementName);
}

void MediatedAdsClient::TrackAdRevenue(const AdInfo& adInfo) {
  std::string format = adInfo.format;
  // tolower needs a value that fits an unsigned char, hence the parameter type. REWARDED_INTER
  // becomes rewarded_inter.
  std::transform(format.begin(), format.end(), format.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  Analytics::LogAdRevenue(platformName, adInfo.networkName, format, "USD", adInfo.revenue);
}

}  // namespace game
