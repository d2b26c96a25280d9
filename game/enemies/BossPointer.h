// Points at the chapter's boss while it is on the field but out of sight:
// a badge at the screen's border with an arrow toward it. Once the boss is
// in view its own health bar and body say where it is, so the badge goes.
#pragma once

#include "engine/core/engine.h"

namespace game {

class TargetIndicator;

class BossPointer : public eng::Component {
 public:
  eng::GameObject* boss = nullptr;
  TargetIndicator* indicator = nullptr;  // on `marker`, which places it
  eng::GameObject* marker = nullptr;

  // After the indicator's own placement of the previous frame.
  void LateUpdate() override;
};

}  // namespace game
