#include "game/services/RewardedUnit.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "game/services/MediatedAdsClient.h"

namespace game {

RewardedUnit::RewardedUnit(Kind kind, std::string adUnitId, MediatedAdsClient& adsClient)
    : _kind(kind), _adUnitId(std::move(adUnitId)), _adsClient(&adsClient) {
  AdsSdk::Mediation().SetListener(_kind.format, _adUnitId, this);
}

RewardedUnit::~RewardedUnit() {
  // At tear-down the simulated network may already be gone.
  if (IMediationSdk* sdk = AdsSdk::MediationIfAny()) sdk->SetListener(_kind.format, _adUnitId, nullptr);
}

float RewardedUnit::RetryDelay(int32_t attempt) {
  // 2, 4, 8, 16, 16, ... seconds: a network with no fill is asked again
  // often enough to catch its next ad, never in a tight loop.
  return static_cast<float>(1 << std::clamp(attempt, 1, 4));
}

void RewardedUnit::Load() {
  AdsSdk::Mediation().LoadAd(_kind.format, _adUnitId);
}

bool RewardedUnit::IsReady() const {
  return AdsSdk::Mediation().IsAdReady(_kind.format, _adUnitId);
}

eng::Routine RewardedUnit::LoadAfter(float seconds) {
  // Game time: the wait stands still while the game is frozen.
  co_await eng::Wait::Seconds(seconds);
  Load();
}

void RewardedUnit::Show(const std::string& placementName, std::function<void(ShowResult)> onRewarded) {
  if (_isShowing) {
    // One ad of a unit on screen at a time; the one showing keeps its answer.
    _adsClient->EnqueueResult(std::move(onRewarded), ShowResult::Failed);
    return;
  }
  _onRewarded = std::move(onRewarded);
  _showResult = ShowResult::Skipped;
  if (!IsReady()) {
    Answer(ShowResult::Failed);
    return;
  }
  _isShowing = true;
  AdsSdk::Mediation().ShowAd(_kind.format, _adUnitId, placementName);
  MediatedAdsClient::LogMonetize(_kind.monetizeEvent, placementName);
}

void RewardedUnit::Answer(ShowResult result) {
  _isShowing = false;
  // Taken out: a second close or failure of the same ad answers nothing.
  if (_onRewarded) _adsClient->EnqueueResult(std::exchange(_onRewarded, nullptr), result);
}

void RewardedUnit::AnswerNow() {
  if (!_isShowing || !_onRewarded) return;
  _adsClient->AnswerNow(std::exchange(_onRewarded, nullptr), _showResult);
}

// --- the SDK's callbacks ----------------------------------------------------------------

void RewardedUnit::OnAdLoaded(const AdInfo&) {
  eng::Log::Debug(_kind.logName, " loaded");
  _retryAttempt = 0;
}

void RewardedUnit::OnAdLoadFailed(const AdError& error) {
  eng::Log::Debug(_kind.logName, " failed to load with error code: ", ToString(error.code));
  ++_retryAttempt;
  _adsClient->Enqueue(LoadAfter(RetryDelay(_retryAttempt)));
}

void RewardedUnit::OnAdDisplayed(const AdInfo&) {
  eng::Log::Debug(_kind.logName, " displayed");
  _showResult = ShowResult::Skipped;
}

void RewardedUnit::OnAdDisplayFailed(const AdError& error, const AdInfo&) {
  eng::Log::Debug(_kind.logName, " failed to display with error code: ", ToString(error.code));
  _showResult = ShowResult::Failed;
  Answer(ShowResult::Failed);
  Load();
}

void RewardedUnit::OnAdClicked(const AdInfo&) {
  eng::Log::Debug(_kind.logName, " clicked");
}

void RewardedUnit::OnAdHidden(const AdInfo&) {
  eng::Log::Debug(_kind.logName, " dismissed");
  Answer(_showResult);
  Load();
}

void RewardedUnit::OnAdReceivedReward(const AdInfo&) {
  eng::Log::Debug(_kind.logName, " received reward");
  _showResult = ShowResult::Finished;
}

void RewardedUnit::OnAdRevenuePaid(const AdInfo& info) {
  eng::Log::Debug(_kind.logName, " revenue paid");
  _adsClient->TrackAdRevenue(info);
}

}  // namespace game
