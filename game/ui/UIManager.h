// The play screen's labels and menu overlay.
#pragma once

#include "engine/core/engine.h"

namespace game {

class UIManager : public eng::Component {
 public:
  static inline UIManager* instance = nullptr;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Restart() {}
};

}  // namespace game
