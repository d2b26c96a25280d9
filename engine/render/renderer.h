// Renderer: builds the frame's RenderList and hands it to a backend. The
// null backend (the default, and the headless one) draws nothing, so the
// list and its statistics work without a window; the GL ES backend
// (engine/render/backend) draws it for real.
//
// Driving a frame from a program with a window:
//   eng::Renderer renderer(engine, eng::MakeGlBackend());
//   window.PollEvents();            // pointer, keys, screen size into Input
//   engine.Frame(dt);               // the renderer draws in the Render stage
//   window.SwapBuffers();
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_list.h"
#include "engine/render/sprite_atlas.h"

namespace eng {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the list into the current framebuffer; false once it cannot
  // (lost context), which the renderer logs once.
  virtual bool Submit(const RenderList& list, SpriteAtlas& sprites, Font& font) = 0;
  virtual const char* name() const = 0;
};

// Builds the list and draws nothing.
std::unique_ptr<RenderBackend> MakeNullBackend();

class Renderer {
 public:
  struct Config {
    // Draw from the engine's Render hook, at the input's screen size
    // (otherwise the program calls Draw itself).
    bool drawInRenderHook = true;
  };
  explicit Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend = nullptr);
  Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend, Config config);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The current engine's renderer, or nullptr (headless runs may have none).
  static Renderer* Get();

  // Builds and submits one frame for a framebuffer of `framebuffer` pixels.
  void Draw(Vec2 framebuffer);

  // The diagnostics overlay (F3): frame time, draw calls, live objects.
  void SetOverlay(bool on) { overlay_ = on; }
  void ToggleOverlay() { overlay_ = !overlay_; }
  bool overlay() const { return overlay_; }

  const RenderStats& stats() const { return list_.stats(); }
  const RenderList& list() const { return list_; }
  RenderBackend& backend() { return *backend_; }
  // Milliseconds per frame, smoothed (what the overlay shows).
  float frameMilliseconds() const { return frameMs_; }

 private:
  void ComposeOverlay();

  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  RenderList list_;
  int hook_ = 0;
  bool overlay_ = false;
  bool failed_ = false;
  float frameMs_ = 0;
  RenderStats lastStats_;
  std::string overlayText_;
};

}  // namespace eng
