// The rewarded-ads client the panels call. Every reward for a watched ad
// asks here and is granted only when the answer is Finished.
//
// Every request is answered exactly once: at once with Failed when nothing
// can be shown (no network, no fill), otherwise on the main thread at least
// one frame after the ad's overlay closed.
//
// Behind the facade sits the simulated network (SimulatedAdNetwork): a
// full-screen "Ad" overlay with a countdown and a close button, whose fill
// rate and length come from data/ads.json or the environment, so every
// outcome can be produced on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/types.h"

namespace game {

class MediatedAdsClient {
 public:
  static inline int32_t curChapter = 0;

  // Shows a rewarded video for `placement` and answers `onResult` once.
  static void ShowRewardedVideo(const std::string& placement, std::function<void(ShowResult)> onResult);

  // What was asked, for tests and the trace.
  static inline int32_t requests = 0;
  static inline std::string lastPlacement;
};

}  // namespace game
