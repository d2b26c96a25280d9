/*
 * Opens an OpenGL ES 3.0 window through GLFW and turns what happens to it into calls on an Input.
 * Open creates the window, stores its own address in it and hooks up static callbacks, which find
 * the Window again through that address. PollEvents lends its Input to those callbacks through
 * input_: on the desktop for the length of the poll, on the web until the next poll or Close,
 * since the browser delivers events between frames. Positions are converted to framebuffer pixels
 * with y up before they reach the Input. Windows share one count that decides when GLFW starts and
 * stops.
 */
#include "engine/platform/backend/window.h"

#include <algorithm>
#include <cstring>

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/window_placement.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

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

// Raised once a window exists and lowered by Close. GLFW is started while this is 0 and terminated
// when it returns to 0, so closing one window leaves the others working.
int gOpenWindows = 0;

void OnGlfwError(int code, const char* text) {
  Log::Warning("GLFW error ", code, ": ", text);
}

// Returns false and leaves `key` unset for keys the game does not use, so callers must test the
// result before reading it. The keypad's Enter and its digits 1 to 3 give the same Key as their
// main-block twins.
bool MapKey(int glfwKey, Key& key) {
  switch (glfwKey) {
    case GLFW_KEY_W:
      key = Key::W;
      return true;
    case GLFW_KEY_A:
      key = Key::A;
      return true;
    case GLFW_KEY_S:
      key = Key::S;
      return true;
    case GLFW_KEY_D:
      key = Key::D;
      return true;
    case GLFW_KEY_UP:
      key = Key::Up;
      return true;
    case GLFW_KEY_DOWN:
      key = Key::Down;
      return true;
    case GLFW_KEY_LEFT:
      key = Key::Left;
      return true;
    case GLFW_KEY_RIGHT:
      key = Key::Right;
      return true;
    case GLFW_KEY_ESCAPE:
      key = Key::Escape;
      return true;
    case GLFW_KEY_SPACE:
      key = Key::Space;
      return true;
    case GLFW_KEY_ENTER:
      key = Key::Enter;
      return true;
    case GLFW_KEY_KP_ENTER:
      key = Key::Enter;
      return true;
    case GLFW_KEY_F3:
      key = Key::F3;
      return true;
    case GLFW_KEY_F11:
      key = Key::F11;
      return true;
    case GLFW_KEY_1:
    case GLFW_KEY_KP_1:
      key = Key::Digit1;
      return true;
    case GLFW_KEY_2:
    case GLFW_KEY_KP_2:
      key = Key::Digit2;
      return true;
    case GLFW_KEY_3:
    case GLFW_KEY_KP_3:
      key = Key::Digit3;
      return true;
    default:
      return false;
  }
}

#ifndef __EMSCRIPTEN__
// True when the window's title bar would be on some monitor's work area,
// so a stored place from a monitor since unplugged is not used.
bool OnSomeMonitor(int x, int y, int width) {
  // Tests one point of the bar, at most 100 units in from the left, or half the width for a narrow
  // window. With a work area 1920 wide starting at 0, a 540 wide window at x = 1850 is tested at
  // 1950 and refused, though its left edge would still show.
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int mx = 0, my = 0, mw = 0, mh = 0;
    glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
    const int grabX = x + std::min(width / 2, 100);  // a point of the bar to grab it by
    if (grabX >= mx && grabX < mx + mw && y >= my && y < my + mh) return true;
  }
  return false;
}
#endif

// Relies on Open setting the user pointer before it installs the callbacks. Window cannot be
// copied, so the stored address stays right for as long as the window is open.
Window* Self(GLFWwindow* w) {
  return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

}  // namespace

Window::~Window() {
  Close();
}

// Options not named here, such as vsync and placement, keep their defaults.
bool Window::Open(int width, int height, const std::string& title) {
  Options o;
  o.width = width;
  o.height = height;
  o.title = title;
  return Open(o);
}

bool Window::Open(const Options& o) {
  // A second Open on an open window succeeds without applying the new options; Close first to
  // change them.
  if (window_) return true;
  // GLFW accepts an error callback before it is initialised, and setting it here lets a failing
  // glfwInit log its own reason.
  glfwSetErrorCallback(OnGlfwError);
  if (gOpenWindows == 0 && !glfwInit()) {
    Log::Error("Window: no display to open a window on (GLFW could not start; is DISPLAY set?)");
    return false;
  }
  auto hints = [&](bool egl, int samples) {
    // Hints persist from one creation to the next, so each attempt starts from the defaults.
    // Without the reset, an EGL choice from an earlier attempt would carry over into a native one.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#ifdef GLFW_SCALE_TO_MONITOR  // GLFW 3.3; the web's GLFW is older and sizes by the page
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
#ifdef __EMSCRIPTEN__
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
#else
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown once its context and place are settled
#endif
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    if (egl) glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  };
  // The native context API first; some X servers (Xvfb with Mesa among
  // them) only give an ES context through EGL, and some no multisampling.
  auto create = [&](std::initializer_list<int> sampleCounts) {
    // For {4, 0} the attempts run native 4x, native without samples, EGL 4x, EGL without samples,
    // and the first window that opens ends the search. If none does, window_ stays null, which the
    // code after the calls tests.
    for (bool egl : {false, true}) {
      for (int samples : sampleCounts) {
        hints(egl, samples);
        window_ = glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
        if (window_) return;
      }
    }
  };
  create({4, 0});
#ifndef __EMSCRIPTEN__
  // A rasteriser in software (no GPU: a virtual machine, a remote desktop)
  // pays for every sample on the CPU: under Mesa's llvmpipe 4x costs the
  // game about 40 % of its frame rate and 17 MB of memory at 540 x 960.
  // Such a machine plays smoother without it.
  if (window_) {
    // The GL queries below answer for the current context, so the new one has to be current first.
    glfwMakeContextCurrent(window_);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // A window that already came without samples is kept, as creating it again would gain nothing.
    if (samples > 0 && IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
      // The sample count is fixed at creation, so the window has to be replaced. It is still
      // hidden at this point, so the player sees no flicker. If the second creation fails, window_
      // is null and the error path below takes over.
      glfwMakeContextCurrent(nullptr);
      glfwDestroyWindow(window_);
      window_ = nullptr;
      create({0});
    }
  }
#endif
  if (!window_) {
    Log::Error("Window: could not create a ", o.width, " x ", o.height, " window with an OpenGL ES 3.0 context");
    // Undoes the glfwInit above, but only when no other window is using GLFW.
    if (gOpenWindows == 0) glfwTerminate();
    return false;
  }
  ++gOpenWindows;
  // Needed even after the check for software rendering, because a replacement window has not been
  // made current yet. The swap interval below applies to the current context and so must follow.
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(o.vsync ? 1 : 0);
  // Must come before the callbacks are installed, since Self reads this pointer in each of them.
  glfwSetWindowUserPointer(window_, this);
  glfwSetWindowFocusCallback(window_, OnFocus);
  glfwSetKeyCallback(window_, OnKey);
#ifdef __EMSCRIPTEN__
  // The page's own touch and mouse events replace GLFW's, which fold every
  // finger into one mouse.
  OpenWeb();
#else
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursor);
#endif
#ifndef __EMSCRIPTEN__
  // Both coordinates have to be given for a stored place to count. The window is moved while still
  // hidden, so it does not appear in one spot and jump to another.
  if (o.x != kAnyPosition && o.y != kAnyPosition && OnSomeMonitor(o.x, o.y, o.width))
    glfwSetWindowPos(window_, o.x, o.y);
  if (o.visible) glfwShowWindow(window_);
#endif
  // Gives placement() and a later return from full screen a place to use, so it is recorded before
  // full screen can be entered.
  glfwGetWindowPos(window_, &windowedX_, &windowedY_);
  windowedW_ = o.width;
  windowedH_ = o.height;
  if (o.fullscreen) ToggleFullscreen();
  // Asked again because the count obtained can differ from the 4 requested; the log shows what the
  // context really has.
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  Log::Info("Window: ", o.width, " x ", o.height, ", ", samples,
            "x multisampling, OpenGL ES context: ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " (",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ")");
  return true;
}

// Can be called again without effect, which lets the destructor call it after an explicit Close.
void Window::Close() {
  if (!window_) return;
#ifdef __EMSCRIPTEN__
  // The page's handlers hold a pointer to this object and do not go away with the GLFW window, so
  // they are removed first.
  CloseWeb();
#endif
  glfwDestroyWindow(window_);
  window_ = nullptr;
  if (--gOpenWindows == 0) glfwTerminate();
}

// Gives {0, 0} without a window. On the web this is the size of the canvas' drawing buffer, which
// FitCanvas sets, not its size on the page.
Vec2 Window::framebufferSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
  emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
  glfwGetFramebufferSize(window_, &w, &h);
#endif
  return {static_cast<float>(w), static_cast<float>(h)};
}

// On the web this is the canvas' size in CSS pixels. Dividing framebufferSize by it gives the
// scale used to convert positions.
Vec2 Window::windowSize() const {
  if (!window_) return {0, 0};
#ifdef __EMSCRIPTEN__
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
#else
  int w = 0, h = 0;
  glfwGetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
#endif
}

Vec2 Window::ToFramebuffer(double x, double y) const {
  // Cursor positions come in window coordinates from the top-left; the
  // game wants framebuffer pixels from the bottom-left.
  Vec2 win = windowSize(), fb = framebufferSize();
  // With a 540 x 960 window and a 1080 x 1920 framebuffer both scales are 2, so a cursor at (100,
  // 200) becomes (200, 1920 - 400) = (200, 1520). A window of no size uses scale 1 instead of
  // dividing by zero.
  float sx = win.x > 0 ? fb.x / win.x : 1, sy = win.y > 0 ? fb.y / win.y : 1;
  return {static_cast<float>(x) * sx, fb.y - static_cast<float>(y) * sy};
}

void Window::PollEvents(Input& input) {
  if (!window_) return;
  // On the web this pointer is kept after the call, so the Input must live until another one is
  // polled or the window is closed.
  input_ = &input;
#ifdef __EMSCRIPTEN__
  // Comes before framebufferSize is read below, so the screen size handed over already matches a
  // page that changed its layout.
  FitCanvas();  // the browser delivers events by itself
#else
  glfwPollEvents();
  // Callbacks that run outside the poll then find no input and deliver nothing, rather than using
  // an Input that may be gone.
  input_ = nullptr;
#endif
  gamepad_.Poll(input);
  input.SetScreenSize(framebufferSize());
  // A focus change that came outside the poll (no input was being fed).
  input.SetFocus(focused_);
}

bool Window::ShouldClose() const {
  // A window that is not open also counts as closing, so a loop that tests this ends.
  return !window_ || glfwWindowShouldClose(window_);
}

void Window::SetShouldClose(bool close) {
  // Passing false withdraws a close the player has asked for.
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
    // Without a monitor or a video mode the window stays as it is and fullscreen_ remains false.
    if (!mode) return;
    // Saved before the switch, because afterwards GLFW reports the full-screen place and size. The
    // other branch restores these values.
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    // Uses the mode the monitor is already in, so the desktop's resolution does not change.
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    fullscreen_ = true;
  } else {
    // The last argument is a refresh rate, which GLFW ignores for a window without a monitor.
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
    fullscreen_ = false;
  }
}

Window::Placement Window::placement() const {
  // Starts from the remembered windowed place, which is the right answer in full screen. Out of
  // full screen the live values replace it. After Close only the remembered place is left, so ask
  // before closing to catch the last move.
  Placement p{windowedX_, windowedY_, windowedW_, windowedH_, fullscreen_};
  if (window_ && !fullscreen_) {
    glfwGetWindowPos(window_, &p.x, &p.y);
    glfwGetWindowSize(window_, &p.width, &p.height);
  }
  return p;
}

// Reads from the current context, so this window's must be current. `width` and `height` may be
// set even when it returns false, while `rgba` changes only on success.
bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!window_) return false;
  Vec2 fb = framebufferSize();
  width = static_cast<int>(fb.x);
  height = static_cast<int>(fb.y);
  if (width <= 0 || height <= 0) return false;
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  // Rows are packed without padding, matching `row`; the setting stays on the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  // OpenGL returns the bottom row first, so rows are copied in reverse: with a height of 3, output
  // row 0 comes from row 2, row 1 from row 1 and row 2 from row 0.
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
  // The last argument is the distance between rows in bytes, four per pixel with no padding.
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("Window::WritePng: could not write ", path);
    return false;
  }
  return true;
}

// --- callbacks ----------------------------------------------------------------

void Window::SetFocus(bool focused) {
  // Stored even when no input is being fed, so that PollEvents can pass it on later.
  focused_ = focused;
  // Through the input, so a recording of the session holds it.
  if (input_) input_->SetFocus(focused);
  // The player leaving for another application and coming back.
  Platform::SetApplicationState(focused ? Platform::ApplicationState::Foreground
                                        : Platform::ApplicationState::Background);
}

void Window::OnFocus(GLFWwindow* w, int focused) {
  Self(w)->SetFocus(focused == GLFW_TRUE);
}

void Window::OnKey(GLFWwindow* w, int glfwKey, int, int action, int) {
  Window* self = Self(w);
  Key key;
  // Held keys give one press and one lift, without the system's repeats. MapKey comes last because
  // `key` has no value until it returns true.
  if (!self->input_ || action == GLFW_REPEAT || !MapKey(glfwKey, key)) return;
  self->input_->SetKey(key, action == GLFW_PRESS);
}

void Window::OnMouseButton(GLFWwindow* w, int button, int action, int) {
  Window* self = Self(w);
  if (!self->input_ || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x, y;
  // GLFW's button callback carries no position, so the cursor is asked for it.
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
  // Sent whether or not the button is down, unlike OnMouse on the web, which forwards moves only
  // during a press.
  if (self->input_) self->input_->PointerMove(self->ToFramebuffer(x, y));
}

#ifdef __EMSCRIPTEN__
// --- the page -------------------------------------------------------------------

namespace {
// (JavaScript: clang-format would break its operators)
// clang-format off
EM_JS(void, hf_canvas_origin, (double* left, double* top), {
  var r = document.getElementById('canvas').getBoundingClientRect();
  HEAPF64[left >> 3] = r.left;
  HEAPF64[top >> 3] = r.top;
});
// clang-format on
}  // namespace

// The callbacks as the browser library types them, handing on to ours.
struct WebEvents {
  // These stand between the browser library and Window so that window.h can declare its handlers
  // with void pointers and needs no Emscripten header. WebEvents is a friend because those
  // handlers are private.
  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* w) { return Window::OnTouch(type, e, w); }
  static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* w) { return Window::OnMouse(type, e, w); }
  static EM_BOOL Visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* w) {
    return Window::OnVisibility(type, e, w);
  }
  static EM_BOOL Focus(int type, const EmscriptenFocusEvent* e, void* w) { return Window::OnPageFocus(type, e, w); }
};

void Window::OpenWeb() {
  const char* canvas = "#canvas";
  // `this` travels as the user data and comes back as the handlers' last argument. A listener
  // added here needs its counterpart in CloseWeb.
  emscripten_set_touchstart_callback(canvas, this, true, WebEvents::Touch);
  emscripten_set_touchmove_callback(canvas, this, true, WebEvents::Touch);
  emscripten_set_touchend_callback(canvas, this, true, WebEvents::Touch);
  emscripten_set_touchcancel_callback(canvas, this, true, WebEvents::Touch);
  // A press starts on the canvas; the drag and the release are followed
  // over the whole page, so a drag that leaves the canvas still ends.
  emscripten_set_mousedown_callback(canvas, this, true, WebEvents::Mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, WebEvents::Mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, WebEvents::Mouse);
  emscripten_set_visibilitychange_callback(this, true, WebEvents::Visibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, WebEvents::Focus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, WebEvents::Focus);
  // Sizes the canvas at once, so framebufferSize is right before the first poll.
  FitCanvas();
}

void Window::CloseWeb() {
  const char* canvas = "#canvas";
  // Passing a null callback removes a listener. Targets must match those in OpenWeb, or a handler
  // would stay behind with a pointer to a closed window.
  emscripten_set_touchstart_callback(canvas, nullptr, true, nullptr);
  emscripten_set_touchmove_callback(canvas, nullptr, true, nullptr);
  emscripten_set_touchend_callback(canvas, nullptr, true, nullptr);
  emscripten_set_touchcancel_callback(canvas, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(canvas, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  input_ = nullptr;
}

// The page decides the canvas' size on the screen; we draw at that size
// times the device pixel ratio so nothing is stretched or blurred.
void Window::FitCanvas() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double ratio = emscripten_get_device_pixel_ratio();
  // Adding 0.5 rounds to the nearest pixel: 411 CSS pixels at a ratio of 2.625 make 1078.875,
  // which becomes 1079.
  int w = static_cast<int>(cssW * ratio + 0.5), h = static_cast<int>(cssH * ratio + 0.5);
  // A canvas that is not laid out has no size; the old drawing buffer is kept then.
  if (w <= 0 || h <= 0) return;
  int curW = 0, curH = 0;
  emscripten_get_canvas_element_size("#canvas", &curW, &curH);
  // Setting a canvas' size clears its contents even if the size is the same, so it is done only on
  // a change.
  if (w != curW || h != curH) emscripten_set_canvas_element_size("#canvas", w, h);
}

Vec2 Window::FromPage(double x, double y) const {
  Vec2 win = windowSize(), fb = framebufferSize();
  // Same conversion as ToFramebuffer. A 360 x 640 canvas drawn at 720 x 1280 turns (90, 160) into
  // (180, 1280 - 320) = (180, 960).
  float sx = win.x > 0 ? fb.x / win.x : 1, sy = win.y > 0 ? fb.y / win.y : 1;
  return {static_cast<float>(x) * sx, fb.y - static_cast<float>(y) * sy};
}

int Window::OnTouch(int type, const void* event, void* user) {
  auto* self = static_cast<Window*>(user);
  const auto* e = static_cast<const EmscriptenTouchEvent*>(event);
  // Still reported as handled, so a touch before the first poll does not scroll or zoom the page.
  if (!self->input_) return true;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The event also lists fingers that are merely resting on the screen; only those that caused
    // it are passed on.
    if (!t.isChanged) continue;
    Vec2 p = self->FromPage(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        self->input_->TouchDown(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        self->input_->TouchMove(t.identifier, p);
        break;
      default:
        self->input_->TouchUp(t.identifier, p);
        break;  // end or cancel
    }
  }
  // Taken: no scrolling, no zoom, no mouse events made up from the touch.
  return true;
}

int Window::OnMouse(int type, const void* event, void* user) {
  auto* self = static_cast<Window*>(user);
  const auto* e = static_cast<const EmscriptenMouseEvent*>(event);
  if (!self->input_) return false;
  double left = 0, top = 0;
  // Mouse positions count from the page's visible corner, because moves and releases are heard on
  // the whole window. The canvas' corner is read for each event, as scrolling or layout can move
  // it.
  hf_canvas_origin(&left, &top);
  Vec2 p = self->FromPage(static_cast<double>(e->clientX) - left, static_cast<double>(e->clientY) - top);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return false;
      self->pointerDown_ = true;
      self->input_->PointerDown(p);
      return true;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (self->pointerDown_) self->input_->PointerMove(p);
      return false;  // the page may still want its moves
    default:
      // Ignores releases whose press did not start on the canvas, such as a click elsewhere on the
      // page.
      if (e->button != 0 || !self->pointerDown_) return false;
      self->pointerDown_ = false;
      self->input_->PointerUp(p);
      return true;
  }
}

int Window::OnVisibility(int, const void* event, void* user) {
  const auto* e = static_cast<const EmscriptenVisibilityChangeEvent*>(event);
  // Hiding a page can also blur it, so SetFocus may receive the same state twice, once from here
  // and once from OnPageFocus.
  static_cast<Window*>(user)->SetFocus(!e->hidden);
  return false;
}

int Window::OnPageFocus(int type, const void*, void* user) {
  static_cast<Window*>(user)->SetFocus(type == EMSCRIPTEN_EVENT_FOCUS);
  return false;
}
#endif

}  // namespace eng
