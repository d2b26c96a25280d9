#include "game/services/MediatedAdsClient.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/log.h"
#include "game/services/Analytics.h"
#include "game/services/AppOpenAdService.h"

namespace game {

MediatedAdsClient* MediatedAdsClient::Find() {
  if (!eng::Engine::Exists()) return nullptr;
  eng::Engine& engine = eng::Engine::Get();
  if (auto* c = engine.Service<MediatedAdsClient>()) return c;
  return engine.FindObjectOfType<MediatedAdsClient>(true);
}

MediatedAdsClient& MediatedAdsClient::Instance() {
  if (MediatedAdsClient* c = Find()) return *c;
  eng::Engine& engine = eng::Engine::Get();
  eng::GameObject& root = engine.CreateObject("MediatedAdsClient");
  return root.AddComponent<MediatedAdsClient>();
}

void MediatedAdsClient::Awake() {
  eng::Engine& engine = gameObject().engine();
  if (MediatedAdsClient* first = engine.Service<MediatedAdsClient>(); first && first != this) {
    // The first client stays in force; a second one (placed in a later
    // scene) goes with its object.
    engine.Destroy(gameObject());
    return;
  }
  engine.SetService<MediatedAdsClient>(this);
  engine.DontDestroyOnLoad(gameObject());
  sceneListener_ = engine.AddSceneUnloading([this](int) { AnswerEverythingNow(); });
}

void MediatedAdsClient::OnDestroy() {
  eng::Engine& engine = gameObject().engine();
  if (engine.Service<MediatedAdsClient>() != this) return;
  engine.RemoveSceneUnloading(sceneListener_);
  engine.SetService<MediatedAdsClient>(nullptr);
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
  ++requests;
  lastPlacement = placementName;
  if (IsRewardedVideoReady()) {
    // The return from the video must not show an app-open ad.
    AppOpenAdService::Instance().CanShow = false;
    _rewarded->ShowRewardedAd(placementName, std::move(onRewarded));
  } else if (IsRewardedInterstitialAdUnitId()) {
    _rewardedInterstitial->ShowRewardedInterstitialAd(placementName, std::move(onRewarded));
  } else if (onRewarded) {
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

void MediatedAdsClient::EnqueueResult(std::function<void(ShowResult)> onRewarded, ShowResult result) {
  uint32_t id = nextPending_++;
  pending_.push_back({id, std::move(onRewarded), result});
  Enqueue(ResultRoutine(id));
}

eng::Routine MediatedAdsClient::ResultRoutine(uint32_t id) {
  // A whole frame: a routine started from Update would be resumed by the
  // same frame's routine step after a plain next-frame wait.
  const int64_t startedAt = eng::Time::frameCount();
  co_await eng::Wait::Until([startedAt] { return eng::Time::frameCount() > startedAt; });
  Deliver(id);
}

void MediatedAdsClient::Deliver(uint32_t id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const PendingResult& p) { return p.id == id; });
  if (it == pending_.end()) return;  // answered already, when a scene was left
  PendingResult p = std::move(*it);
  pending_.erase(it);
  Deliver(std::move(p.onRewarded), p.result);
}

void MediatedAdsClient::Deliver(std::function<void(ShowResult)> onRewarded, ShowResult result) {
  AppOpenAdService::RewardedAdEnded();
  if (onRewarded) onRewarded(result);
}

void MediatedAdsClient::AnswerNow(std::function<void(ShowResult)> onRewarded, ShowResult result) {
  Deliver(std::move(onRewarded), result);
}

void MediatedAdsClient::AnswerEverythingNow() {
  // Oldest first: the answers already decided, then the ads still on screen.
  // Careful: an answer may ask for another ad; take the list first.
  std::vector<PendingResult> owed = std::move(pending_);
  pending_.clear();
  for (PendingResult& p : owed) Deliver(std::move(p.onRewarded), p.result);
  if (_rewarded) _rewarded->AnswerNow();
  if (_rewardedInterstitial) _rewardedInterstitial->AnswerNow();
}

void MediatedAdsClient::Update() {
  if (_loadRoutines.empty()) return;
  eng::Routine next = std::move(_loadRoutines.front());
  _loadRoutines.pop_front();
  StartCoroutine(std::move(next));
}

// --- analytics --------------------------------------------------------------------------

void MediatedAdsClient::LogMonetize(const std::string& logEvent, const std::string& placementName) {
  Analytics::LogEvent(logEvent, {AnalyticsParam::Str("location", placementName)});
  if (logEvent == "monetize_show_video_reward")
    Analytics::LogEvent("rewarded_video_show", {AnalyticsParam::Str("level", std::to_string(curChapter)),
                                                AnalyticsParam::Str("placement", placementName)});
}

void MediatedAdsClient::TrackAdRevenue(const AdInfo& adInfo) {
  std::string format = adInfo.format;
  std::transform(format.begin(), format.end(), format.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  Analytics::LogEvent("ad_impression_rocket",
                      {AnalyticsParam::Str("ad_platform", platformName),
                       AnalyticsParam::Str("ad_source", adInfo.networkName), AnalyticsParam::Str("ad_format", format),
                       AnalyticsParam::Str("currency", "USD"), AnalyticsParam::Float("value", adInfo.revenue)});
}

}  // namespace game
