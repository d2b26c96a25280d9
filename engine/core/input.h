// Input as the game reads it: one pointer path for touch and mouse, key
// states for the keyboard, and a gamepad's buttons (as keys) and left
// stick. The host (window, web page, bot) writes events before a frame;
// the engine clears the per-frame edges after it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "engine/core/math.h"

namespace eng {

// The Pad keys are a gamepad's buttons: A is the bottom face button (south),
// the four Pad arrows its directional pad.
// clang-format off
enum class Key : uint8_t {
  W, A, S, D, Up, Down, Left, Right, Escape, Space, Enter, F3, F11,
  Digit1, Digit2, Digit3,
  PadA, PadB, PadStart, PadUp, PadDown, PadLeft, PadRight,
  Count
};
// clang-format on

// What a finger other than the primary pointer did this frame, in order.
struct TouchEvent {
  enum class Phase : uint8_t { Down, Move, Up };
  Phase phase = Phase::Down;
  uint8_t slot = 0;  // which extra finger (0 .. Input::kExtraTouches - 1)
  Vec2 position{0, 0};
};

// One thing a host handed the input, as it arrived. Every host call of
// Input becomes one of these and goes through Input::Apply, the single door
// where platform input enters the engine: a recording taken there holds
// whatever the window, the page, the bot or any later device fed in, and
// playing the events back through Apply repeats the session.
//
// A new kind of input (another device, another control) gets a Kind here,
// appended before Count so recordings already made keep their meaning, a
// case in Valid() and in Input::Apply, and its host call goes through
// Apply. Nothing else is needed for recordings to carry it.
struct InputEvent {
  enum class Kind : uint8_t {
    PointerDown,  // position
    PointerMove,  // position
    PointerUp,    // position
    TouchDown,    // code: the host's touch id; position
    TouchMove,    // code: touch id; position
    TouchUp,      // code: touch id; position
    Key,          // code: the Key; position.x: 1 pressed, 0 released
    ScreenSize,   // position: the screen's size in pixels
    Focus,        // code: 1 the player is here (focus, a visible page), 0 away
    Stick,        // position: a gamepad's left stick, length at most 1
    Count
  };
  Kind kind = Kind::PointerMove;
  int64_t code = 0;
  Vec2 position{0, 0};

  // The fields are in range for the kind (a recording read from a file is
  // checked with this before anything is played).
  bool Valid() const;
};

class Input {
 public:
  static constexpr int kExtraTouches = 4;

  // --- the door ---
  // Applies one host event. Events that change nothing (a screen size, a
  // focus or a stick the input already has) are dropped before the observer
  // hears them; a stick is first made sane (see SetStick).
  void Apply(InputEvent event);
  // Hears every event Apply takes, before it takes effect (a recorder).
  // Empty: nobody listens.
  using Observer = std::function<void(const InputEvent&)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  // --- host side ---
  void PointerDown(Vec2 screenPos);
  void PointerMove(Vec2 screenPos);
  void PointerUp(Vec2 screenPos);
  // Fingers by the host's touch id. The first finger down while nothing
  // holds the pointer becomes the primary pointer (the same path as the
  // mouse); further fingers are extra touches, so a thumb held on the
  // joystick does not stop the other hand tapping a button. Fingers beyond
  // kExtraTouches are ignored. A cancelled touch is lifted where it was.
  void TouchDown(int64_t id, Vec2 screenPos);
  void TouchMove(int64_t id, Vec2 screenPos);
  void TouchUp(int64_t id, Vec2 screenPos);
  void SetKey(Key key, bool down);
  // A gamepad's left stick, -1..1 each way (+y up), the dead zone already
  // taken off; zero when no pad is connected. A state, not an event: the
  // host sets it every frame it reads the pad (only changes are events).
  void SetStick(Vec2 value);
  void SetScreenSize(Vec2 pixels);
  // The player came back (true) or left (false): window focus, page
  // visibility. A loss is kept until ConsumeFocusLost reads it.
  void SetFocus(bool focused);
  // Called by the engine after each frame.
  void EndFrame();

  // --- game side ---
  // Primary pointer (first touch or left mouse button) went down this frame.
  bool GetPointerDown() const { return pointerDownThisFrame_; }
  bool GetPointerUp() const { return pointerUpThisFrame_; }
  bool GetPointer() const { return pointerHeld_; }
  // Screen pixels, origin bottom-left, y up.
  Vec2 pointerPosition() const { return pointerPos_; }
  bool GetKey(Key key) const { return keys_[static_cast<size_t>(key)]; }
  bool GetKeyDown(Key key) const { return keysDown_[static_cast<size_t>(key)]; }
  // Takes this frame's press of `key` away from the game code after the
  // caller (one press does one thing: a key that took a card does not also
  // continue the run).
  void ConsumeKeyDown(Key key) { keysDown_[static_cast<size_t>(key)] = false; }
  // -1, 0 or 1 from WASD, the arrows and the pad's arrows.
  float GetAxisRaw(bool horizontal) const;
  Vec2 stick() const { return stick_; }
  // True from a key press or a stick push until the next pointer press: the
  // player is on keys or a pad, so a focus highlight is worth showing.
  bool keysInUse() const { return keysInUse_; }
  Vec2 screenSize() const { return screenSize_; }
  bool focused() const { return focused_; }
  // True once after the player left (the game pauses on it).
  bool ConsumeFocusLost();
  // The extra fingers' downs, moves and lifts since the last frame.
  std::span<const TouchEvent> extraTouches() const { return {touchEvents_.data(), touchEventCount_}; }

 private:
  static constexpr int64_t kNoTouch = -1;
  static constexpr size_t kMaxTouchEvents = 32;
  void DoPointerDown(Vec2 p);
  void DoPointerMove(Vec2 p);
  void DoPointerUp(Vec2 p);
  void DoTouchDown(int64_t id, Vec2 p);
  void DoTouchMove(int64_t id, Vec2 p);
  void DoTouchUp(int64_t id, Vec2 p);
  void DoSetKey(Key key, bool down);
  void DoSetStick(Vec2 value);
  int FindExtra(int64_t id) const;
  bool PushTouch(TouchEvent::Phase phase, int slot, Vec2 p);

  int64_t primaryTouch_ = kNoTouch;
  std::array<int64_t, kExtraTouches> extraTouch_{kNoTouch, kNoTouch, kNoTouch, kNoTouch};
  std::array<TouchEvent, kMaxTouchEvents> touchEvents_{};
  size_t touchEventCount_ = 0;
  Vec2 pointerPos_{0, 0};
  Vec2 screenSize_{1080, 1920};
  bool pointerHeld_ = false;
  bool pointerDownThisFrame_ = false;
  bool pointerUpThisFrame_ = false;
  bool keysInUse_ = false;
  Vec2 stick_{0, 0};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysDown_{};
  bool focused_ = true;
  bool focusLost_ = false;
  Observer observer_;
};

}  // namespace eng
