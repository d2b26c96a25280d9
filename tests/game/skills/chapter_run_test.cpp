// A whole headless run of chapter 1 played by a script: it takes the first
// choice, keeps walking, takes a choice at every level-up (weapons first),
// opens the chests it walks into, and must reach hero level 10 before the
// hero first dies, with every weapon it holds killing enemies on the way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ShowSkill.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Sits on every pooled enemy. When the enemy dies during play it notes the
// projectile kinds touching it: the weapons that made the kill.
class KillWitness : public eng::Component {
 public:
  static inline std::map<std::string, int>* kills = nullptr;
  EnemyProperties* props = nullptr;

  void OnDisable() override {
    if (!kills || !props || props->curHp > 0) return;
    if (!GameManager::instance || GameManager::instance->gameState != GameState::Play) return;
    eng::Physics::OverlapSphere(transform().position() + eng::Vec3{0, 0.5f, 0}, 1.6f,
                                static_cast<int>(Layers::Mask(Layers::kProjectile)), found_);
    std::set<std::string> kinds;
    for (eng::Collider* c : found_) kinds.insert(c->gameObject().tag());
    for (const std::string& k : kinds) ++(*kills)[k];
  }

 private:
  std::vector<eng::Collider*> found_;
};

// The object tag of each built weapon's projectiles, by red skill index.
const std::map<int32_t, std::string> kProjectileTags = {
    {0, "NearestBullet"}, {1, "AroundPlayerBullet"}, {4, "StaticDirectionBullet"}, {8, "SnakeBullet"}};

class ScriptedRun {
 public:
  explicit ScriptedRun(uint64_t seed) : f(1, seed) {
    KillWitness::kills = &kills;
    for (auto& [tag, queue] : ObjectPooler::instance->poolDictionary) {
      if (tag.rfind("Enemy", 0) != 0) continue;
      for (eng::GameObject* g : queue) g->AddComponent<KillWitness>().props = g->GetComponent<EnemyProperties>();
    }
  }
  ~ScriptedRun() { KillWitness::kills = nullptr; }

  GameManager& gm() { return *f.scene.gameManager; }
  SkillManager& roster() { return *SkillManager::instance; }
  Player& hero() { return *Player::instance; }

  eng::GameObject* At(std::string_view path) {
    eng::Transform* t = &f.scene.canvas->transform();
    while (t && !path.empty()) {
      size_t slash = path.find('/');
      t = t->Find(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t ? &t->gameObject() : nullptr;
  }
  bool Shown(std::string_view path) {
    eng::GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }

  // Weapons first (a new one while a slot is free, else a level of one
  // held), then passives, then what is left.
  int Worth(int32_t tag) {
    if (tag == SkillTag::kCoin) return 1;
    if (tag > SkillTag::kLastRed) return 2;
    if (!kProjectileTags.count(tag)) return 0;  // its family is not built yet: it would only count levels
    return roster().skillLevels[static_cast<size_t>(tag)] == 0 ? 4 : 3;
  }

  void TakeChoice() {
    ShowSkill* best = nullptr;
    for (ShowSkill* b : roster().buttons)
      if (b->gameObject().activeInHierarchy() && (!best || Worth(b->skillTag) > Worth(best->skillTag))) best = b;
    ASSERT_NE(best, nullptr) << "a level-up panel without a choice";
    ASSERT_TRUE(f.RunUntil([&] { return best->button->interactable; }, 120));
    choices.push_back(best->skillTag);
    f.TapWidget(best->gameObject());
    if (Shown("BonusSkillPanel")) f.TapWidget(*At("BonusSkillPanel/RejectButton"));
  }

  void ResumeTouch() { f.Tap({540, 1100}); }

  // Keeps walking as a player does: round a wide circle about the start,
  // veering away from enemies that come close, on the keyboard axes.
  void Steer() {
    const eng::Vec3 p = hero().transform().position();
    eng::Vec3 want = eng::Vec3{-p.z, 0, p.x};  // around the origin
    want = eng::Normalized(want) + eng::Normalized(eng::Vec3{-p.x, 0, -p.z}) * ((eng::Magnitude(p) - 9) / 9);
    for (eng::GameObject* e : EnemySpawner::instance->enemies) {
      eng::Vec3 d = p - e->transform().position();
      d.y = 0;
      const float dist = eng::Magnitude(d);
      if (dist < 4 && dist > 1e-3f) want += d / (dist * dist) * 2.0f;
    }
    if (eng::Magnitude(want) < 1e-3f) want = {1, 0, 0};
    auto& input = f.engine.input();
    input.SetKey(eng::Key::D, want.x > 0.38f * eng::Magnitude(want));
    input.SetKey(eng::Key::A, want.x < -0.38f * eng::Magnitude(want));
    input.SetKey(eng::Key::W, want.z > 0.38f * eng::Magnitude(want));
    input.SetKey(eng::Key::S, want.z < -0.38f * eng::Magnitude(want));
  }

  SceneFixture f;
  std::map<std::string, int> kills;
  std::vector<int32_t> choices;
};

class ChapterRunWithSkills : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ChapterRunWithSkills, AScriptedPlayerReachesLevelTenBeforeDyingAndEveryWeaponItHoldsKills) {
  ScriptedRun run(GetParam());
  GameManager& gm = run.gm();
  run.f.TapWidget(*gm.startBtn);
  ASSERT_TRUE(run.f.RunUntil([&] { return gm.gameState == GameState::Start; }, 900));
  run.TakeChoice();
  ASSERT_EQ(gm.gameState, GameState::Play);
  run.ResumeTouch();

  int frame = 0;
  bool died = false;
  auto step = [&] {
    if (gm.gameState == GameState::Revive || gm.gameState == GameState::Lose) {
      died = true;
      return true;
    }
    if (run.hero().level >= 10 && gm.gameState == GameState::Play) return true;
    if (run.Shown("LevelUpPanel")) {
      run.TakeChoice();
      run.ResumeTouch();
    } else if (gm.gameState == GameState::GetChest) {
      if (run.Shown("ChestPanel/RandomPanel/FreeButton")) {
        run.f.Frames(20);
        run.f.TapWidget(*run.At("ChestPanel/RandomPanel/FreeButton"));
        run.ResumeTouch();
      }
    } else if (gm.gameState == GameState::Play && eng::Time::timeScale() == 0) {
      run.ResumeTouch();
    }
    run.Steer();
    ++frame;
    return false;
  };
  ASSERT_TRUE(run.f.RunUntil(step, 60 * 60 * 8)) << "level " << run.hero().level << " after " << frame << " frames";
  std::string taken;
  for (int32_t t : run.choices) taken += std::to_string(t) + " ";
  EXPECT_FALSE(died) << "the hero died at level " << run.hero().level << " after " << frame / 60 << " s; choices "
                     << taken << "; kills " << EnemySpawner::instance->enemyDestroyed;
  EXPECT_GE(run.hero().level, 10);
  EXPECT_GT(EnemySpawner::instance->enemyDestroyed, 50);

  std::string summary;
  for (auto& [kind, n] : run.kills) summary += kind + "=" + std::to_string(n) + " ";
  int weapons = 0;
  for (int32_t tag : run.roster().existRedSkills) {
    auto it = kProjectileTags.find(tag);
    if (it == kProjectileTags.end()) continue;  // only counts levels until its family arrives
    ++weapons;
    EXPECT_GT(run.kills[it->second], 0) << "red skill " << tag << " never killed; kills: " << summary;
    ProjectileSkill* skill = run.roster().RedSkill(tag);
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->gameObject().activeInHierarchy());
  }
  EXPECT_GE(weapons, 2) << "the script prefers weapons";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChapterRunWithSkills, ::testing::Values(11u, 5u));

}  // namespace
}  // namespace game
