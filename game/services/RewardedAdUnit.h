// The rewarded-video unit of the ads client.
#pragma once

#include "game/services/RewardedUnit.h"

namespace game {

// Supplies RewardedUnit with the format, log name and analytics event of a rewarded video and
// makes its protected Show callable by the ads client; loading, retries and answers stay in the
// base.
class RewardedAdUnit : public RewardedUnit {
 public:
  RewardedAdUnit(std::string rewardedAdUnitId, MediatedAdsClient& adsClient)
      : RewardedUnit({MediationFormat::Rewarded, "Rewarded ad", "monetize_show_video_reward"},
                     std::move(rewardedAdUnitId), adsClient) {}
  void LoadRewardedAd() { Load(); }
  void ShowRewardedAd(const std::string& placementName, std::function<void(ShowResult)> onRewarded) {
    Show(placementName, std::move(onRewarded));
  }
};

}  // namespace game
