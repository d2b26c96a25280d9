// What the game asks of an ads client. The game shows no interstitial and
// no banner: those operations exist for the shape of the interface and do
// nothing in MediatedAdsClient.
#pragma once

#include <functional>
#include <string>

#include "game/types.h"

namespace game {

class IAdsClient {
 public:
  virtual ~IAdsClient() = default;
  virtual bool IsRewardedVideoReady() const = 0;
  virtual bool IsInterstitialLoaded() const = 0;
  virtual void OnApplicationPause(bool isPause) = 0;
  virtual bool IsRewardedVideoPlacementCapped(const std::string& placementName) const = 0;
  virtual bool IsInterstitialPlacementCapped(const std::string& placementName) const = 0;
  // Answers `onRewarded` exactly once (see MediatedAdsClient).
  virtual void ShowRewardedVideo(const std::string& placementName, std::function<void(ShowResult)> onRewarded) = 0;
  virtual bool LoadInterstitial() = 0;
  virtual void ShowInterstitial(const std::string& placementName) = 0;
  virtual void ToggleMRec(bool isActive) = 0;
  virtual void ToggleBanner(bool isActive) = 0;
};

}  // namespace game
