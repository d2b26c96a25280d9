// Time from a fresh engine to the first simulated frame of chapter 1,
// headless: what a player waits for before the scene is on screen.
//
// The first start in a process also draws the game's pictures and
// synthesises its sounds, which the process keeps: that start is what a
// player waits for after launching the game. Later starts (a new run, the
// next chapter) find them made.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"

namespace {

void StartChapterOne() {
  eng::Engine engine(eng::Engine::Config{.seed = 1, .simulatedClock = true});
  eng::Preferences prefs;
  prefs.OpenInMemory();
  eng::PreferencesAutosave autosave(engine, prefs);
  eng::UiSystem ui(engine);
  eng::Renderer renderer(engine);
  game::RegisterChapterScenes(engine);
  engine.LoadScene(1);
  engine.Frame(1 / 60.0f);  // builds the scene
  engine.Frame(1 / 60.0f);  // its first frame
  benchmark::DoNotOptimize(engine.ObjectCount());
}

// Must run first in the program to see a cold process; it runs once.
void BM_FirstStartInProcess(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  for (auto _ : state) StartChapterOne();
}
BENCHMARK(BM_FirstStartInProcess)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstFrame(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  StartChapterOne();  // pictures and sounds made, whatever ran before
  for (auto _ : state) StartChapterOne();
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
