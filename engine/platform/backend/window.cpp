#include "engine/platform/backend/window.h"

#include <cstring>

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

namespace {

int gOpenWindows = 0;

void OnGlfwError(int code, const char* text) { Log::Warning("GLFW error ", code, ": ", text); }

bool MapKey(int glfwKey, Key& key) {
  switch (glfwKey) {
    case GLFW_KEY_W: key = Key::W; return true;
    case GLFW_KEY_A: key = Key::A; return true;
    case GLFW_KEY_S: key = Key::S; return true;
    case GLFW_KEY_D: key = Key::D; return true;
    case GLFW_KEY_UP: key = Key::Up; return true;
    case GLFW_KEY_DOWN: key = Key::Down; return true;
    case GLFW_KEY_LEFT: key = Key::Left; return true;
    case GLFW_KEY_RIGHT: key = Key::Right; return true;
    case GLFW_KEY_ESCAPE: key = Key::Escape; return true;
    case GLFW_KEY_SPACE: key = Key::Space; return true;
    case GLFW_KEY_ENTER: key = Key::Enter; return true;
    case GLFW_KEY_KP_ENTER: key = Key::Enter; return true;
    case GLFW_KEY_F3: key = Key::F3; return true;
    case GLFW_KEY_F11: key = Key::F11; return true;
    default: return false;
  }
}

Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

}  // namespace

Window::~Window() { Close(); }

bool Window::Open(int width, int height, const std::string& title) {
  Options o;
  o.width = width;
  o.height = height;
  o.title = title;
  return Open(o);
}

bool Window::Open(const Options& o) {
  if (window_) return true;
  glfwSetErrorCallback(OnGlfwError);
  if (gOpenWindows == 0 && !glfwInit()) {
    Log::Error("Window: no display to open a window on (GLFW could not start; is DISPLAY set?)");
    return false;
  }
  auto hints = [&](bool egl, int samples) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#ifdef GLFW_SCALE_TO_MONITOR  // GLFW 3.3; the web's GLFW is older and sizes by the page
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    if (egl) glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  };
  // The native context API first; some X servers (Xvfb with Mesa among
  // them) only give an ES context through EGL, and some no multisampling.
  for (bool egl : {false, true}) {
    for (int samples : {4, 0}) {
      hints(egl, samples);
      window_ = glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
      if (window_) break;
    }
    if (window_) break;
  }
  if (!window_) {
    Log::Error("Window: could not create a ", o.width, " x ", o.height, " window with an OpenGL ES 3.0 context");
    if (gOpenWindows == 0) glfwTerminate();
    return false;
  }
  ++gOpenWindows;
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(o.vsync ? 1 : 0);
  glfwSetWindowUserPointer(window_, this);
  glfwSetWindowFocusCallback(window_, OnFocus);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursor);
  glfwGetWindowPos(window_, &windowedX_, &windowedY_);
  windowedW_ = o.width;
  windowedH_ = o.height;
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  Log::Info("Window: ", o.width, " x ", o.height, ", ", samples, "x multisampling, OpenGL ES context: ",
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), " (", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            ")");
  return true;
}

void Window::Close() {
  if (!window_) return;
  glfwDestroyWindow(window_);
  window_ = nullptr;
  if (--gOpenWindows == 0) glfwTerminate();
}

Vec2 Window::framebufferSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::windowSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  glfwGetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::ToFramebuffer(double x, double y) const {
  // Cursor positions come in window coordinates from the top-left; the
  // game wants framebuffer pixels from the bottom-left.
  Vec2 win = windowSize(), fb = framebufferSize();
  float sx = win.x > 0 ? fb.x / win.x : 1, sy = win.y > 0 ? fb.y / win.y : 1;
  return {static_cast<float>(x) * sx, fb.y - static_cast<float>(y) * sy};
}

void Window::PollEvents(Input& input) {
  if (!window_) return;
  input_ = &input;
  glfwPollEvents();
  input_ = nullptr;
  input.SetScreenSize(framebufferSize());
}

bool Window::ShouldClose() const { return !window_ || glfwWindowShouldClose(window_); }

void Window::SetShouldClose(bool close) {
  if (window_) glfwSetWindowShouldClose(window_, close ? GLFW_TRUE : GLFW_FALSE);
}

void Window::SwapBuffers() {
  if (window_) glfwSwapBuffers(window_);
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  if (!fullscreen_) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    fullscreen_ = true;
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
    fullscreen_ = false;
  }
}

bool Window::ConsumeFocusLost() {
  bool lost = focusLost_;
  focusLost_ = false;
  return lost;
}

bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!window_) return false;
  Vec2 fb = framebufferSize();
  width = static_cast<int>(fb.x);
  height = static_cast<int>(fb.y);
  if (width <= 0 || height <= 0) return false;
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
  return true;
}

bool Window::WritePng(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Log::Error("Window::WritePng: could not read the framebuffer for ", path);
    return false;
  }
  // The picture as seen: alpha forced opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("Window::WritePng: could not write ", path);
    return false;
  }
  return true;
}

// --- callbacks ----------------------------------------------------------------

void Window::OnFocus(GLFWwindow* w, int focused) {
  Window* self = Self(w);
  self->focused_ = focused == GLFW_TRUE;
  if (!self->focused_) self->focusLost_ = true;
  // The player leaving for another application and coming back.
  Platform::SetApplicationState(self->focused_ ? Platform::ApplicationState::Foreground
                                               : Platform::ApplicationState::Background);
}

void Window::OnKey(GLFWwindow* w, int glfwKey, int, int action, int) {
  Window* self = Self(w);
  Key key;
  if (!self->input_ || action == GLFW_REPEAT || !MapKey(glfwKey, key)) return;
  self->input_->SetKey(key, action == GLFW_PRESS);
}

void Window::OnMouseButton(GLFWwindow* w, int button, int action, int) {
  Window* self = Self(w);
  if (!self->input_ || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x, y;
  glfwGetCursorPos(w, &x, &y);
  Vec2 p = self->ToFramebuffer(x, y);
  if (action == GLFW_PRESS) {
    self->pointerDown_ = true;
    self->input_->PointerDown(p);
  } else if (action == GLFW_RELEASE) {
    self->pointerDown_ = false;
    self->input_->PointerUp(p);
  }
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
  Window* self = Self(w);
  if (self->input_) self->input_->PointerMove(self->ToFramebuffer(x, y));
}

}  // namespace eng
