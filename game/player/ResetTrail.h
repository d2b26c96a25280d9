// Clears a trail when its pooled object is put away, so the next use does
// not draw a streak from the old place.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/effects.h"

namespace game {

class ResetTrail : public eng::Component {
 public:
  eng::TrailRenderer* trailRenderer = nullptr;

  void OnDisable() override {
    if (trailRenderer) trailRenderer->Clear();
  }
};

}  // namespace game
