// One coin label on screen. Every label registers with UIManager, which
// updates them all together whenever the hero's coins change.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class CoinRender : public eng::Component {
 public:
  eng::Text* coinText = nullptr;

  void setCoinText(int32_t coin);
};

}  // namespace game
