// The rewarded-ads client the panels call. Every reward for a watched ad
// asks here and is granted only when the answer is Finished.
//
// Every request is answered exactly once: at once with Failed when nothing
// can be shown (no network, no fill), otherwise on the main thread one frame
// after the request, from a routine of the client's host object in the
// current scene (so an answer never outlives the scene that asked).
//
// Behind the facade sits a simulated network for now: `simulatedFill` and
// `simulatedResult` choose what it answers, so every outcome can be
// produced on purpose.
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

  // The simulated network: whether an ad is available, and how it ends.
  static inline bool simulatedFill = true;
  static inline ShowResult simulatedResult = ShowResult::Finished;
  // What was asked, for tests and the trace.
  static inline int32_t requests = 0;
  static inline std::string lastPlacement;
};

}  // namespace game
