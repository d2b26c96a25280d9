// What the two rewarded formats share: keeping one ad loaded, retrying a
// failed load after 2, 4, 8, 16, 16, ... seconds of game time, and turning
// the SDK's callbacks for the ad on screen into one ShowResult.
//
// Each show request is answered exactly once: the callback is taken out of
// the unit when its result is decided (closed, failed to display, nothing
// to show) and handed to the ads client, which calls it a frame later, or
// at once when the scene that asked is being left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/routine.h"
#include "game/services/AdsSdk.h"
#include "game/types.h"

namespace game {

class MediatedAdsClient;

class RewardedUnit : public IMediationAdListener {
 public:
  struct Kind {
    MediationFormat format;
    const char* logName;        // "Rewarded ad": the start of every debug line
    const char* monetizeEvent;  // reported when an ad starts to show
  };
  RewardedUnit(Kind kind, std::string adUnitId, MediatedAdsClient& adsClient);
  ~RewardedUnit() override;
  RewardedUnit(const RewardedUnit&) = delete;
  RewardedUnit& operator=(const RewardedUnit&) = delete;

  // Asks the SDK for the next ad.
  void Load();
  bool IsReady() const;
  // True from a show until its ad closed or failed to display.
  bool IsShowing() const { return _isShowing; }
  // Failed loads in a row.
  int32_t retryAttempt() const { return _retryAttempt; }
  const std::string& adUnitId() const { return _adUnitId; }
  // Seconds of game time before the next load after `attempt` failures.
  static float RetryDelay(int32_t attempt);

  // The scene that asked is being left: the result owed for the ad on
  // screen (Finished once its reward came, else Skipped) is given now.
  void AnswerNow();

  void OnAdLoaded(const AdInfo& info) override;
  void OnAdLoadFailed(const AdError& error) override;
  void OnAdDisplayed(const AdInfo& info) override;
  void OnAdDisplayFailed(const AdError& error, const AdInfo& info) override;
  void OnAdClicked(const AdInfo& info) override;
  void OnAdHidden(const AdInfo& info) override;
  void OnAdReceivedReward(const AdInfo& info) override;
  void OnAdRevenuePaid(const AdInfo& info) override;

 protected:
  // The show request of either format.
  void Show(const std::string& placementName, std::function<void(ShowResult)> onRewarded);

 private:
  eng::Routine LoadAfter(float seconds);
  void Answer(ShowResult result);

  Kind _kind;
  std::string _adUnitId;
  MediatedAdsClient* _adsClient;
  int32_t _retryAttempt = 0;
  std::function<void(ShowResult)> _onRewarded;
  ShowResult _showResult = ShowResult::Skipped;
  bool _isShowing = false;
};

}  // namespace game
