// A health value shown as a slider whose fill colour follows a gradient:
// the hero's bar over its head and every boss's bar.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

// Colour over 0..1, linear between keys (sorted by time). Outside the
// keys the end colours hold; no keys read white.
struct Gradient {
  struct Key {
    float time = 0;
    eng::Vec4 color{1, 1, 1, 1};
  };
  std::vector<Key> keys;

  eng::Vec4 Evaluate(float t) const;
};

class HealthBar : public eng::Component {
 public:
  eng::Slider* slider = nullptr;  // minimum 0
  Gradient gradient;
  eng::Image* fill = nullptr;

  // Slider maximum = health; fill colour = the gradient at 1.
  void _setMaxHealth(float health);
  // Slider value = health (the slider clamps it); fill colour = the gradient
  // at the slider's normalized value.
  void _setHealth(float health);
};

}  // namespace game
