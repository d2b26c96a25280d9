/*
 * Sends test requests to the ads client and logs each ShowResult as a word. The callbacks capture
 * nothing, so an answer may arrive after this component is gone.
 */
#include "game/services/SampleAds.h"

#include "engine/core/log.h"
#include "game/services/MediatedAdsClient.h"

namespace game {

namespace {
const char* Name(ShowResult r) {
  switch (r) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  // Reached by a value that no case names, so the log line still gets a printable text.
  return "?";
}
}  // namespace

void SampleAds::ShowRewardedVideo() {
  MediatedAdsClient::Instance().ShowRewardedVideo(
      "test", [](ShowResult r) { eng::Log::Error("SampleAds: rewarded video answered ", Name(r)); });
}

void SampleAds::ShowRewardedInterstitialAd() {
  MediatedAdsClient::Instance().ShowRewardedInterstitialAd(
      "test", [](ShowResult r) { eng::Log::Error("SampleAds: rewarded interstitial answered ", Name(r)); });
}

}  // namespace game
