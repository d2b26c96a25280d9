// Input as the game reads it: one pointer path for touch and mouse, and
// key states for the keyboard axes. The host (window, web page, bot)
// writes events before a frame; the engine clears the per-frame edges
// after it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace eng {

enum class Key : uint8_t {
  W, A, S, D, Up, Down, Left, Right, Escape, Space, Enter, F3, F11, Count
};

class Input {
 public:
  // --- host side ---
  void PointerDown(Vec2 screenPos);
  void PointerMove(Vec2 screenPos);
  void PointerUp(Vec2 screenPos);
  void SetKey(Key key, bool down);
  void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }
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
  // -1, 0 or 1 from WASD and the arrows.
  float GetAxisRaw(bool horizontal) const;
  Vec2 screenSize() const { return screenSize_; }

 private:
  Vec2 pointerPos_{0, 0};
  Vec2 screenSize_{1080, 1920};
  bool pointerHeld_ = false;
  bool pointerDownThisFrame_ = false;
  bool pointerUpThisFrame_ = false;
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysDown_{};
};

}  // namespace eng
