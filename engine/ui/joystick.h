// The on-screen joystick the hero walks with, plus the keyboard axes.
//
// A VirtualJoystick sits on the base widget (RectTransform + a raycast
// Image, so the UiSystem sends it the pointer); its first child object is
// the handle, a RectTransform anchored at the base's centre that follows
// the finger within handleRange of the base radius. Values:
//   - while a press that began on the joystick is held: the offset of the
//     pointer from the base centre over the base radius, limited to length
//     1, zero inside deadZone, masked by axisOptions and optionally snapped
//     to -1 / 0 / 1 per axis;
//   - otherwise: a gamepad's left stick as it is, or else WASD / arrow
//     keys normalised so a diagonal has length 1, through the same steps
//     (and the handle shows them).
// Releasing the press returns the values to zero and recentres the handle.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/widgets.h"

namespace eng {

enum class AxisOptions : uint8_t { Both, Horizontal, Vertical };

class VirtualJoystick : public PointerTarget {
 public:
  float handleRange = 1;  // handle travel, in base radii
  float deadZone = 0;     // magnitudes at or below this read as zero (0..1)
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;

  // -1..1 each; +x is right, +y is up on the screen.
  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  // True while a press that began on the joystick drives it.
  bool dragging() const { return dragging_; }

  // Drops the pointer input and recentres the handle (and a floated base
  // goes back to its place); the press in progress (if any) no longer moves
  // the stick until the next one. Keys still count.
  void ResetInput();

  // A floating stick: the base jumps so its centre is at `canvasPos` (where
  // the thumb landed) and stays there until ResetInput or the release.
  void FloatTo(Vec2 canvasPos);
  bool floated() const { return floated_; }

  // The base's rectangle and the handle (first child), if present.
  RectTransform* base() const { return gameObject().GetComponent<RectTransform>(); }
  RectTransform* handle() const;

  void OnPointerDown(Vec2 canvasPos) override;
  void OnDrag(Vec2 canvasPos) override;
  void OnPointerUp(Vec2 canvasPos, bool inside) override;
  void Update() override;
  void OnDisable() override;

 private:
  // Radius-relative input after the limit, dead zone and axis mask.
  Vec2 Process(Vec2 raw) const;
  float Snap(Vec2 input, float value, AxisOptions axis) const;
  Vec2 KeyboardInput() const;
  Vec2 Current() const { return dragging_ ? pointerInput_ : KeyboardInput(); }
  void PlaceHandle(Vec2 input);

  void ReturnHome();

  Vec2 pointerInput_{0, 0};
  Vec2 home_{0, 0};  // the base's own anchored position while it floats
  bool dragging_ = false;
  bool floated_ = false;
};

// The catch area of a floating stick: a raycast widget (a clear Image) over
// the part of the screen where a thumb may land. A press there brings the
// stick under the thumb and drives it as a press on the stick would; the
// release sends the stick home. Inactive, it leaves the stick fixed.
class JoystickArea : public PointerTarget {
 public:
  VirtualJoystick* joystick = nullptr;

  void OnPointerDown(Vec2 canvasPos) override;
  void OnDrag(Vec2 canvasPos) override;
  void OnPointerUp(Vec2 canvasPos, bool inside) override;
  void OnDisable() override;
};

// The game's name for the package's joystick that stays where it was put.
class FixedJoystick final : public VirtualJoystick {};

// How CreateJoystick lays out a joystick on its parent widget or canvas.
struct JoystickLayout {
  Vec2 anchor{0.5f, 0.0f};  // on the parent; also the base's pivot
  Vec2 position{0, 360};    // anchored position, canvas units
  float diameter = 420;     // base
  float handleDiameter = 180;
  Vec4 baseColor{1, 1, 1, 0.35f};
  Vec4 handleColor{1, 1, 1, 0.8f};
  std::string baseSprite;  // empty: a plain round panel
  std::string handleSprite;
};

// Builds "Joystick" (RectTransform, round Image, FixedJoystick) with its
// "Handle" child under `parent`.
VirtualJoystick& CreateJoystick(GameObject& parent, const JoystickLayout& layout = {});

}  // namespace eng
