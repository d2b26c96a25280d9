#include "app/runner.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/trace.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"
#include "game/content/DataFile.h"
#include "game/content/LoadingScene.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/services/Analytics.h"
#include "game/services/GameEvents.h"

namespace app {

std::string SummaryFields(const RunSummary& s) {
  std::string out;
  out += eng::Cat("\"chapter\":", s.chapter, ",\"seed\":", s.seed, ",\"result\":");
  AppendJsonString(out, s.result);
  out += eng::Cat(",\"level\":", s.level, ",\"kills\":", s.kills, ",\"frames\":", s.frames,
                  ",\"sim_seconds\":", eng::FixedText(s.simSeconds, 3), ",\"coins\":", s.coins,
                  ",\"tickets\":", s.tickets);
  return out;
}

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// A headless run with no limit of its own stops after this much game time.
constexpr double kDefaultHeadlessMinutes = 30;

std::string AnalyticsParamsJson(const std::vector<game::AnalyticsParam>& params) {
  std::string out = "{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) out.push_back(',');
    AppendJsonString(out, params[i].name);
    out.push_back(':');
    switch (params[i].kind) {
      case game::AnalyticsParam::Kind::Integer: out += eng::Cat(params[i].integer); break;
      case game::AnalyticsParam::Kind::Floating: out += eng::Cat(params[i].floating); break;
      case game::AnalyticsParam::Kind::Text: AppendJsonString(out, params[i].text); break;
    }
  }
  out.push_back('}');
  return out;
}

}  // namespace

int Run(const Options& options) {
  eng::Engine::Config config;
  config.seed = options.seed;
  config.simulatedClock = options.headless;
  eng::Engine engine(config);
  eng::Log::SetMinLevel(eng::LogLevel::Warning);

  // --- services ---
  eng::Platform::SetReachable(!options.offline);
  eng::Preferences prefs;
  std::string saveDir = options.saveDir.empty() ? DefaultSaveDir() : options.saveDir;
  prefs.Open(saveDir);
  eng::PreferencesAutosave autosave(engine, prefs);
  eng::UiSystem ui(engine);
  engine.input().SetScreenSize({1080, 1920});

  // --- the trace ---
  std::unique_ptr<TraceWriter> trace;
  int analyticsListener = 0;
  if (!options.traceFile.empty()) {
    trace = std::make_unique<TraceWriter>(engine, options.traceFile);
    if (!trace->ok()) {
      std::fprintf(stderr, "hordefield: cannot write the trace file %s\n", options.traceFile.c_str());
      return 1;
    }
    TraceWriter* t = trace.get();
    game::GameEvents::SetListener([t](std::string_view ev, std::span<const game::GameEvents::Field> f) { t->Write(ev, f); });
    prefs.SetWriteListener([t](std::string_view key, int32_t value) {
      game::GameEvents::Field fields[] = {game::GameEvents::Text("key", key), game::GameEvents::Int("value", value)};
      t->Write("save", fields);
    });
    analyticsListener = game::Analytics::AddListener(
        [t](std::string_view name, const std::vector<game::AnalyticsParam>& params) {
          std::string fields = "\"name\":";
          AppendJsonString(fields, name);
          fields += ",\"params\":" + AnalyticsParamsJson(params);
          t->WriteRaw("analytics", fields);
        });
  }

  // --- scenes ---
  game::RegisterChapterScenes(engine);
  game::RegisterLoadingScene(engine);
  engine.LoadScene(options.chapter > 0 ? options.chapter : game::GameManager::kLoadingSceneIndex);

  // --- the loop ---
  int64_t frameLimit = options.frames;
  if (frameLimit < 0) {
    double minutes = options.minutes > 0 ? options.minutes : kDefaultHeadlessMinutes;
    frameLimit = static_cast<int64_t>(minutes * 60.0 * 60.0 + 0.5);
  }
  RunSummary summary;
  summary.seed = options.seed;
  for (int64_t frame = 0; frame < frameLimit; ++frame) {
    engine.Frame(kHeadlessFrame);
    if (game::GameManager* gm = game::GameManager::instance) {
      bool ended = (gm->gameState == game::GameState::Win || gm->gameState == game::GameState::Lose) &&
                   eng::Time::timeScale() == 0;
      if (ended) {
        summary.result = gm->gameState == game::GameState::Win ? "win" : "lose";
        break;
      }
    }
  }

  // --- the summary ---
  if (game::GameManager* gm = game::GameManager::instance) summary.chapter = gm->curChapter;
  if (game::Player* p = game::Player::instance) {
    summary.level = p->level;
    summary.coins = p->coin;
    summary.tickets = p->ticket;
  }
  summary.frames = engine.time().frameCount;
  summary.simSeconds = engine.time().time;
  std::string fields = SummaryFields(summary);
  std::printf("{%s}\n", fields.c_str());
  std::fflush(stdout);
  if (trace) {
    trace->WriteRaw("summary", fields);
    game::GameEvents::SetListener({});
    game::Analytics::RemoveListener(analyticsListener);
    prefs.SetWriteListener({});
  }
  autosave.Flush();
  return 0;
}

}  // namespace app
