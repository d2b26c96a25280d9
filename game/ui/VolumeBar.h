// A volume bar of the settings list: tap or drag along it to set 0..100
// percent in steps of Settings::kVolumeStep; the fill shows the value.
// A change calls onChanged once per step reached, not once per frame.
// It is a button to the keys and the pad (KeyFocus frames it like the
// switches), and left and right move it a step while it is framed.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ui/widgets.h"

namespace game {

class VolumeBar : public eng::Button {
 public:
  eng::Image* fill = nullptr;  // horizontal fill over the bar's width
  eng::Text* label = nullptr;  // optional "70%"
  std::function<void(int32_t)> onChanged;

  int32_t percent() const { return percent_; }
  // Shows a value without telling anyone (the stored setting on start).
  void Show(int32_t percent);
  // `steps` steps of Settings::kVolumeStep up (down when negative), held
  // to 0..100, told like a tap.
  void Nudge(int32_t steps);
  // The value under canvas x `x` of a bar spanning `left`..`right`.
  static int32_t PercentAt(float x, float left, float right);

  void OnPointerDown(eng::Vec2 canvasPos) override;
  void OnDrag(eng::Vec2 canvasPos) override;

 private:
  void SetFrom(eng::Vec2 canvasPos);
  int32_t percent_ = 100;
};

}  // namespace game
