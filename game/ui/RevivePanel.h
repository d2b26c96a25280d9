// The revive offer: freezes the game when it opens.
#pragma once

#include "engine/core/engine.h"

namespace game {

class RevivePanel : public eng::Component {
 public:
  void OnEnable() override { eng::Time::SetTimeScale(0); }
};

}  // namespace game
