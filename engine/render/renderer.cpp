/*
 * Each Draw updates a smoothed frame time, composes the overlay text if it is on, builds the list
 * from the engine's scene and submits it. Construction registers the renderer as an engine service
 * and, by default, hooks Draw into the Render stage; destruction undoes both. Statistics copied
 * after a build feed the next overlay text.
 */
#include "engine/render/renderer.h"

#include <cstdio>

#include "engine/core/log.h"

namespace eng {

namespace {

class NullBackend final : public RenderBackend {
 public:
  bool Submit(const RenderList&, SpriteAtlas&, Font&) override { return true; }
  const char* name() const override { return "null"; }
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

Renderer::Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : Renderer(engine, std::move(backend), Config{}) {}

Renderer::Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend, Config config)
    : engine_(engine), backend_(backend ? std::move(backend) : MakeNullBackend()) {
  // As large as ComposeOverlay's buffer, so assigning the text never reallocates.
  overlayText_.reserve(256);
  engine_.SetService<Renderer>(this);
  if (config.drawInRenderHook)
    hook_ = engine_.AddHook(HookStage::Render, [this] { Draw(engine_.input().screenSize()); });
}

Renderer::~Renderer() {
  // engine_ may already be gone, so only its address is compared first. The hook captures this and
  // must not outlive it.
  if (Engine::Exists() && &Engine::Get() == &engine_) {
    if (hook_) engine_.RemoveHook(hook_);
    engine_.SetService<Renderer>(nullptr);
  }
}

Renderer* Renderer::Get() { return Engine::Exists() ? Engine::Get().Service<Renderer>() : nullptr; }

void Renderer::ComposeOverlay() {
  // Written into a fixed buffer: the overlay must not allocate per frame either.
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.2f ms  %.0f fps\ndraw calls %d\ninstances %d  tris %d\nlive objects %d", frameMs_,
                frameMs_ > 0 ? 1000.0f / frameMs_ : 0.0f, lastStats_.drawCalls, lastStats_.instances,
                lastStats_.triangles, lastStats_.liveObjects);
  overlayText_.assign(buf);
}

void Renderer::Draw(Vec2 framebuffer) {
  float ms = engine_.time().unscaledDeltaTime * 1000.0f;
  // The first frame counts whole, later ones by a tenth: 16 ms, then a 26 ms frame, gives 17.
  frameMs_ = frameMs_ <= 0 ? ms : frameMs_ + (ms - frameMs_) * 0.1f;
  RenderOptions options;
  options.overlay = overlay_;
  if (overlay_) {
    ComposeOverlay();
    options.overlayText = overlayText_;
  }
  list_.Build(engine_, framebuffer, SpriteAtlas::Shared(), options);
  // The overlay reports the frame before (its own draws included).
  lastStats_ = list_.stats();
  // Submit still runs each frame after a failure; failed_ only silences repeated logging.
  if (!backend_->Submit(list_, SpriteAtlas::Shared(), Font::Get()) && !failed_) {
    failed_ = true;
    Log::Error("Renderer: the ", backend_->name(), " backend stopped drawing");
  }
}

}  // namespace eng
