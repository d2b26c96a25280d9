#include "app/runner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/bot.h"
#include "app/browser_loop.h"
#include "app/replay.h"
#include "app/trace.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/platform/analytics.h"
#include "engine/platform/input_recording.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "engine/platform/window_placement.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#ifdef HF_HAVE_BACKENDS
#include "engine/audio/backend/openal_backend.h"
#include "engine/platform/backend/window.h"
#include "engine/render/backend/gl_backend.h"
#endif
#include "game/content/ChapterScene.h"
#include "game/content/DataFile.h"
#include "game/content/GameData.h"
#include "game/content/LoadingScene.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/services/Analytics.h"
#include "game/services/AppConfig.h"
#include "game/services/ApplicationStart.h"
#include "game/services/GameEvents.h"
#include "game/services/UserLogServer.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/UIManager.h"

namespace app {

namespace {

// "damage":{"tag":amount,...} for every weapon listed.
void AppendDamage(std::string& out, const std::array<int64_t, game::SkillTag::kRedCount>& damage) {
  out += "\"damage\":{";
  bool first = true;
  for (size_t tag = 0; tag < damage.size(); ++tag) {
    if (damage[tag] < 0) continue;
    out += eng::Cat(first ? "\"" : ",\"", tag, "\":", damage[tag]);
    first = false;
  }
  out += "}";
}

}  // namespace

std::string SummaryFields(const RunSummary& s) {
  std::string out;
  out += eng::Cat("\"chapter\":", s.chapter, ",\"seed\":", s.seed, ",\"result\":");
  AppendJsonString(out, s.result);
  out += eng::Cat(",\"level\":", s.level, ",\"kills\":", s.kills, ",\"frames\":", s.frames,
                  ",\"sim_seconds\":", eng::FixedText(s.simSeconds, 3), ",\"coins\":", s.coins,
                  ",\"tickets\":", s.tickets);
  // Each held weapon (and any that dealt damage) under its red skill tag.
  out += ",";
  AppendDamage(out, s.damage);
  if (s.runs > 0)
    out += eng::Cat(",\"runs\":", s.runs, ",\"wins\":", s.wins, ",\"losses\":", s.losses,
                    ",\"cleared\":", s.cleared ? "true" : "false");
  return out;
}

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// A headless run with no limit of its own stops after this much game time.
constexpr double kDefaultHeadlessMinutes = 30;
// A campaign run past its limit ends at the next moment of play; one that
// shows no play for this long after it ends the campaign.
constexpr int64_t kCutFrames = 60 * 60;

// SIGTERM and SIGINT ask the frame loop to stop; the run then ends as it
// would at its frame limit, so the trace and the summary are whole.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  gStopSignal = signal;
}

void InstallStopSignals() {
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
}

bool StopRequested() {
  return gStopSignal != 0;
}

// A lost focus pauses the game the way the pause button does.
void PressPause() {
  game::GameManager* gm = game::GameManager::instance;
  if (!gm || !gm->pauseBtn || !gm->pauseBtn->activeInHierarchy()) return;
  if (auto* b = gm->pauseBtn->GetComponent<eng::Button>()) b->Click();
}

// What the program itself does with the input before a frame: Escape goes
// back (closes a panel, pauses), a lost focus pauses. A window and a replay
// both call it at the same point, so a replay repeats it.
void HostKeys(eng::Input& in) {
  if (in.GetKeyDown(eng::Key::Escape) && game::UIManager::instance)
    game::UIManager::instance->BackPressed();
  else if (in.ConsumeFocusLost())
    PressPause();
}

// A player who leaves (another window, a hidden tab, a phone call) may
// never come back: what they did so far is saved at once.
class SaveOnFocusLoss {
 public:
  explicit SaveOnFocusLoss(eng::PreferencesAutosave& autosave)
      : id_(eng::Platform::AddApplicationStateListener([&autosave](eng::Platform::ApplicationState state) {
          if (state == eng::Platform::ApplicationState::Background) autosave.Flush();
        })) {}
  ~SaveOnFocusLoss() { eng::Platform::RemoveApplicationStateListener(id_); }
  SaveOnFocusLoss(const SaveOnFocusLoss&) = delete;
  SaveOnFocusLoss& operator=(const SaveOnFocusLoss&) = delete;

 private:
  int id_;
};

std::string AnalyticsParamsJson(const std::vector<game::AnalyticsParam>& params) {
  std::string out = "{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) out.push_back(',');
    AppendJsonString(out, params[i].name);
    out.push_back(':');
    switch (params[i].kind) {
      case game::AnalyticsParam::Kind::Integer:
        out += eng::Cat(params[i].integer);
        break;
      case game::AnalyticsParam::Kind::Floating:
        out += eng::Cat(params[i].floating);
        break;
      case game::AnalyticsParam::Kind::Text:
        AppendJsonString(out, params[i].text);
        break;
    }
  }
  out.push_back('}');
  return out;
}

eng::AnalyticsSettings AnalyticsSettingsFor(const std::string& saveDir) {
  eng::AnalyticsSettings settings;
  settings.directory = saveDir;
  settings.endpoint = game::AppConfig::AnalyticsUrl;
  settings.key = game::AppConfig::AnalyticsKey;
  // The first retry delay, for tests and collectors that want it shorter.
  if (const char* text = std::getenv("HORDEFIELD_ANALYTICS_RETRY_SECONDS")) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end != text && *end == '\0' && v >= 0.01 && v <= 600)
      settings.firstRetrySeconds = v;
    else
      eng::Log::Error("HORDEFIELD_ANALYTICS_RETRY_SECONDS: \"", text, "\" is not a number of seconds from 0.01 to 600");
  }
  return settings;
}

}  // namespace

// The end panel of a run is open and the game frozen behind it.
bool RunEnded(RunSummary& summary) {
  game::GameManager* gm = game::GameManager::instance;
  if (!gm || eng::Time::timeScale() != 0) return false;
  if (gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose) return false;
  summary.result = gm->gameState == game::GameState::Win ? "win" : "lose";
  return true;
}

// The end panel of a run has just opened (a campaign counts each run once;
// after a retry the state stays Win or Lose until the next start).
bool EndPanelOpen() {
  game::GameManager* gm = game::GameManager::instance;
  return gm && gm->endGamePanel && gm->endGamePanel->gameObject().activeInHierarchy() && eng::Time::timeScale() == 0 &&
         (gm->gameState == game::GameState::Win || gm->gameState == game::GameState::Lose);
}

// Adds the current run's damage by weapon to the summary's: every weapon
// held and any other that dealt damage.
void AddRunDamage(RunSummary& summary) {
  for (int32_t tag = game::SkillTag::kFirstRed; tag <= game::SkillTag::kLastRed; ++tag) {
    const int64_t dealt = game::SkillDamage::Total(tag);
    const bool held = game::SkillManager::instance && game::SkillManager::instance->LevelOf(tag) > 0;
    if (!held && dealt <= 0) continue;
    int64_t& total = summary.damage[static_cast<size_t>(tag)];
    total = std::max<int64_t>(total, 0) + dealt;
  }
}

// One line per finished run of a campaign, with the run's own figures.
void ReportCampaignRun(TraceWriter* trace, const RunSummary& run, int n, bool gaveUp) {
  if (!trace) return;
  std::string fields =
      eng::Cat("\"n\":", n, ",\"chapter\":", run.chapter, ",\"result\":\"", run.result, "\",\"level\":", run.level,
               ",\"kills\":", run.kills, ",\"coins\":", run.coins, ",\"tickets\":", run.tickets, ",");
  if (gaveUp) fields += "\"gave_up\":true,";
  AppendDamage(fields, run.damage);
  trace->WriteRaw("run_end", fields);
}

int RunHeadless(eng::Engine& engine, const Options& options, Bot* bot, RunSummary& summary, TraceWriter* trace,
                SessionRecorder* recorder) {
  // No renderer: nothing is drawn, and building draw lists nobody reads
  // would cost a sixth of the frame.
  // No device: voices move on without being mixed, so play state matches.
  eng::AudioSystem audio(engine, eng::MakeNullAudioBackend(44100, false));
  int64_t frameLimit = options.frames;
  if (frameLimit < 0) {
    double minutes = options.minutes > 0 ? options.minutes : kDefaultHeadlessMinutes;
    frameLimit = static_cast<int64_t>(minutes * 60.0 * 60.0 + 0.5);
  }
  if (options.runs <= 0) {
    for (int64_t frame = 0; frame < frameLimit && !StopRequested(); ++frame) {
      if (bot) bot->BeforeFrame();
      if (recorder) recorder->FrameStart(kHeadlessFrame);
      engine.Frame(kHeadlessFrame);
      if (recorder) recorder->FrameDone();
      if (RunEnded(summary)) break;
    }
    return 0;
  }
  // A campaign: the limit holds for each run; the bot presses the end
  // panel's way on (the next chapter after a win, retry after a loss).
  int64_t runFrames = 0;
  bool ended = false;
  bool cut = false;  // the run under way was ended at its limit
  int64_t kills = 0;
  while (summary.runs < options.runs && !StopRequested()) {
    if (bot) bot->BeforeFrame();
    engine.Frame(kHeadlessFrame);
    // The run's time is up. A player with no more time to give it leaves
    // it lost: the run controller ends it as the hero's last death would
    // (a strong hero could stand still and still outlive any crowd), at
    // the next moment of play, and the campaign goes on. Its run_end line
    // says "timeout".
    if (game::GameManager* gm = game::GameManager::instance; !cut && runFrames >= frameLimit && gm &&
                                                             gm->gameState == game::GameState::Play &&
                                                             eng::Time::timeScale() != 0) {
      gm->_setGameState(game::GameState::Lose);
      cut = true;
    }
    const bool open = EndPanelOpen();
    if (open && !ended) {
      RunSummary run;
      RunEnded(run);
      if (cut) run.result = "timeout";  // a loss, but not the crowd's doing
      cut = false;
      game::GameManager* gm = game::GameManager::instance;
      run.chapter = gm ? gm->curChapter : 0;
      run.kills = game::EnemySpawner::RunKills();
      if (const game::Player* p = game::Player::instance) {
        run.level = p->level;
        run.coins = p->coin;
        run.tickets = p->ticket;
      }
      kills += run.kills;
      // Counted now: a retry or the next chapter starts the totals over.
      AddRunDamage(run);
      for (size_t tag = 0; tag < run.damage.size(); ++tag)
        if (run.damage[tag] >= 0) summary.damage[tag] = std::max<int64_t>(summary.damage[tag], 0) + run.damage[tag];
      summary.runs += 1;
      (run.result == "win" ? summary.wins : summary.losses) += 1;
      summary.result = run.result;
      ReportCampaignRun(trace, run, summary.runs, bot && bot->gaveUp());
      runFrames = 0;
      // The last chapter won: the whole game is cleared and a player would
      // stop here (its end panel only offers the same chapter again).
      if (run.result == "win" && run.chapter >= game::GameManager::kLastChapterIndex) {
        summary.cleared = true;
        ended = true;
        break;
      }
    }
    ended = open;
    if (open || ++runFrames < frameLimit + kCutFrames) continue;
    // A run that shows no play long after its limit (a panel that never
    // closes) ends the campaign.
    summary.result = "timeout";
    break;
  }
  // The summary's kills are the campaign's; the last run's are counted above.
  summary.kills = kills;
  // A run cut short (the frame limit, a stop signal) counts what it dealt.
  if (!ended) AddRunDamage(summary);
  return 0;
}

// The window of the last session, as kept in the save. A screenshot run
// always opens at the default size (its picture must repeat), and the
// page decides the canvas on the web.
bool KeepsWindowPlacement(const Options& options) {
#ifdef __EMSCRIPTEN__
  (void)options;
  return false;
#else
  return options.screenshotFile.empty();
#endif
}

int RunWindow(eng::Engine& engine, const Options& options, Bot* bot, RunSummary& summary,
              std::optional<eng::WindowPlacement>& placementAtExit, SessionRecorder* recorder) {
#ifdef HF_HAVE_BACKENDS
  eng::Window window;
  eng::Window::Options windowOptions;
  const bool keepPlacement = KeepsWindowPlacement(options);
  if (keepPlacement) {
    const eng::WindowPlacement stored = eng::WindowPlacement::Load(eng::PlayerPrefs::Store());
    windowOptions.width = stored.width;
    windowOptions.height = stored.height;
    windowOptions.x = stored.x.value_or(eng::Window::kAnyPosition);
    windowOptions.y = stored.y.value_or(eng::Window::kAnyPosition);
    windowOptions.fullscreen = stored.fullscreen;
  }
  if (!window.Open(windowOptions)) {
    std::fprintf(stderr,
                 "hordefield: cannot open a window with OpenGL ES 3.0 (no display, or a graphics driver "
                 "without OpenGL ES 3.0); try --headless\n");
    return 1;
  }
  eng::Renderer renderer(engine, eng::MakeGlBackend());
  eng::AudioSystem audio(engine, eng::MakeOpenAlBackend());
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int64_t frameLimit = options.frames;
  if (frameLimit < 0 && options.minutes > 0) frameLimit = static_cast<int64_t>(options.minutes * 3600.0 + 0.5);
  int status = 0;
  // One frame of the window; false ends the loop. The browser calls it at
  // each animation frame, the desktop loops on it.
  auto frame = [&]() -> bool {
    if (window.ShouldClose() || StopRequested()) return false;
    window.PollEvents(engine.input());
    eng::Input& in = engine.input();
    if (in.GetKeyDown(eng::Key::F11)) window.ToggleFullscreen();
    if (in.GetKeyDown(eng::Key::F3)) renderer.ToggleOverlay();
    HostKeys(in);
    if (bot) bot->BeforeFrame();
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // With a screenshot to take, frames are fixed so the picture repeats.
    if (!options.screenshotFile.empty()) dt = kHeadlessFrame;
    if (recorder) recorder->FrameStart(dt);
    engine.Frame(dt);
    if (recorder) recorder->FrameDone();
    // Every frame's, the last one's too (a run may end in the frame a limit
    // stops), as a replay of the session sees them.
    RunEnded(summary);
    if (!options.screenshotFile.empty() && engine.time().frameCount >= options.atFrame) {
      if (!window.WritePng(options.screenshotFile)) status = 1;
      return false;
    }
    window.SwapBuffers();
    if (frameLimit > 0 && engine.time().frameCount >= frameLimit) return false;
    if (bot && bot->finished()) return false;
    return true;
  };
  RunBrowserLoop(frame);
  if (keepPlacement && window.isOpen()) {
    const eng::Window::Placement p = window.placement();
    placementAtExit =
        eng::WindowPlacement{.width = p.width, .height = p.height, .x = p.x, .y = p.y, .fullscreen = p.fullscreen};
  }
  return status;
#else
  (void)engine;
  (void)options;
  (void)bot;
  (void)summary;
  (void)placementAtExit;
  (void)recorder;
  std::fprintf(stderr, "hordefield: this build has no window support; use --headless\n");
  return 1;
#endif
}

// How a replay went against the session it plays.
struct ReplayVerdict {
  int64_t lastSame = 0;    // the last checked frame whose trace was the session's
  int64_t firstDiff = -1;  // the first checked frame whose trace was not
  bool stopped = false;    // a stop signal ended it early
};

// Plays a recording: the recorded events before each frame, the program's
// own keys as the window handles them, the recorded frame time.
void RunReplay(eng::Engine& engine, const eng::InputRecording& recording, RunSummary& summary, const TraceWriter& trace,
               SessionRecorder* recorder, ReplayVerdict& verdict) {
  eng::AudioSystem audio(engine, eng::MakeNullAudioBackend(44100, false));
  eng::Input& in = engine.input();
  size_t check = 0;
  for (const eng::InputRecording::Frame& frame : recording.frames) {
    if (StopRequested()) {
      verdict.stopped = true;
      return;
    }
    for (const eng::InputEvent& e : recording.EventsOf(frame)) {
      const bool wasFocused = in.focused();
      in.Apply(e);
      // The window tells the platform too (the save is flushed, ads hear it).
      if (in.focused() != wasFocused)
        eng::Platform::SetApplicationState(in.focused() ? eng::Platform::ApplicationState::Foreground
                                                        : eng::Platform::ApplicationState::Background);
    }
    HostKeys(in);
    if (recorder) recorder->FrameStart(frame.realSeconds);
    engine.Frame(frame.realSeconds);
    if (recorder) recorder->FrameDone();
    RunEnded(summary);
    const int64_t now = engine.time().frameCount;
    for (; check < recording.checks.size() && recording.checks[check].frame <= now; ++check) {
      if (recording.checks[check].frame != now || verdict.firstDiff >= 0) continue;
      if (recording.checks[check].hash == trace.hash())
        verdict.lastSame = now;
      else
        verdict.firstDiff = now;
    }
  }
}

int Run(const Options& given) {
  // --- a replay: its recording decides the settings and the save ---
  Options options = given;
  std::optional<eng::InputRecording> replay;
  double clockEpoch = eng::TimeState{}.clockEpoch;
  if (!given.replayFile.empty()) {
    replay.emplace();
    std::string error, warning;
    if (!eng::ReadInputRecording(given.replayFile, *replay, error) ||
        !ApplySessionSettings(*replay, options, clockEpoch, error, warning)) {
      std::fprintf(stderr, "hordefield: cannot replay %s: %s\n", given.replayFile.c_str(), error.c_str());
      return 2;
    }
    if (!warning.empty())
      std::fprintf(stderr, "hordefield: warning: %s: %s\n", given.replayFile.c_str(), warning.c_str());
    // What a session that died left: played up to where it ends.
    if (replay->cut)
      std::fprintf(stderr, "hordefield: %s: %s; replaying its %zu frames\n", given.replayFile.c_str(),
                   replay->cutNote.c_str(), replay->frames.size());
  } else if (!given.recordFile.empty() && !given.headless) {
    // A recorded window session keeps a clock of its own, started from the
    // real one and moved by the frames, so the replay's clock is the same.
    using namespace std::chrono;
    clockEpoch = duration<double>(system_clock::now().time_since_epoch()).count();
  }

  // Bad data stops the program before anything is built.
  try {
    game::CheckGameData();
  } catch (const game::DataError& e) {
    std::fprintf(stderr, "hordefield: bad data: %s\n", e.what());
    return 2;
  }
  if (replay) {
    std::string error, warning;
    if (!CheckAppConfig(*replay, error, warning)) {
      std::fprintf(stderr, "hordefield: cannot replay %s: %s\n", given.replayFile.c_str(), error.c_str());
      return 2;
    }
    if (!warning.empty())
      std::fprintf(stderr, "hordefield: warning: %s: %s\n", given.replayFile.c_str(), warning.c_str());
  }
  game::Player::godMode = options.god;
  eng::Engine::Config config;
  config.seed = options.seed;
  config.simulatedClock = options.headless || !options.recordFile.empty();
  config.drawn = !options.headless;  // only the window draws
  eng::Engine engine(config);
  engine.time().clockEpoch = clockEpoch;
  eng::Log::SetMinLevel(eng::LogLevel::Warning);

  // --- services ---
  eng::Platform::SetReachable(!options.offline);
  // A replay plays on a copy of the recorded save, never on the player's.
  ScratchFolder replaySave;
  if (replay) {
    std::string error;
    if (!replaySave.Make(error)) {
      std::fprintf(stderr, "hordefield: cannot replay %s: %s\n", given.replayFile.c_str(), error.c_str());
      return 1;
    }
    options.saveDir = replaySave.path().string();
  }
  eng::Preferences prefs;
  std::string saveDir = options.saveDir.empty() ? DefaultSaveDir() : options.saveDir;
  prefs.Open(saveDir);
#ifndef __EMSCRIPTEN__
  // Baking the glyph atlas is most of a window's first frame; the next
  // start reads it back (checked, and baked again when it does not match).
  if (!options.headless) eng::Font::Get().SetAtlasCacheFile(saveDir + "/glyph_atlas.cache");
#endif
  if (replay) RestoreSave(*replay, prefs);
  // The save as this session found it, for its recording.
  const std::vector<std::pair<std::string, int32_t>> startSave = prefs.Entries();
  eng::PreferencesAutosave autosave(engine, prefs);
  // A player who leaves (another window, a hidden tab, a phone call) may
  // never come back: what they did so far is saved now.
  SaveOnFocusLoss saveOnFocusLoss(autosave);
  eng::UiSystem ui(engine);
  // The settings the frame benchmark shows best for a chapter's crowd.
  eng::PhysicsWorld physics(engine, game::ChapterPhysicsSettings());
  engine.input().SetScreenSize({1080, 1920});

  InstallStopSignals();

  // --- the trace ---
  std::unique_ptr<TraceWriter> trace;
  int analyticsListener = 0;
  // A recorded or replayed session keeps its trace's hash even without a file.
  if (!options.traceFile.empty() || !options.recordFile.empty() || replay) {
    trace = std::make_unique<TraceWriter>(engine, options.traceFile);
    if (!trace->ok()) {
      std::fprintf(stderr, "hordefield: cannot write the trace file %s\n", options.traceFile.c_str());
      return 1;
    }
    TraceWriter* t = trace.get();
    game::GameEvents::SetListener(
        [t](std::string_view ev, std::span<const game::GameEvents::Field> f) { t->Write(ev, f); });
    prefs.SetWriteListener([t](std::string_view key, int32_t value) {
      game::GameEvents::Field fields[] = {game::GameEvents::Text("key", key), game::GameEvents::Int("value", value)};
      t->Write("save", fields);
    });
    analyticsListener =
        game::Analytics::AddListener([t](std::string_view name, const std::vector<game::AnalyticsParam>& params) {
          std::string fields = "\"name\":";
          AppendJsonString(fields, name);
          fields += ",\"params\":" + AnalyticsParamsJson(params);
          t->WriteRaw("analytics", fields);
        });
  }

  // --- analytics: analytics.jsonl in the save folder, batches to the collector ---
  std::optional<eng::AnalyticsClient> analytics;
  analytics.emplace(engine, AnalyticsSettingsFor(saveDir));

  // --- scenes ---
  game::ApplicationStart::OnStartBeforeSceneLoad();
  game::RegisterChapterScenes(engine);
  game::RegisterLoadingScene(engine);
  engine.LoadScene(options.chapter > 0 ? options.chapter : game::GameManager::kLoadingSceneIndex);

  // --- the loop ---
  RunSummary summary;
  summary.seed = options.seed;
  summary.chapter = options.chapter;
  std::unique_ptr<Bot> bot;
  if (options.bot)
    bot = std::make_unique<Bot>(engine, Bot::Config{.retryAtEnd = !options.headless || options.runs > 0,
                                                    .watchMenuAd = options.runs > 0,
                                                    .takes = options.botTakes,
                                                    .keysOnly = options.botKeys});
  // --- the recording: from here on every input is heard at the door ---
  std::unique_ptr<SessionRecorder> recorder;
  if (!options.recordFile.empty()) {
    recorder = std::make_unique<SessionRecorder>(engine, *trace);
    std::string error;
    if (!recorder->Open(options.recordFile, SessionSettings(options, engine.time().clockEpoch), startSave, error)) {
      std::fprintf(stderr, "hordefield: cannot record: %s\n", error.c_str());
      return 1;
    }
  }
  ReplayVerdict verdict;
  int status = 0;
  std::optional<eng::WindowPlacement> placementAtExit;
  try {
    if (replay)
      RunReplay(engine, *replay, summary, *trace, recorder.get(), verdict);
    else
      status = options.headless ? RunHeadless(engine, options, bot.get(), summary, trace.get(), recorder.get())
                                : RunWindow(engine, options, bot.get(), summary, placementAtExit, recorder.get());
  } catch (const game::DataError& e) {
    // A file read while a scene is built (the checks above cover the rest).
    std::fprintf(stderr, "hordefield: bad data: %s\n", e.what());
    return 2;
  }
  if (status != 0) return status;

  // --- the summary ---
  if (game::GameManager* gm = game::GameManager::instance) summary.chapter = gm->curChapter;
  if (summary.chapter == 0) summary.chapter = eng::PlayerPrefs::GetInt("Chapter", 1);
  if (summary.runs == 0) summary.kills = game::EnemySpawner::RunKills();
  if (game::Player* p = game::Player::instance) {
    summary.level = p->level;
    summary.coins = p->coin;
    summary.tickets = p->ticket;
  }
  // A campaign added each of its runs as it ended.
  if (options.runs <= 0 || !options.headless) AddRunDamage(summary);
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
  // After the trace is closed: the window is no event of the game.
  if (placementAtExit) placementAtExit->Store(prefs);
  if (recorder) {
    std::string error;
    if (!recorder->Finish(error)) {
      std::fprintf(stderr, "hordefield: the recording is not complete: %s\n", error.c_str());
      status = 1;
    }
  }
  if (replay) {
    const char* file = given.replayFile.c_str();
    if (verdict.stopped) {
      std::fprintf(stderr, "hordefield: the replay of %s was stopped at frame %lld of %zu\n", file,
                   static_cast<long long>(engine.time().frameCount), replay->frames.size());
    } else if (verdict.firstDiff >= 0) {
      std::fprintf(stderr,
                   "hordefield: the replay of %s did not follow the recorded session: its trace differs by frame "
                   "%lld (it was the same at frame %lld)\n",
                   file, static_cast<long long>(verdict.firstDiff), static_cast<long long>(verdict.lastSame));
      status = 3;
    } else if (!replay->cut && trace->hash() != replay->finalHash) {
      std::fprintf(stderr,
                   "hordefield: the replay of %s did not follow the recorded session: its trace differs after "
                   "frame %lld (at the end of the session or in its summary)\n",
                   file, static_cast<long long>(verdict.lastSame));
      status = 3;
    }
  }
  autosave.Flush();
  // The hero records go back to their design values when the program quits.
  game::ShopPanel::ResetShop();
  // What the log server still keeps goes to the queue on disk, which gets a
  // few seconds to go out.
  game::UserLogServer::SendBufferedAtQuit();
  analytics.reset();
  game::ApplicationStart::Stop();
  return status;
}

}  // namespace app
