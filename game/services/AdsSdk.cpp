/*
 * Chooses the ad implementations on every call: an installed pointer wins, otherwise the simulated
 * network serves. The two are decided separately, so a real mediation SDK can run beside simulated
 * app-open ads.
 */
#include "game/services/AdsSdk.h"

#include "game/services/SimulatedAdNetwork.h"

namespace game {

std::string_view ToString(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Unspecified:
      return "Unspecified";
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NoNetwork:
      return "NoNetwork";
    case AdErrorCode::NotInitialized:
      return "NotInitialized";
    case AdErrorCode::AdNotReady:
      return "AdNotReady";
    case AdErrorCode::DisplayFailed:
      return "DisplayFailed";
    case AdErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
  }
  // Reached by a value outside the enumerators, such as a number cast to AdErrorCode.
  return "Unspecified";
}

namespace AdsSdk {
namespace {
IMediationSdk* gMediation = nullptr;
IAppOpenAdNetwork* gAppOpen = nullptr;
}  // namespace

// Keeps plain pointers and never deletes them, so both objects must outlive their use here.
// Passing null returns that side to the simulated network.
void Install(IMediationSdk* mediation, IAppOpenAdNetwork* appOpen) {
  gMediation = mediation;
  gAppOpen = appOpen;
}

IMediationSdk& Mediation() {
  return gMediation ? *gMediation : SimulatedAdNetwork::Ensure();
}
SimulatedAdNetwork* Simulated() {
  return gMediation ? nullptr : &SimulatedAdNetwork::Ensure();
}

IMediationSdk* MediationIfAny() {
  if (gMediation) return gMediation;
  return SimulatedAdNetwork::Get();
}
IAppOpenAdNetwork& AppOpen() {
  return gAppOpen ? *gAppOpen : SimulatedAdNetwork::Ensure();
}

}  // namespace AdsSdk
}  // namespace game
