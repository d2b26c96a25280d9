// The simulated frame of a busy chapter, headless, rendering off: chapter
// 1 built by BuildChapterScene, N chasing enemies made from the chapter's
// own first enemy template and moved by its own wave spawner, about 1,000
// live projectiles from the four ring weapons, a hero walking a wide
// circle. One benchmark iteration is one frame of 1/60 s (update, the
// physics steps that fall in it, their contacts and callbacks, routines,
// tweens, late update, end of frame): Engine::Frame exactly as the
// headless program calls it, without the renderer.
//
// What is held fixed so that N is the only thing that changes:
//   - the N enemies come from a pool of their own ("BenchEnemy") and cannot
//     die (their health is huge), so exactly N chase all along; bullets
//     still hit them, push them and raise damage numbers;
//   - the chapter's own waves are capped at zero and the hero cannot die or
//     level up, so no panel freezes the game in the measured stretch;
//   - the weapons' pools and volleys are enlarged until about 1,000
//     projectiles are out (the pools recycle their oldest copy when full).
//
// Two rows per N: the physics world's defaults (program:0), and the
// settings the program runs with (program:1, game::ChapterPhysicsSettings:
// a grid cell sized to the chapter's enemies, collision events off).
//
// Counters:
//   frame_ms          time of one frame
//   us_per_enemy      frame time over N
//   per_enemy_vs_1000 (N = 5,000 row) its per-enemy cost over that at 1,000
//   enemies           live enemies at the end
//   projectiles       mean live projectiles, sampled every 10 frames
//   steps_per_frame   physics steps per frame (50 per second at 60 frames)
//   frozen_frames     frames whose time scale was not 1 (should be 0)
//   per weapon pool   its live projectiles at the end
//   colliders, candidate_pairs, solid_contacts, tracked_pairs, callbacks,
//   box_tests         the physics world's counts of the last step
//
// HF_BENCH_SAMPLES=file samples the timed loops (bench/support/sampler.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bench/support/sampler.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/NearestBulletSpawn.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SnakeBulletSpawner.h"
#include "game/skills/StaticDirectionSpawner.h"
#include "game/ui/ShowSkill.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmupFrames = 600;    // 10 s: the crowd closes in, the pools fill
constexpr int kMeasuredFrames = 600;  // 10 s
constexpr std::string_view kCrowdTag = "BenchEnemy";

// The four ring weapons, enlarged: pool copies, shots per volley, seconds
// between volleys and between two shots of a volley. Several volleys run at
// once, so each weapon keeps its pool about full.
struct WeaponSetting {
  int32_t skill;
  std::string_view pool;
  int32_t size, count;
  float cooldown, between;
};
constexpr WeaponSetting kWeapons[] = {
    {0, "NearestBullet", 300, 60, 0.1f, 0.02f},
    {4, "StaticDirectionBullet", 300, 60, 0.1f, 0.02f},
    {8, "Snake", 700, 60, 0.1f, 0.02f},
    {1, "AroundPlayerBullet", 100, 100, 0, 0},
};

class FrameScene {
 public:
  FrameScene(int enemies, bool program) : engine_(Config()), ui_(engine_), physics_(engine_, Physics(program)) {
    prefs_.OpenInMemory();
    autosave_ = std::make_unique<eng::PreferencesAutosave>(engine_, prefs_);
    engine_.input().SetScreenSize({1080, 1920});
    game::RegisterChapterScenes(engine_);
    engine_.RegisterScene(1, "bench chapter", [this, enemies](eng::Engine& e) {
      scene_ = game::BuildChapterScene(e, {.chapter = 1});
      // The crowd's own pool, from the chapter's first enemy kind. Made
      // before the spawner's first frame, so its step loop moves them.
      for (const game::Pool& p : scene_.pooler->pools)
        if (p.tag == "Enemy1") crowd_ = scene_.pooler->CreatePool(kCrowdTag, p.prefab, enemies);
    });
    engine_.LoadScene(1);
    engine_.Frame(kFrame);  // builds the scene
    engine_.Frame(kFrame);  // its first frame
    StartRun();
    Arm();
    Release(enemies);
    for (int i = 0; i < kWarmupFrames; ++i) Frame();
  }

  void Frame() {
    Steer();
    engine_.Frame(kFrame);
    ++frames_;
    if (eng::Time::timeScale() != 1) ++frozen_;
    if (frames_ % 10 == 0) {
      ++samples_;
      for (const WeaponSetting& w : kWeapons)
        if (const game::PoolQueue* q = scene_.pooler->Find(w.pool))
          for (eng::GameObject* g : *q) liveSum_ += g->activeInHierarchy() ? 1 : 0;
    }
  }
  void ResetTallies() { frames_ = frozen_ = samples_ = liveSum_ = 0; }

  int LiveEnemies() const {
    int n = 0;
    for (eng::GameObject* g : *crowd_) n += g->activeInHierarchy() ? 1 : 0;
    return n;
  }
  double MeanProjectiles() const { return samples_ ? static_cast<double>(liveSum_) / samples_ : 0; }
  int frozen() const { return frozen_; }
  void PerWeapon(benchmark::State& state) const {
    for (const WeaponSetting& w : kWeapons) {
      int n = 0;
      if (const game::PoolQueue* q = scene_.pooler->Find(w.pool))
        for (eng::GameObject* g : *q) n += g->activeInHierarchy() ? 1 : 0;
      state.counters[std::string(w.pool)] = n;
    }
  }
  double StepsPerFrame(uint64_t stepsBefore) const {
    return frames_ ? static_cast<double>(physics_.stats().steps - stepsBefore) / frames_ : 0;
  }
  const eng::PhysicsWorld& physics() const { return physics_; }

 private:
  static eng::PhysicsSettings Physics(bool program) {
    return program ? game::ChapterPhysicsSettings() : eng::PhysicsSettings{};
  }
  static eng::Engine::Config Config() {
    eng::Engine::Config c;
    c.seed = 1;
    c.simulatedClock = true;
    c.drawn = false;  // no renderer, as in the headless program
    return c;
  }

  // The start button, the first choice, the touch that resumes: as a
  // player starts a run. The waves stay empty; the hero is untouchable and
  // never levels up.
  void StartRun() {
    game::GameManager& gm = *scene_.gameManager;
    game::EnemySpawner::instance->maxEnemiesInScene = 0;
    game::Player& hero = *game::Player::instance;
    hero.blockDamage = true;
    hero.maxExpInLevel = 1 << 30;
    gm.startBtn->GetComponent<eng::Button>()->Click();
    for (int i = 0; i < 600 && gm.gameState != game::GameState::Start; ++i) engine_.Frame(kFrame);
    for (game::ShowSkill* b : game::SkillManager::instance->buttons) {
      if (!b->gameObject().activeInHierarchy()) continue;
      b->RenderSkill(23);  // armour: the weapons are armed below, each the same way
      for (int i = 0; i < 120 && !b->button->interactable; ++i) engine_.Frame(kFrame);
      b->button->Click();
      break;
    }
    Tap({540, 1100});
  }
  void Tap(eng::Vec2 at) {
    engine_.input().PointerDown(at);
    engine_.Frame(kFrame);
    engine_.input().PointerUp(at);
    engine_.Frame(kFrame);
  }

  // Every ring weapon, enlarged, held the way a taken choice holds it.
  void Arm() {
    game::SkillManager& roster = *game::SkillManager::instance;
    eng::Transform& hero = game::Player::instance->transform();
    for (const WeaponSetting& w : kWeapons) {
      eng::GameObject& object = hero.GetChild(w.skill).gameObject();
      auto* skill = object.GetComponent<game::ProjectileSkill>();
      skill->size = w.size;
      skill->count = w.count;
      skill->cooldown = w.cooldown;
      if (auto* s = dynamic_cast<game::NearestBulletSpawn*>(skill)) s->timeBetween = w.between;
      if (auto* s = dynamic_cast<game::StaticDirectionSpawner*>(skill)) s->timeBetWeen = w.between;
      if (auto* s = dynamic_cast<game::SnakeBulletSpawner*>(skill)) s->timeBetween = w.between;
      object.SetActive(true);
      skill->CreatePool();
      roster.existRedSkills.push_back(w.skill);
      roster.skillLevels[static_cast<size_t>(w.skill)] += 1;
    }
  }

  // The crowd, on a disc about the hero (2 to 20 units out), chasing.
  void Release(int enemies) {
    const eng::Vec3 c = game::Player::instance->transform().position();
    int i = 0;
    for (eng::GameObject* g : *crowd_) {
      if (i >= enemies) break;
      auto* props = g->GetComponent<game::EnemyProperties>();
      props->baseHp = props->hp = props->curHp = 1e9f;
      const float r = 2 + 18 * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(enemies));
      const float a = 2.39996323f * static_cast<float>(i);
      g->SetActive(true);
      g->transform().SetPosition({c.x + r * std::cos(a), c.y, c.z + r * std::sin(a)});
      ++i;
    }
  }

  // A wide circle about the start, on the keyboard axes.
  void Steer() {
    const eng::Vec3 p = game::Player::instance->transform().position();
    eng::Vec3 want = eng::Normalized(eng::Vec3{-p.z, 0, p.x} + eng::Vec3{1e-3f, 0, 0});
    const float away = (std::sqrt(p.x * p.x + p.z * p.z) - 9) / 9;
    want = want - eng::Normalized(eng::Vec3{p.x, 0, p.z} + eng::Vec3{1e-3f, 0, 0}) * away;
    const float m = eng::Magnitude(want);
    eng::Input& input = engine_.input();
    input.SetKey(eng::Key::D, want.x > 0.38f * m);
    input.SetKey(eng::Key::A, want.x < -0.38f * m);
    input.SetKey(eng::Key::W, want.z > 0.38f * m);
    input.SetKey(eng::Key::S, want.z < -0.38f * m);
  }

  eng::Engine engine_;
  eng::UiSystem ui_;
  eng::PhysicsWorld physics_;
  eng::AudioSystem audio_{engine_, eng::MakeNullAudioBackend(44100, false)};
  eng::Preferences prefs_;
  std::unique_ptr<eng::PreferencesAutosave> autosave_;
  game::ChapterScene scene_;
  const game::PoolQueue* crowd_ = nullptr;
  int frames_ = 0, frozen_ = 0, samples_ = 0;
  int64_t liveSum_ = 0;
};

// Per-enemy cost by settings and N, for the linearity counter of the
// 5,000 rows.
std::map<std::pair<bool, int>, double>& PerEnemySeconds() {
  static std::map<std::pair<bool, int>, double> seconds;
  return seconds;
}

void BM_ChapterFrame(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  const int n = static_cast<int>(state.range(0));
  FrameScene scene(n, state.range(1) != 0);
  scene.ResetTallies();
  const uint64_t steps = scene.physics().stats().steps;
  bench_support::Sampler* sampler = bench_support::Sampler::FromEnvironment();
  if (sampler) sampler->Start();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) scene.Frame();
  const auto stop = std::chrono::steady_clock::now();
  if (sampler) {
    sampler->Stop();
    sampler->Write(eng::Cat("enemies:", n, "/program:", state.range(1)).c_str());
  }
  const double perFrame = std::chrono::duration<double>(stop - start).count() / static_cast<double>(state.iterations());

  const double perEnemy = perFrame / n;
  state.counters["frame_ms"] = perFrame * 1e3;
  state.counters["us_per_enemy"] = perEnemy * 1e6;
  state.counters["enemies"] = scene.LiveEnemies();
  state.counters["projectiles"] = scene.MeanProjectiles();
  state.counters["steps_per_frame"] = scene.StepsPerFrame(steps);
  state.counters["frozen_frames"] = scene.frozen();
  scene.PerWeapon(state);
  const eng::PhysicsStats& ps = scene.physics().stats();
  state.counters["colliders"] = ps.colliders;
  state.counters["candidate_pairs"] = ps.candidatePairs;
  state.counters["solid_contacts"] = ps.solidContacts;
  state.counters["tracked_pairs"] = ps.trackedPairs;
  state.counters["callbacks"] = ps.callbacks;
  state.counters["box_tests"] = ps.boxTests;
  const bool program = state.range(1) != 0;
  PerEnemySeconds()[{program, n}] = perEnemy;
  if (n == 5000 && PerEnemySeconds().count({program, 1000}))
    state.counters["per_enemy_vs_1000"] = perEnemy / PerEnemySeconds()[{program, 1000}];
}
BENCHMARK(BM_ChapterFrame)
    ->ArgsProduct({{150, 1000, 5000}, {0, 1}})
    ->ArgNames({"enemies", "program"})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
