/*
 * Turns each host call into an InputEvent and runs it through one dispatcher, which drops repeats
 * of some kinds, tells the observer and then changes the state the game polls. The first finger
 * shares the mouse's pointer path, while further fingers take slots and leave their events in a
 * per-frame queue. Held state stays until another event changes it, but press and release edges
 * and the touch queue last only until EndFrame.
 */
#include "engine/core/input.h"

#include <cmath>

namespace eng {

namespace {
bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// NaN or out-of-range values from a misbehaving driver read as rest.
Vec2 SaneStick(Vec2 value) {
  // The test is negated because a comparison with NaN is false, which sends NaN to rest along with
  // infinities and lengths over 1.5. Lengths between 1 and 1.5 are scaled back instead: (0.9, 0.9)
  // is about 1.27 long and becomes about (0.71, 0.71).
  if (!(glm::length(value) <= 1.5f)) return {0, 0};
  return glm::length(value) > 1 ? glm::normalize(value) : value;
}
}  // namespace

bool InputEvent::Valid() const {
  switch (kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
      return code == 0 && Finite(position);
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
      return Finite(position);
    case Kind::Key:
      return code >= 0 && code < static_cast<int64_t>(Key::Count) && (position.x == 0 || position.x == 1) &&
             position.y == 0;
    case Kind::ScreenSize:
      return code == 0 && Finite(position) && position.x >= 0 && position.y >= 0 && position.x <= 65536 &&
             position.y <= 65536;
    case Kind::Focus:
      return (code == 0 || code == 1) && position.x == 0 && position.y == 0;
    case Kind::Stick:
      // The slack above 1 lets through a stick that SaneStick normalized and rounding left
      // slightly too long.
      return code == 0 && Finite(position) && glm::length(position) <= 1.0001f;
    case Kind::Count:
      break;
  }
  return false;
}

// The order matters: the stick is cleaned first, so both the repeat test and the observer see the
// value that will be stored. The observer runs before the switch and still finds the old state if
// it reads this object.
void Input::Apply(InputEvent e) {
  if (e.kind == InputEvent::Kind::Stick) {
    e.position = SaneStick(e.position);
    if (e.position == stick_) return;
  }
  if (e.kind == InputEvent::Kind::ScreenSize && e.position.x == screenSize_.x && e.position.y == screenSize_.y) return;
  if (e.kind == InputEvent::Kind::Focus && (e.code != 0) == focused_) return;
  if (observer_) observer_(e);
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      DoPointerDown(e.position);
      break;
    case InputEvent::Kind::PointerMove:
      DoPointerMove(e.position);
      break;
    case InputEvent::Kind::PointerUp:
      DoPointerUp(e.position);
      break;
    case InputEvent::Kind::TouchDown:
      DoTouchDown(e.code, e.position);
      break;
    case InputEvent::Kind::TouchMove:
      DoTouchMove(e.code, e.position);
      break;
    case InputEvent::Kind::TouchUp:
      DoTouchUp(e.code, e.position);
      break;
    case InputEvent::Kind::Key:
      // Apply does not call Valid(), so this check is what keeps a bad code from indexing past the
      // key arrays.
      if (e.code >= 0 && e.code < static_cast<int64_t>(Key::Count))
        DoSetKey(static_cast<Key>(e.code), e.position.x != 0);
      break;
    case InputEvent::Kind::ScreenSize:
      screenSize_ = e.position;
      break;
    case InputEvent::Kind::Focus:
      focused_ = e.code != 0;
      // Regaining focus does not clear the flag, so a loss and return between two reads is still
      // reported.
      if (!focused_) focusLost_ = true;
      break;
    case InputEvent::Kind::Stick:
      DoSetStick(e.position);
      break;
    case InputEvent::Kind::Count:
      break;
  }
}

void Input::PointerDown(Vec2 p) {
  Apply({InputEvent::Kind::PointerDown, 0, p});
}
void Input::PointerMove(Vec2 p) {
  Apply({InputEvent::Kind::PointerMove, 0, p});
}
void Input::PointerUp(Vec2 p) {
  Apply({InputEvent::Kind::PointerUp, 0, p});
}
void Input::TouchDown(int64_t id, Vec2 p) {
  Apply({InputEvent::Kind::TouchDown, id, p});
}
void Input::TouchMove(int64_t id, Vec2 p) {
  Apply({InputEvent::Kind::TouchMove, id, p});
}
void Input::TouchUp(int64_t id, Vec2 p) {
  Apply({InputEvent::Kind::TouchUp, id, p});
}
void Input::SetKey(Key key, bool down) {
  Apply({InputEvent::Kind::Key, static_cast<int64_t>(key), {down ? 1.0f : 0.0f, 0}});
}
void Input::SetScreenSize(Vec2 pixels) {
  Apply({InputEvent::Kind::ScreenSize, 0, pixels});
}
void Input::SetStick(Vec2 value) {
  Apply({InputEvent::Kind::Stick, 0, value});
}
void Input::SetFocus(bool focused) {
  Apply({InputEvent::Kind::Focus, focused ? 1 : 0, {0, 0}});
}

bool Input::ConsumeFocusLost() {
  bool lost = focusLost_;
  focusLost_ = false;
  return lost;
}

void Input::DoPointerDown(Vec2 p) {
  pointerPos_ = p;
  keysInUse_ = false;
  // A second down while held moves the pointer but makes no new press edge.
  if (!pointerHeld_) pointerDownThisFrame_ = true;
  pointerHeld_ = true;
}

void Input::DoPointerMove(Vec2 p) {
  pointerPos_ = p;
}

void Input::DoPointerUp(Vec2 p) {
  pointerPos_ = p;
  // A tap that starts and ends within one frame leaves both edges set with pointerHeld_ false, so
  // game code polling only the held state would miss it.
  if (pointerHeld_) pointerUpThisFrame_ = true;
  pointerHeld_ = false;
}

// Free slots hold kNoTouch, so searching for that value finds the first free slot; -1 means no
// match.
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
      // The slot's latest event is a down or a lift, and merging past it would break the order.
      // After Down, Move, Up, Down, a new move becomes a fifth entry instead of altering the
      // second.
      break;
    }
  }
  // The last kExtraTouches places are kept for lifts, so every finger
  // whose down was queued is lifted too and no widget stays pressed; past
  // that, downs and moves of a frame with a flood of taps are dropped.
  if (phase != TouchEvent::Phase::Up && touchEventCount_ >= kMaxTouchEvents - kExtraTouches) return false;
  // Downs stop once 28 of the 32 places are filled, so at most the four fingers still held can add
  // lifts after that.
  if (touchEventCount_ == kMaxTouchEvents) return false;
  touchEvents_[touchEventCount_++] = TouchEvent{phase, static_cast<uint8_t>(slot), p};
  return true;
}

void Input::DoTouchDown(int64_t id, Vec2 p) {
  if (id == primaryTouch_ || FindExtra(id) >= 0) return;  // already down
  // A held mouse button also occupies the pointer, so a finger arriving then becomes an extra
  // touch.
  if (primaryTouch_ == kNoTouch && !pointerHeld_) {
    primaryTouch_ = id;
    DoPointerDown(p);
    return;
  }
  int slot = FindExtra(kNoTouch);
  // The id is stored only after its down was queued. A finger whose down was dropped owns no slot,
  // and its later moves and lift are ignored.
  if (slot < 0 || !PushTouch(TouchEvent::Phase::Down, slot, p)) return;
  extraTouch_[static_cast<size_t>(slot)] = id;
}

void Input::DoTouchMove(int64_t id, Vec2 p) {
  if (id == primaryTouch_) {
    DoPointerMove(p);
  } else if (int slot = FindExtra(id); slot >= 0) {
    PushTouch(TouchEvent::Phase::Move, slot, p);
  }
}

void Input::DoTouchUp(int64_t id, Vec2 p) {
  if (id == primaryTouch_) {
    // Extra fingers still down are not promoted; the next new finger takes the pointer.
    primaryTouch_ = kNoTouch;
    DoPointerUp(p);
  } else if (int slot = FindExtra(id); slot >= 0) {
    extraTouch_[static_cast<size_t>(slot)] = kNoTouch;
    PushTouch(TouchEvent::Phase::Up, slot, p);
  }
}

void Input::DoSetKey(Key key, bool down) {
  auto i = static_cast<size_t>(key);
  if (down) keysInUse_ = true;
  // This must read the old state before the next line overwrites it, so that key repeat makes no
  // new press edge.
  if (down && !keys_[i]) keysDown_[i] = true;
  keys_[i] = down;
}

void Input::DoSetStick(Vec2 value) {
  stick_ = value;
  // A stick returning to rest leaves the flag alone; only a pointer press clears it.
  if (stick_ != Vec2{0, 0}) keysInUse_ = true;
}

void Input::EndFrame() {
  pointerDownThisFrame_ = false;
  pointerUpThisFrame_ = false;
  keysDown_.fill(false);
  touchEventCount_ = 0;
}

// Keys for one direction count once and opposite directions cancel: D with Right gives 1, D with
// Left gives 0. The analog stick is not included.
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
