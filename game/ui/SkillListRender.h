// The strip of owned skills on the play screen.
#pragma once

#include "engine/core/engine.h"

namespace game {

class SkillListRender : public eng::Component {
 public:
  static inline SkillListRender* instance = nullptr;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Restart() {}
};

}  // namespace game
