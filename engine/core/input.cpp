#include "engine/core/input.h"

namespace eng {

void Input::PointerDown(Vec2 p) {
  pointerPos_ = p;
  keysInUse_ = false;
  if (!pointerHeld_) pointerDownThisFrame_ = true;
  pointerHeld_ = true;
}

void Input::PointerMove(Vec2 p) {
  pointerPos_ = p;
}

void Input::PointerUp(Vec2 p) {
  pointerPos_ = p;
  if (pointerHeld_) pointerUpThisFrame_ = true;
  pointerHeld_ = false;
}

int Input::FindExtra(int64_t id) const {
  for (int i = 0; i < kExtraTouches; ++i)
    if (extraTouch_[static_cast<size_t>(i)] == id) return i;
  return -1;
}

bool Input::PushTouch(TouchEvent::Phase phase, int slot, Vec2 p) {
  if (phase == TouchEvent::Phase::Move) {
    // Moves of one finger within a frame collapse into the latest.
    for (size_t i = touchEventCount_; i-- > 0;) {
      TouchEvent& e = touchEvents_[i];
      if (e.slot != slot) continue;
      if (e.phase == TouchEvent::Phase::Move) {
        e.position = p;
        return true;
      }
      break;
    }
  }
  // The last kExtraTouches places are kept for lifts, so every finger
  // whose down was queued is lifted too and no widget stays pressed; past
  // that, downs and moves of a frame with a flood of taps are dropped.
  if (phase != TouchEvent::Phase::Up && touchEventCount_ >= kMaxTouchEvents - kExtraTouches) return false;
  if (touchEventCount_ == kMaxTouchEvents) return false;
  touchEvents_[touchEventCount_++] = TouchEvent{phase, static_cast<uint8_t>(slot), p};
  return true;
}

void Input::TouchDown(int64_t id, Vec2 p) {
  if (id == primaryTouch_ || FindExtra(id) >= 0) return;  // already down
  if (primaryTouch_ == kNoTouch && !pointerHeld_) {
    primaryTouch_ = id;
    PointerDown(p);
    return;
  }
  int slot = FindExtra(kNoTouch);
  if (slot < 0 || !PushTouch(TouchEvent::Phase::Down, slot, p)) return;
  extraTouch_[static_cast<size_t>(slot)] = id;
}

void Input::TouchMove(int64_t id, Vec2 p) {
  if (id == primaryTouch_) {
    PointerMove(p);
  } else if (int slot = FindExtra(id); slot >= 0) {
    PushTouch(TouchEvent::Phase::Move, slot, p);
  }
}

void Input::TouchUp(int64_t id, Vec2 p) {
  if (id == primaryTouch_) {
    primaryTouch_ = kNoTouch;
    PointerUp(p);
  } else if (int slot = FindExtra(id); slot >= 0) {
    extraTouch_[static_cast<size_t>(slot)] = kNoTouch;
    PushTouch(TouchEvent::Phase::Up, slot, p);
  }
}

void Input::SetKey(Key key, bool down) {
  auto i = static_cast<size_t>(key);
  if (down) keysInUse_ = true;
  if (down && !keys_[i]) keysDown_[i] = true;
  keys_[i] = down;
}

void Input::SetStick(Vec2 value) {
  // NaN or out-of-range values from a misbehaving driver read as rest.
  if (!(glm::length(value) <= 1.5f)) value = {0, 0};
  stick_ = glm::length(value) > 1 ? glm::normalize(value) : value;
  if (stick_ != Vec2{0, 0}) keysInUse_ = true;
}

void Input::EndFrame() {
  pointerDownThisFrame_ = false;
  pointerUpThisFrame_ = false;
  keysDown_.fill(false);
  touchEventCount_ = 0;
}

float Input::GetAxisRaw(bool horizontal) const {
  float v = 0;
  if (horizontal) {
    if (GetKey(Key::D) || GetKey(Key::Right) || GetKey(Key::PadRight)) v += 1;
    if (GetKey(Key::A) || GetKey(Key::Left) || GetKey(Key::PadLeft)) v -= 1;
  } else {
    if (GetKey(Key::W) || GetKey(Key::Up) || GetKey(Key::PadUp)) v += 1;
    if (GetKey(Key::S) || GetKey(Key::Down) || GetKey(Key::PadDown)) v -= 1;
  }
  return v;
}

}  // namespace eng
