/*
 * Keeps a slider, its fill amount and its fill colour in step with a health value. Set the maximum
 * before the value, because the slider clamps to its range.
 */
#include "game/player/HealthBar.h"

namespace game {

eng::Vec4 Gradient::Evaluate(float t) const {
  if (keys.empty()) return {1, 1, 1, 1};
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    if (t <= b.time) {
      const Key& a = keys[i - 1];
      float span = b.time - a.time;
      // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25, a quarter of the way from a to
      // b.
      float f = span > 0 ? (t - a.time) / span : 1.0f;
      return a.color + (b.color - a.color) * f;
    }
  }
  return keys.back().color;
}

void HealthBar::_setMaxHealth(float health) {
  if (slider) {
    slider->maxValue = health;
    // The value keeps its place: re-clamp it to the new range.
    slider->SetValue(slider->value());
  }
  if (fill) {
    // The full-health colour is used whatever the value is; the next _setHealth takes it from the
    // ratio.
    fill->color = gradient.Evaluate(1);
    if (slider) fill->fillAmount = eng::Clamp01(slider->normalizedValue());
  }
}

void HealthBar::_setHealth(float health) {
  if (!slider) return;
  slider->SetValue(health);
  float t = eng::Clamp01(slider->normalizedValue());
  if (fill) {
    fill->color = gradient.Evaluate(t);
    fill->fillAmount = t;
  }
}

}  // namespace game
