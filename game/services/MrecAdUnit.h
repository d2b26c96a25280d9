// The medium-rectangle unit: a view at the bottom centre that loads by
// itself; the ads client shows and hides it.
#pragma once

#include <string>

#include "game/services/AdsSdk.h"

namespace game {

class MediatedAdsClient;

class MrecAdUnit : public IMediationAdListener {
 public:
  MrecAdUnit(std::string mRecAdUnitId, MediatedAdsClient& adsClient);
  ~MrecAdUnit() override;
  MrecAdUnit(const MrecAdUnit&) = delete;
  MrecAdUnit& operator=(const MrecAdUnit&) = delete;

  void ToggleMRecVisibility(bool isActive);
  const std::string& adUnitId() const { return _mRecAdUnitId; }

  void OnAdLoaded(const AdInfo& info) override;
  void OnAdLoadFailed(const AdError& error) override;
  void OnAdClicked(const AdInfo& info) override;
  void OnAdRevenuePaid(const AdInfo& info) override;

 private:
  std::string _mRecAdUnitId;
  MRecPosition _position = MRecPosition::BottomCenter;
  MediatedAdsClient* _adsClient;
};

}  // namespace game
