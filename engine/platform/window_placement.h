// The desktop window's place, size and full screen kept from one session to
// the next, in the save under keys of their own. A value that is missing or
// could not be a window (a size of 0 or of a million, a stray full-screen
// flag) falls back to its default, so a bad save never hides the window.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/platform/preferences.h"

namespace eng {

struct WindowPlacement {
  static constexpr int32_t kMinSize = 200;  // screen coordinates
  static constexpr int32_t kMaxSize = 16384;
  static constexpr int32_t kMaxOffset = 100000;  // |x|, |y| of the top-left

  int32_t width = 540;
  int32_t height = 960;
  std::optional<int32_t> x;  // none: the window manager places the window
  std::optional<int32_t> y;
  bool fullscreen = false;

  static constexpr const char* kX = "WindowX";
  static constexpr const char* kY = "WindowY";
  static constexpr const char* kWidth = "WindowWidth";
  static constexpr const char* kHeight = "WindowHeight";
  static constexpr const char* kFullscreen = "WindowFullscreen";

  // What the store holds, each value checked; `defaults` where it holds none
  // or a bad one (the size goes back to the default as a pair).
  static WindowPlacement Load(const Preferences& store, const WindowPlacement& defaults);
  static WindowPlacement Load(const Preferences& store);
  // Writes every key (a placement without a position writes none).
  void Store(Preferences& store) const;
};

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that
// runs on the CPU (Mesa's llvmpipe and softpipe, SwiftShader, Windows'
// generic one): the window then draws without multisampling, which such a
// rasteriser pays for on every sample.
bool IsSoftwareRenderer(const char* renderer);

}  // namespace eng
