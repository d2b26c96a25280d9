// The desktop window (GLFW) with an OpenGL ES 3.0 context. It feeds the
// engine's Input (the keys, the first gamepad, and the left mouse button as
// the touch pointer, in
// framebuffer pixels with the origin at the bottom-left and y up), and the
// screen size is the framebuffer's (which differs from the window size on
// high-DPI screens).
//
// On the web the same class wraps the page's canvas (WebGL 2): the canvas
// keeps the size the page lays it out at times the device pixel ratio,
// every finger is a touch of its own, and a hidden page counts as a lost
// focus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/platform/backend/gamepad.h"

struct GLFWwindow;

namespace eng {

struct WebEvents;

class Window {
 public:
  static constexpr int kAnyPosition = -1000000;
  struct Options {
    int width = 540;  // window size in screen coordinates
    int height = 960;
    // Where the window's top-left goes, in screen coordinates; kAnyPosition
    // (or a place on no monitor) leaves it to the window manager.
    int x = kAnyPosition;
    int y = kAnyPosition;
    bool fullscreen = false;  // opens on the primary monitor's full screen
    std::string title = "Hordefield";
    bool vsync = true;
    bool visible = true;
  };
  // The window's place and size out of full screen (in full screen: the
  // place it goes back to), and whether it is in full screen.
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
  };
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current. False (with the
  // reason logged) when there is no display or no ES 3.0 context.
  bool Open(const Options& options);
  bool Open(int width = 540, int height = 960, const std::string& title = "Hordefield");
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Delivers pending window events to `input` (pointer, keys, screen size,
  // focus). Everything goes through the input's host calls, which end in
  // Input::Apply, where a session's recording hears it: a device read here
  // (a gamepad) must reach the input the same way, or replays lose it.
  void PollEvents(Input& input);
  bool ShouldClose() const;
  void SetShouldClose(bool close);
  void SwapBuffers();
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  Placement placement() const;

  Vec2 framebufferSize() const;
  Vec2 windowSize() const;
  // Focus changes reach the input as Focus events (Input::ConsumeFocusLost).
  bool focused() const { return focused_; }

  // The back buffer as RGBA rows from the top (call before SwapBuffers).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // Writes the back buffer to a PNG file; false with a logged reason.
  bool WritePng(const std::string& path) const;

  GLFWwindow* handle() const { return window_; }

 private:
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void OnCursor(GLFWwindow* w, double x, double y);
  Vec2 ToFramebuffer(double x, double y) const;
  // Every focus change, from the window or the page, goes through here.
  void SetFocus(bool focused);
#ifdef __EMSCRIPTEN__
  void OpenWeb();
  void CloseWeb();
  void FitCanvas();
  // Page coordinates (CSS pixels from the canvas' top-left) to ours.
  Vec2 FromPage(double x, double y) const;
  friend struct WebEvents;
  static int OnTouch(int type, const void* event, void* self);
  static int OnMouse(int type, const void* event, void* self);
  static int OnVisibility(int type, const void* event, void* self);
  static int OnPageFocus(int type, const void* event, void* self);
#endif

  GLFWwindow* window_ = nullptr;
  // The input being fed during PollEvents; on the web, where events arrive
  // between frames, the input the last PollEvents fed.
  Input* input_ = nullptr;
  bool focused_ = true;
  bool fullscreen_ = false;
  bool pointerDown_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 540, windowedH_ = 960;
  Gamepad gamepad_;
};

}  // namespace eng
