// The rewarded-interstitial unit: the fallback when no video is ready,
// made only when its identifier is configured.
#pragma once

#include "game/services/RewardedUnit.h"

namespace game {

class RewardedInterstitialAdUnit : public RewardedUnit {
 public:
  RewardedInterstitialAdUnit(std::string rewardedInterstitialAdUnitId, MediatedAdsClient& adsClient)
      : RewardedUnit(
            {MediationFormat::RewardedInterstitial, "Rewarded interstitial ad", "monetize_show_interstitial_reward"},
            std::move(rewardedInterstitialAdUnitId), adsClient) {}
  void LoadRewardedInterstitialAd() { Load(); }
  void ShowRewardedInterstitialAd(const std::string& placementName, std::function<void(ShowResult)> onRewarded) {
    Show(placementName, std::move(onRewarded));
  }
};

}  // namespace game
