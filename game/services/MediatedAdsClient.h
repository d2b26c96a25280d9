// The rewarded-ads client the panels call.
#pragma once

#include <cstdint>

namespace game {

class MediatedAdsClient {
 public:
  static inline int32_t curChapter = 0;
};

}  // namespace game
