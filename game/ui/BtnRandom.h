// A button that pops in: each time it shows, its scale grows from the
// template's scale to (1, 1, 1) over `duration` real seconds (the chest
// panel is frozen while it shows its buttons).
#pragma once

#include "engine/core/engine.h"

namespace game {

class BtnRandom : public eng::Component {
 public:
  float duration = 0.3f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Vec3 startScale_{1, 1, 1};
};

}  // namespace game
