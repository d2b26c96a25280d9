/*
 * Turns taps, drags and key steps into a stepped percentage. Each input path drops a value equal
 * to the current one, then calls Show before onChanged, so a listener that reads percent() sees
 * the new value.
 */
#include "game/ui/VolumeBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "game/run/Settings.h"

namespace game {

// Rounds to the nearest step: if the step were 5, a point 43 percent along would be 8.6 steps, so
// 9, giving 45. A bar without width gives 0 and avoids a division by zero.
int32_t VolumeBar::PercentAt(float x, float left, float right) {
  if (right <= left) return 0;
  const float k = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
  const float steps = 100.0f / static_cast<float>(Settings::kVolumeStep);
  return static_cast<int32_t>(std::lround(k * steps)) * Settings::kVolumeStep;
}

void VolumeBar::Show(int32_t percent) {
  percent_ = std::clamp(percent, 0, 100);
  if (fill) fill->fillAmount = static_cast<float>(percent_) / 100.0f;
  if (label) label->text = eng::Cat(percent_, "%");
}

void VolumeBar::Nudge(int32_t steps) {
  const int32_t v = std::clamp(percent_ + steps * Settings::kVolumeStep, 0, 100);
  if (v == percent_) return;
  Show(v);
  if (onChanged) onChanged(v);
}

void VolumeBar::OnPointerDown(eng::Vec2 canvasPos) {
  SetFrom(canvasPos);
}
void VolumeBar::OnDrag(eng::Vec2 canvasPos) {
  SetFrom(canvasPos);
}

void VolumeBar::SetFrom(eng::Vec2 canvasPos) {
  const auto* rt = gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return;
  const eng::Rect r = rt->CanvasRect();
  const int32_t v = PercentAt(canvasPos.x, r.min.x, r.max.x);
  if (v == percent_) return;
  Show(v);
  if (onChanged) onChanged(v);
}

}  // namespace game
