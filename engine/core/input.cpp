#include "engine/core/input.h"

namespace eng {

void Input::PointerDown(Vec2 p) {
  pointerPos_ = p;
  if (!pointerHeld_) pointerDownThisFrame_ = true;
  pointerHeld_ = true;
}

void Input::PointerMove(Vec2 p) { pointerPos_ = p; }

void Input::PointerUp(Vec2 p) {
  pointerPos_ = p;
  if (pointerHeld_) pointerUpThisFrame_ = true;
  pointerHeld_ = false;
}

void Input::SetKey(Key key, bool down) {
  auto i = static_cast<size_t>(key);
  if (down && !keys_[i]) keysDown_[i] = true;
  keys_[i] = down;
}

void Input::EndFrame() {
  pointerDownThisFrame_ = false;
  pointerUpThisFrame_ = false;
  keysDown_.fill(false);
}

float Input::GetAxisRaw(bool horizontal) const {
  float v = 0;
  if (horizontal) {
    if (GetKey(Key::D) || GetKey(Key::Right)) v += 1;
    if (GetKey(Key::A) || GetKey(Key::Left)) v -= 1;
  } else {
    if (GetKey(Key::W) || GetKey(Key::Up)) v += 1;
    if (GetKey(Key::S) || GetKey(Key::Down)) v -= 1;
  }
  return v;
}

}  // namespace eng
