/*
 * Boots a seeded engine on a simulated clock, loads one chapter and steps it past its Start calls,
 * so a test begins with a live scene and advances it only through further frames.
 */
#include "tests/support/scene_fixture.h"

#include <cassert>

namespace testing_support {

namespace {
eng::Engine::Config ConfigFor(uint64_t seed) {
  eng::Engine::Config c;
  c.seed = seed;
  c.simulatedClock = true;
  return c;
}
}  // namespace

SceneFixture::SceneFixture(int chapter, uint64_t seed) : engine(ConfigFor(seed)) {
  prefs.OpenInMemory();
  autosave = std::make_unique<eng::PreferencesAutosave>(engine, prefs);
  engine.input().SetScreenSize({1080, 1920});
  game::RegisterChapterScenes(engine);
  // The lambda runs inside a later Frame and writes to `scene` through `this`, so the fixture must
  // stay at one address.
  engine.RegisterScene(chapter, "test chapter", [this, chapter](eng::Engine& e) {
    scene = game::BuildChapterScene(e, {.chapter = chapter});
  });
  engine.LoadScene(chapter);
  engine.Frame(kFrame);  // builds the scene at the end of the frame
  engine.Frame(kFrame);  // first frame of the scene: Start calls
}

SceneFixture::~SceneFixture() = default;

void SceneFixture::Frames(int n) {
  // Zero or negative `n` runs nothing.
  for (int i = 0; i < n; ++i) engine.Frame(kFrame);
}

void SceneFixture::Tap(eng::Vec2 screen) {
  engine.input().PointerDown(screen);
  // This frame keeps press and release from landing in the same one.
  engine.Frame(kFrame);
  engine.input().PointerUp(screen);
  engine.Frame(kFrame);
}

void SceneFixture::TapWidget(const eng::GameObject& widget) {
  auto* rt = widget.GetComponent<eng::RectTransform>();
  assert(rt && "a widget has a RectTransform");
  // The centre is taken once, before either frame runs.
  Tap(ui.ScreenCenter(*rt));
}

}  // namespace testing_support
