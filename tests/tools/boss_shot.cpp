// A picture of a chapter's boss in the middle of an attack, for docs/:
// plays the chapter headless with the bot and a hero that cannot die until
// the boss has been on the field for --after seconds and is showing an
// attack (a mark on the ground, a charge-up, an aim line, a gate, venom in
// flight) near enough to the hero to be in the picture, then opens a window, draws that moment and writes the PNG.
//
//   xvfb-run -a boss_shot --chapter 6 --seed 1 --after 10 --out dino.png
//
// Nothing is drawn before the boss comes, so a shot takes seconds, not the
// minutes a windowed run to level 44 would.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/backend/window.h"
#include "engine/platform/preferences.h"
#include "engine/render/backend/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"
#include "game/enemies/Boss.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: boss_shot --chapter N --out FILE [--seed S] [--after SECONDS] [--save-dir DIR]\n");
  return 2;
}

int ActiveIn(std::string_view tag) {
  game::ObjectPooler* pooler = game::ObjectPooler::instance;
  const game::PoolQueue* q = pooler ? pooler->Find(tag) : nullptr;
  int n = 0;
  if (q)
    for (eng::GameObject* g : *q) n += g->activeInHierarchy() ? 1 : 0;
  return n;
}

// The boss shows an attack: more than its body among its hazards, or
// something of its attacks on the field.
bool Attacking(const game::Boss& boss) {
  // In the picture: near enough to the hero that the camera shows it.
  game::Player* hero = game::Player::instance;
  if (hero) {
    eng::Vec3 d = boss.transform().position() - hero->transform().position();
    if (d.x * d.x + d.z * d.z > 9.5f * 9.5f) return false;
  }
  std::vector<game::BossHazard> hazards;
  boss.Hazards(hazards);
  if (hazards.size() > 1 && boss.gameObject().name() != "Spider") return true;
  for (std::string_view tag : {"Crosshair", "SpiderBullet", "WuggyTele", "DragonBall", "WitherHead"})
    if (ActiveIn(tag) > 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int chapter = 0;
  uint64_t seed = 1;
  double after = 8;
  std::string out, saveDir;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--chapter")
      chapter = std::atoi(v.c_str());
    else if (a == "--seed")
      seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--after")
      after = std::atof(v.c_str());
    else if (a == "--out")
      out = v;
    else if (a == "--save-dir")
      saveDir = v;
    else
      return Usage();
  }
  if (chapter < 1 || chapter > 11 || out.empty()) return Usage();
  if (saveDir.empty())
    saveDir = (std::filesystem::temp_directory_path() / ("boss_shot_" + std::to_string(chapter))).string();

  game::Player::godMode = true;
  eng::Engine::Config config;
  config.seed = seed;
  config.simulatedClock = true;
  eng::Engine engine(config);
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  eng::Preferences prefs;
  prefs.Open(saveDir);
  eng::UiSystem ui(engine);
  eng::PhysicsWorld physics(engine, game::ChapterPhysicsSettings());
  eng::AudioSystem audio(engine, eng::MakeNullAudioBackend(44100, false));
  engine.input().SetScreenSize({1080, 1920});
  game::RegisterChapterScenes(engine);
  engine.LoadScene(chapter);
  app::Bot bot(engine, app::Bot::Config{.retryAtEnd = false});

  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kMaxFrames = 60 * 60 * 30;
  double bossSince = -1;
  int frame = 0;
  for (; frame < kMaxFrames; ++frame) {
    bot.BeforeFrame();
    engine.Frame(kFrame);
    game::ChapterManager* script = game::ChapterManager::instance;
    eng::GameObject* bossObject = script ? script->Boss : nullptr;
    if (!bossObject || !bossObject->activeInHierarchy()) continue;
    if (bossSince < 0) bossSince = engine.time().time;
    auto* boss = bossObject->GetComponent<game::Boss>();
    if (boss && engine.time().time - bossSince >= after && Attacking(*boss)) break;
  }
  if (frame >= kMaxFrames) {
    std::fprintf(stderr, "boss_shot: chapter %d: no boss attack to show\n", chapter);
    return 1;
  }

  eng::Window window;
  if (!window.Open()) {
    std::fprintf(stderr, "boss_shot: cannot open a window (is there a display?)\n");
    return 1;
  }
  eng::Renderer renderer(engine, eng::MakeGlBackend());
  // A few drawn frames, so trails and effects have something to show.
  for (int i = 0; i < 3; ++i) {
    window.PollEvents(engine.input());
    bot.BeforeFrame();
    engine.Frame(kFrame);
    if (i < 2) window.SwapBuffers();
  }
  if (!window.WritePng(out)) return 1;
  std::printf("boss_shot: chapter %d, %s at %.1f s of its fight: %s\n", chapter,
              game::ChapterManager::instance->Boss->name().c_str(), engine.time().time - bossSince, out.c_str());
  return 0;
}
