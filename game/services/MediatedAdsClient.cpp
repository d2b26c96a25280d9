#include "game/services/MediatedAdsClient.h"

#include <utility>

#include "game/services/SimulatedAdNetwork.h"

namespace game {

void MediatedAdsClient::ShowRewardedVideo(const std::string& placement, std::function<void(ShowResult)> onResult) {
  ++requests;
  lastPlacement = placement;
  SimulatedAdNetwork::Request(placement, std::move(onResult));
}

}  // namespace game
