/*
 * Turns a gamepad's state into key and stick changes on Input. Poll takes the first pad it can
 * read, copies it into a PadState in GLFW's button order and hands it to Apply, which forwards
 * only what differs from held_ and stick_. Finding no pad, Poll passes null, so keys still held
 * are released and the stick recentres.
 */
#include "engine/platform/backend/gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace eng {

namespace {

// GLFW's gamepad button numbers (the web's GLFW predates them).
enum PadButton : int { kA = 0, kB = 1, kStart = 7, kDpadUp = 11, kDpadRight = 12, kDpadDown = 13, kDpadLeft = 14 };

bool KeyOf(int button, Key& key) {
  switch (button) {
    case kA:
      key = Key::PadA;
      return true;
    case kB:
      key = Key::PadB;
      return true;
    case kStart:
      key = Key::PadStart;
      return true;
    case kDpadUp:
      key = Key::PadUp;
      return true;
    case kDpadRight:
      key = Key::PadRight;
      return true;
    case kDpadDown:
      key = Key::PadDown;
      return true;
    case kDpadLeft:
      key = Key::PadLeft;
      return true;
    default:
      return false;
  }
}

// A radial dead zone, the travel beyond it stretched back to 0..1.
Vec2 LeftStick(const PadState& pad) {
  Vec2 v{pad.axes[0], -pad.axes[1]};  // the pad's y grows downward
  // A NaN would slip past the dead-zone test, and since NaN never equals itself, Apply would see a
  // change on every call.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0, 0};
  float m = glm::length(v);
  if (m <= Gamepad::kDeadZone) return {0, 0};
  // With a dead zone of 0.2, say, a length of 0.6 becomes 0.4 / 0.8 = 0.5. The cap matters on
  // diagonals, where (1, 1) has length 1.41.
  float scaled = std::min((m - Gamepad::kDeadZone) / (1 - Gamepad::kDeadZone), 1.0f);
  return v / m * scaled;
}

}  // namespace

void Gamepad::Apply(const PadState* pad, Input& input) {
  for (int b = 0; b < PadState::kButtons; ++b) {
    bool down = pad && pad->buttons[static_cast<size_t>(b)];
    Key key;
    // KeyOf fills key only when it returns true, so buttons without a key stop here and never
    // enter held_.
    if (down == held_[static_cast<size_t>(b)] || !KeyOf(b, key)) continue;
    held_[static_cast<size_t>(b)] = down;
    input.SetKey(key, down);
  }
  Vec2 stick = pad ? LeftStick(*pad) : Vec2{0, 0};
  if (stick != stick_) {
    stick_ = stick;
    input.SetStick(stick);
  }
}

#ifndef __EMSCRIPTEN__
PadState Gamepad::FromGlfw(const GLFWgamepadstate& state) {
  PadState pad;
  for (int b = 0; b < PadState::kButtons; ++b) pad.buttons[static_cast<size_t>(b)] = state.buttons[b] == GLFW_PRESS;
  for (int a = 0; a < PadState::kAxes; ++a) pad.axes[static_cast<size_t>(a)] = state.axes[a];
  return pad;
}

void Gamepad::Poll(Input& input, Reader read) {
  if (!read) read = glfwGetGamepadState;
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate state;
    // Fails for an empty slot and for a joystick without a gamepad mapping, so the search moves
    // on.
    if (read(jid, &state) != GLFW_TRUE) continue;
    PadState pad = FromGlfw(state);
    Apply(&pad, input);
    return;
  }
  Apply(nullptr, input);
}
#else
void Gamepad::Poll(Input& input) {
  // Emscripten needs this sample before the count and status calls below.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
    Apply(nullptr, input);
    return;
  }
  // The standard mapping's buttons in GLFW's order; its axes are GLFW's.
  constexpr int kFromStandard[PadState::kButtons] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent e;
    if (emscripten_get_gamepad_status(i, &e) != EMSCRIPTEN_RESULT_SUCCESS || !e.connected) continue;
    // Under another mapping the indices in kFromStandard would pick the wrong buttons.
    if (std::strcmp(e.mapping, "standard") != 0) continue;
    PadState pad;
    for (int b = 0; b < PadState::kButtons; ++b) {
      int from = kFromStandard[b];
      // For example, kDpadRight (12) reads browser button 15; a pad reporting fewer buttons gives
      // false.
      pad.buttons[static_cast<size_t>(b)] = from < e.numButtons && e.digitalButton[from];
    }
    for (int a = 0; a < PadState::kAxes && a < e.numAxes; ++a)
      pad.axes[static_cast<size_t>(a)] = static_cast<float>(e.axis[a]);
    Apply(&pad, input);
    return;
  }
  Apply(nullptr, input);
}
#endif

}  // namespace eng
