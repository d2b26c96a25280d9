// Gamepads as the game reads them: a pad's buttons become keys of Input
// (A, B, Start and the four arrows of the directional pad) and its left
// stick the Input's stick, with the dead zone taken off. On the desktop the
// pad comes through GLFW's gamepad mappings (any joystick GLFW knows a
// mapping for); on the web through the browser's Gamepad API, from the
// first pad with the standard mapping, translated into GLFW's layout so
// both take the same path from here on.
#pragma once

#include <array>

#include "engine/core/input.h"

struct GLFWgamepadstate;

namespace eng {

// One reading of a pad in GLFW's gamepad layout: buttons by
// GLFW_GAMEPAD_BUTTON_* (A = 0 ... DPAD_LEFT = 14), axes by
// GLFW_GAMEPAD_AXIS_* (left stick x, y with +y down, ...).
struct PadState {
  static constexpr int kButtons = 15;
  static constexpr int kAxes = 6;
  std::array<bool, kButtons> buttons{};
  std::array<float, kAxes> axes{};
};

class Gamepad {
 public:
  // Stick travel below this reads as rest: worn sticks do not come back to
  // the exact middle.
  static constexpr float kDeadZone = 0.2f;

  // Hands one reading to `input` (null: no pad): buttons that changed since
  // the last reading as key presses and lifts, the left stick when it
  // changed. A pad that goes away lifts what it held.
  void Apply(const PadState* pad, Input& input);

#ifndef __EMSCRIPTEN__
  // The seam where GLFW is asked: glfwGetGamepadState's signature.
  using Reader = int (*)(int jid, GLFWgamepadstate* state);
  // Reads the first joystick that has a gamepad mapping (`read` replaces
  // glfwGetGamepadState in tests) and applies it.
  void Poll(Input& input, Reader read = nullptr);
  static PadState FromGlfw(const GLFWgamepadstate& state);
#else
  // Samples the page's pads and applies the first standard one.
  void Poll(Input& input);
#endif

 private:
  std::array<bool, PadState::kButtons> held_{};
  Vec2 stick_{0, 0};
};

}  // namespace eng
