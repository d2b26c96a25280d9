// The renderer as a program drives it: a frame of the engine draws the
// scene through the backend at the input's screen size.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// Gives the renderer backends that count the frames they receive and copy figures out of each
// list, so drawing can be checked without a window. Most tests let engine.Frame reach the backend
// through the renderer's hook, while one turns the hook off and calls Draw itself. The renderer
// owns its backend, so a test keeps a raw pointer to read the results, valid only as long as the
// renderer lives.
class RecordingBackend : public RenderBackend {
 public:
  // With works set to false, Submit still records the frame but reports failure.
  explicit RecordingBackend(bool works = true) : works_(works) {}
  bool Submit(const RenderList& list, SpriteAtlas&, Font&) override {
    ++frames;
    lastDrawCalls = list.stats().drawCalls;
    lastFramebuffer = list.globals().framebuffer;
    return works_;
  }
  const char* name() const override { return "recording"; }
  int frames = 0;
  // Minus one marks that no frame has arrived, since 0 is a valid count of draw calls.
  int lastDrawCalls = -1;
  Vec2 lastFramebuffer{0, 0};

 private:
  bool works_;
};

class RendererTest : public RenderTest {};

TEST_F(RendererTest, EachEngineFrameDrawsOnceAtTheInputsScreenSize) {
  auto backend = std::make_unique<RecordingBackend>();
  // Taken before the move, which leaves the unique_ptr empty.
  RecordingBackend* seen = backend.get();
  Renderer renderer(engine, std::move(backend));
  EXPECT_EQ(Renderer::Get(), &renderer);
  engine.CreateObject("Hero").AddComponent<MeshRenderer>(Shape::Capsule);
  // Set after the renderer was made, so the size has to be read for each frame and not kept from
  // construction.
  engine.input().SetScreenSize({720, 1280});
  engine.Frame(1 / 60.0f);
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(seen->frames, 2);
  EXPECT_EQ(seen->lastFramebuffer, Vec2(720, 1280));
  // The figure is for the last frame alone: one capsule is one draw call, not two after two
  // frames.
  EXPECT_EQ(seen->lastDrawCalls, 1);
  EXPECT_EQ(renderer.stats().meshes, 1);
}

TEST_F(RendererTest, TheOverlayAddsItsPanelAndText) {
  // A null backend is replaced by one named "null", and with the hook off only the Draw calls
  // below produce frames.
  Renderer renderer(engine, nullptr, {.drawInRenderHook = false});
  EXPECT_STREQ(renderer.backend().name(), "null");
  renderer.Draw(kScreen);
  int plain = renderer.stats().drawCalls;
  renderer.SetOverlay(true);
  renderer.Draw(kScreen);
  // Panel and text share a single draw call.
  EXPECT_EQ(renderer.stats().drawCalls, plain + 1);
  EXPECT_GT(renderer.stats().instances, 10);  // a panel and the glyphs of its lines
  renderer.ToggleOverlay();
  EXPECT_FALSE(renderer.overlay());
}

// The game's counters sit along the top of the screen; the statistics keep
// to the bottom-left corner.
TEST_F(RendererTest, TheOverlayKeepsToTheBottomLeftCorner) {
  struct Bounds : RecordingBackend {
    bool Submit(const RenderList& list, SpriteAtlas& atlas, Font& font) override {
      // The overlay is drawn last, so its quads are those of the final command.
      const DrawCommand& last = list.commands().back();
      // Reset in each frame, so the test reads the extent of the latest one only.
      top = 0;
      right = 0;
      for (uint32_t i = last.first; i < last.first + last.count; ++i) {
        const QuadInstance& q = list.quadInstances()[i];
        for (Vec3 c : {q.c00, q.c10, q.c01, q.c11}) {
          top = std::max(top, c.y);
          right = std::max(right, c.x);
        }
      }
      return RecordingBackend::Submit(list, atlas, font);
    }
    float top = 0, right = 0;
  };
  auto backend = std::make_unique<Bounds>();
  Bounds* seen = backend.get();
  Renderer renderer(engine, std::move(backend));
  renderer.SetOverlay(true);
  engine.input().SetScreenSize({1280, 1024});
  engine.Frame(1 / 60.0f);
  engine.Frame(1 / 60.0f);
  EXPECT_GT(seen->top, 0);
  // Heights count up from the bottom edge: the overlay has to end below 409.6 of 1024.
  EXPECT_LT(seen->top, 1024 * 0.4f) << "clear of the top of the screen";
  EXPECT_LT(seen->right, 1280 * 0.6f);
}

TEST_F(RendererTest, ABackendThatStopsDrawingIsReportedOnce) {
  LogCapture log;
  Renderer renderer(engine, std::make_unique<RecordingBackend>(false));
  // Each of the five frames fails, yet only the first failure may be logged.
  for (int i = 0; i < 5; ++i) engine.Frame(1 / 60.0f);
  EXPECT_EQ(log.Count("Renderer: the recording backend stopped drawing"), 1);
}

TEST_F(RendererTest, ARendererLeavesTheEngineWhenItGoes) {
  {
    // The inner block ends the renderer while the engine lives on; a hook left behind would then
    // run on a destroyed object in the next frame.
    Renderer renderer(engine);
    EXPECT_EQ(Renderer::Get(), &renderer);
  }
  EXPECT_EQ(Renderer::Get(), nullptr);
  engine.Frame(1 / 60.0f);  // its hook is gone too
}

}  // namespace
}  // namespace eng::test
