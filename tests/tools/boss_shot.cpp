// A picture of a moment of play, for docs/: plays the chapter headless with
// the bot and a hero that cannot die until the moment has come, then opens
// a window, draws that moment and writes the PNG.
//
// The moment is a chapter's boss in the middle of an attack: the boss has
// been on the field for --after seconds and shows an attack (a mark on the
// ground, a charge-up, an aim line, a gate, venom in flight) near enough to
// the hero to be in the picture, with its body shown.
//
//   xvfb-run -a boss_shot --chapter 6 --seed 1 --after 10 --out dino.png
//
// With --weapon TAG the bot takes that red skill first whenever a card
// offers it, and the moment is that weapon in action (its burning ground,
// its flash, a blast, a soul on its way back...) after --after seconds of
// play; with --show POOL, the moment a copy of that pool is in the picture.
//
//   xvfb-run -a boss_shot --chapter 2 --weapon 10 --after 40 --out meteor.png
//   xvfb-run -a boss_shot --chapter 8 --weapon 13 --show BlobMine --out mine.png
//
// Nothing is drawn before the moment, so a shot takes seconds, not the
// minutes a windowed run would, and the picture is the very frame the
// headless play reached: no drift between a trace and a window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/backend/window.h"
#include "engine/platform/preferences.h"
#include "engine/render/backend/gl_backend.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"
#include "game/enemies/Boss.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/GameManager.h"
#include "game/skills/AirBlastSpawner.h"
#include "game/skills/BlobMineSpawner.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/ShieldSpawner.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SoulHarvesterSpawner.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: boss_shot --chapter N --out FILE [--seed S] [--after SECONDS] [--save-dir DIR] [--weapon "
               "TAG]\n");
  return 2;
}

// In the picture: inside the game area, clear of the HUD at its top and of
// the edges.
// `side`: the least room kept to the left and right edges (a large body
// needs more than a spark).
bool InView(eng::Vec3 world, float side = 0.15f) {
  eng::Camera* camera = eng::Camera::main();
  if (!camera) return false;
  eng::Vec3 v = camera->WorldToViewportPoint(world);
  return v.z > 0 && v.x > side && v.x < 1 - side && v.y > 0.12f && v.y < 0.75f;
}

// The pooled objects of `tag` in play and in the picture.
template <class Fn>
void ForEachShown(std::string_view tag, Fn&& fn) {
  game::ObjectPooler* pooler = game::ObjectPooler::instance;
  const game::PoolQueue* q = pooler ? pooler->Find(tag) : nullptr;
  if (!q) return;
  for (eng::GameObject* g : *q)
    if (g->activeInHierarchy() && InView(g->transform().position())) fn(*g);
}

// With `clear`: only those at least that far from the hero, out of its way.
int ShownIn(std::string_view tag, float clear = 0) {
  game::Player* hero = game::Player::instance;
  int n = 0;
  ForEachShown(tag, [&](eng::GameObject& g) {
    if (clear <= 0 || (hero && eng::Distance(g.transform().position(), hero->transform().position()) >= clear)) ++n;
  });
  return n;
}

// The boss shows an attack: more than its body among its hazards, or
// something of its attacks on the field; and its body is in the picture.
bool Attacking(const game::Boss& boss) {
  if (!InView(boss.transform().position(), 0.28f)) return false;
  std::vector<game::BossHazard> hazards;
  boss.Hazards(hazards);
  // The leapers list their body only while it is shown.
  const std::string& kind = boss.gameObject().name();
  const bool leaper = kind == "Huggy" || kind == "Wuggy";
  if (leaper) {
    const eng::Vec3 here = boss.transform().position();
    bool bodyShown = false;
    for (const game::BossHazard& h : hazards)
      bodyShown = bodyShown || (h.a == here && h.b == here && h.radius == game::Boss::kBodyHazard);
    // The Lurker shows its body with its aim line; the Hopper hides in its
    // gates while it aims, so its moment is the body by a gate: walking to
    // the one beyond the hero, or leaping out of one of the five.
    if (kind == "Wuggy") return bodyShown && ShownIn("WuggyTele") > 0;
    return bodyShown && hazards.size() > 1;
  }
  if (kind == "Spider") {
    // Venom in flight, or the mother running about the hero: once a strong
    // hero has killed her brood, running is all she does.
    if (ShownIn("SpiderBullet") > 0) return true;
    auto* animator = boss.gameObject().GetComponent<eng::Animator>();
    game::Player* hero = game::Player::instance;
    return animator && hero && animator->GetCurrentStateInfo().IsName("Run") &&
           eng::Distance(boss.transform().position(), hero->transform().position()) < 6;
  }
  if (hazards.size() > 1) return true;
  for (std::string_view tag : {"Crosshair", "SpiderBullet", "WuggyTele", "DragonBall", "WitherHead"})
    if (ShownIn(tag) > 0) return true;
  return false;
}

// The hero holds the weapon of red skill `tag`, and a copy of `pool` is in the picture.
bool HeldAndShown(int tag, std::string_view pool) {
  game::SkillManager* skills = game::SkillManager::instance;
  return skills && skills->LevelOf(tag) > 0 && ShownIn(pool) > 0;
}

// The weapon of red skill `tag` shows what it does, in the picture.
bool WeaponShows(int tag) {
  game::SkillManager* skills = game::SkillManager::instance;
  game::ProjectileSkill* skill = skills ? skills->RedSkill(tag) : nullptr;
  if (!skill || skills->LevelOf(tag) == 0) return false;
  switch (tag) {
    case 10:  // the meteor: ground burning where it fell
      return ShownIn(game::MeteorSpawner::kFlamesTag) >= 2;
    case 13:  // a mine lying clear of the hero (its blast: --show BigExplosion)
      return ShownIn(game::BlobMineSpawner::kPoolTag, 2.5f) >= 1;
    case 12: {  // gusts on their way, clear of the hero (they fly off their blast's object)
      game::Player* hero = game::Player::instance;
      int gusts = 0;
      ForEachShown(skill->skillName, [&](eng::GameObject& blast) {
        for (eng::Transform* c : blast.transform().children())
          if (c->gameObject().GetComponent<game::AirBlast>() && InView(c->position()) && hero &&
              eng::Distance(c->position(), hero->transform().position()) >= 2.5f)
            ++gusts;
      });
      return gusts >= 2;
    }
    case 16:  // a bolt in flight
      return ShownIn(skill->skillName, 2.5f) >= 1;
    case 7:  // the permanent ring round the hero
      return skill->transform().childCount() > 0 && skill->transform().GetChild(0).gameObject().activeSelf();
    case 14: {  // the quake's ring in its first moment
      auto* quake = dynamic_cast<game::QuakeSpawner*>(skill);
      return quake && quake->child && quake->child->activeSelf() && quake->timer > quake->cooldown - 0.1f;
    }
    case 18:  // the shield up round the hero
      return game::Shield::raised != nullptr;
    case 19: {  // souls on their way out and one coming back
      int out = 0, back = 0;
      ForEachShown(game::SoulHarvesterSpawner::kPoolTag, [&](eng::GameObject& g) {
        if (auto* soul = g.GetComponent<game::SoulHarvester>()) (soul->moveToEnemy ? out : back) += 1;
      });
      return out >= 1 && back >= 1;
    }
    default:  // the rest: their projectiles in flight
      return ShownIn(skill->skillName) >= 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int chapter = 0;
  int weapon = -1;
  std::string show;  // with --weapon: the moment a copy of this pool is in the picture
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
    else if (a == "--weapon")
      weapon = std::atoi(v.c_str());
    else if (a == "--show")
      show = v;
    else
      return Usage();
  }
  if (chapter < 1 || chapter > 11 || out.empty()) return Usage();
  if (weapon != -1 && !game::SkillTag::IsRed(weapon)) return Usage();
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
  app::Bot::Config botConfig{.retryAtEnd = false};
  if (weapon >= 0) botConfig.takes = {weapon};
  app::Bot bot(engine, botConfig);

  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kMaxFrames = 60 * 60 * 30;
  double bossSince = -1;
  int frame = 0;
  for (; frame < kMaxFrames; ++frame) {
    bot.BeforeFrame();
    engine.Frame(kFrame);
    // Only a moment of play, never one under a panel.
    game::GameManager* gm = game::GameManager::instance;
    if (!gm || gm->gameState != game::GameState::Play || eng::Time::timeScale() == 0.0f) continue;
    if (weapon >= 0) {
      game::SkillManager* skills = game::SkillManager::instance;
      if (skills && skills->allRedSkills &&
          std::find(skills->allRedSkills->begin(), skills->allRedSkills->end(), weapon) ==
              skills->allRedSkills->end()) {
        std::fprintf(stderr, "boss_shot: chapter %d never offers weapon %d\n", chapter, weapon);
        return 1;
      }
      const bool shows = show.empty() ? WeaponShows(weapon) : HeldAndShown(weapon, show);
      if (engine.time().time >= after && shows) break;
      continue;
    }
    game::ChapterManager* script = game::ChapterManager::instance;
    eng::GameObject* bossObject = script ? script->Boss : nullptr;
    if (!bossObject || !bossObject->activeInHierarchy()) continue;
    if (bossSince < 0) bossSince = engine.time().time;
    auto* boss = bossObject->GetComponent<game::Boss>();
    if (boss && engine.time().time - bossSince >= after && Attacking(*boss)) break;
  }
  if (frame >= kMaxFrames) {
    if (weapon >= 0)
      std::fprintf(stderr, "boss_shot: chapter %d: weapon %d never showed\n", chapter, weapon);
    else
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
  if (weapon >= 0)
    std::printf("boss_shot: chapter %d, weapon %d at level %d, %.1f s into the run: %s\n", chapter, weapon,
                game::SkillManager::instance->LevelOf(weapon), engine.time().time, out.c_str());
  else
    std::printf("boss_shot: chapter %d, %s at %.1f s of its fight: %s\n", chapter,
                game::ChapterManager::instance->Boss->name().c_str(), engine.time().time - bossSince, out.c_str());
  return 0;
}
