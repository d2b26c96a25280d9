/*
 * Ties one medium-rectangle view to the life of this object: the constructor creates it at the SDK
 * and the destructor destroys it under the same identifier. Load results and clicks are just
 * logged, while a paid impression goes on to the ads client.
 */
#include "game/services/MrecAdUnit.h"

#include "engine/core/log.h"
#include "game/services/MediatedAdsClient.h"

namespace game {

MrecAdUnit::MrecAdUnit(std::string mRecAdUnitId, MediatedAdsClient& adsClient)
    : _mRecAdUnitId(std::move(mRecAdUnitId)), _adsClient(&adsClient) {
  AdsSdk::Mediation().CreateMRec(_mRecAdUnitId, _position, this);
}

MrecAdUnit::~MrecAdUnit() {
  // Null means that no SDK is left at tear-down, so the call is skipped.
  if (IMediationSdk* sdk = AdsSdk::MediationIfAny()) sdk->DestroyMRec(_mRecAdUnitId);
}

void MrecAdUnit::ToggleMRecVisibility(bool isActive) {
  if (isActive)
    AdsSdk::Mediation().ShowMRec(_mRecAdUnitId);
  else
    AdsSdk::Mediation().HideMRec(_mRecAdUnitId);
}

void MrecAdUnit::OnAdLoaded(const AdInfo&) {
  eng::Log::Debug("MRec ad loaded");
}

void MrecAdUnit::OnAdLoadFailed(const AdError& error) {
  eng::Log::Debug("MRec ad failed to load with error code: ", ToString(error.code));
}

void MrecAdUnit::OnAdClicked(const AdInfo&) {
  eng::Log::Debug("MRec ad clicked");
}

void MrecAdUnit::OnAdRevenuePaid(const AdInfo& info) {
  eng::Log::Debug("MRec ad revenue paid");
  _adsClient->TrackAdRevenue(info);
}

}  // namespace game
