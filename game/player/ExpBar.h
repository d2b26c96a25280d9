// The experience bar: the hero's progress toward the next level.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class ExpBar : public eng::Component {
 public:
  eng::Slider* slider = nullptr;  // minimum 0

  void _setMaxExp(float exp) {
    if (slider) slider->maxValue = exp;
  }
  void _setExp(float exp) {
    if (slider) slider->SetValue(exp);
  }
};

}  // namespace game
