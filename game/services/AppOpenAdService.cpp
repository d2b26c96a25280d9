#include "game/services/AppOpenAdService.h"

#include "engine/core/log.h"
#include "game/services/AppConfig.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/SimulatedAdNetwork.h"

namespace game {

void AppOpenAdService::OnAwake() {
  adUnitIds = AppConfig::AppOpenAdUnitIds;
  if (adUnitIds.empty())
    if (SimulatedAdNetwork* sim = AdsSdk::Simulated()) adUnitIds = sim->config.unitIds.appOpen;
}

void AppOpenAdService::OnDestroy() {
  if (InstanceIfAny() != this) return;
  eng::Platform::RemoveApplicationStateListener(stateListener_);
  _appOpenAd.reset();
  Singleton::OnDestroy();
}

void AppOpenAdService::Start() {
  eng::Vec2 screen = gameObject().engine().input().screenSize();
  ScreenOrientation orientation = screen.x > screen.y ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
  _appOpenAd = std::make_unique<AppOpenAdUnit>(adUnitIds, orientation, *this);
  _appOpenAd->LoadAd();
  stateListener_ = eng::Platform::AddApplicationStateListener(
      [this](eng::Platform::ApplicationState state) { OnAppStateChanged(state); });
}

void AppOpenAdService::RewardedAdEnded() {
  AppOpenAdService* s = InstanceIfAny();
  if (!s || s->CanShow) return;
  s->rewardedReturnUntil_ = eng::Time::unscaledTime() + kRewardedReturnSeconds;
}

namespace {
// A full-screen ad covers the game, or a rewarded answer is still owed.
bool FullscreenAdUnderway() {
  if (MediatedAdsClient* c = MediatedAdsClient::InstanceIfAny(); c && c->IsShowingAd()) return true;
  IMediationSdk* sdk = AdsSdk::MediationIfAny();
  return sdk && sdk->IsShowingFullscreenAd();
}
}  // namespace

void AppOpenAdService::OnAppStateChanged(eng::Platform::ApplicationState state) {
  eng::Log::Debug("App State is ", eng::Platform::ToString(state));
  if (state != eng::Platform::ApplicationState::Foreground || !_appOpenAd) return;
  // Never over a rewarded ad: a return in the middle of one is the return
  // to the video, and the video's own return is spent by it.
  if (FullscreenAdUnderway()) return;
  if (CanShow) _appOpenAd->ShowAdIfAvailable();
  CanShow = true;
  rewardedReturnUntil_ = -1;
}

void AppOpenAdService::Update() {
  if (rewardedReturnUntil_ < 0 || CanShow) return;
  if (FullscreenAdUnderway()) return;
  if (eng::Time::unscaledTime() >= rewardedReturnUntil_) {
    // The video played inside the window: no return came to spend.
    CanShow = true;
    rewardedReturnUntil_ = -1;
  }
}

}  // namespace game
