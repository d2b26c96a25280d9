// A developer's test bench for the ads client: add it to an object and call
// its operations (from a button, a debugger, a test) to see what the client
// answers. No game flow uses it.
#pragma once

#include "engine/core/object.h"

namespace game {

class SampleAds : public eng::Component {
 public:
  // Each asks with the placement "test" and writes the answer to the error
  // log, where it shows at every log level.
  void ShowRewardedVideo();
  void ShowRewardedInterstitialAd();
};

}  // namespace game
