// The menu's offer: coins and a ticket for one watched ad. Opened by the
// menu's left-side button; it keeps the game's time as it is.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class AdOfferPanel : public eng::Component {
 public:
  eng::Text* coinText = nullptr;
  int32_t coinWatchAds = 0;

  void OnEnable() override;
  void OnDisable() override;

  // The watch button: coinWatchAds coins and one ticket on a finished ad.
  void WatchAds();
  // The close button: shrinks the panel away, then puts its scale back.
  void ResetScale();

  // The offer's coins for a chapter's coin unit.
  static int32_t CoinsFor(int32_t coinPerChapter) { return coinPerChapter * 10 + 10; }
};

}  // namespace game
