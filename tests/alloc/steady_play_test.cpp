// A minute of real play touches no heap: chapter 1 played by a script
// (takes choices, opens chests, walks toward pickups and gems, keeps away
// from the crowd) with a hero that cannot be hurt and a set of weapons in
// hand: the four ring weapons, the four crowd-seeking missiles, or the two
// vortexes. After 30 simulated seconds of warm-up, the measured stretch
// with waves, kills, gems, field pickups, level-up choices and every
// weapon of the set firing makes no allocation at all.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ShowSkill.h"
#include "tests/alloc/counting_allocator.h"
#include "tests/support/scene_fixture.h"

// Set while the measured minute runs, so a debugger can stop on the
// counted allocations of that minute only
// (after gdb's start: watch *(long*)&alloc_count::allocations if alloc_measuring).
volatile bool alloc_measuring = false;

namespace game {
namespace {

using testing_support::SceneFixture;

// A weapon of the set: red skill index and the tag of its pool.
// An empty pool: the weapon shows its skill object's first child instead
// (the two quake rings, the shield).
struct RingWeapon {
  int32_t skill;
  std::string_view pool;
  int fires = 5;  // it shows something new more often than this (0: it stays out)
};
// A set of weapons the script takes and the seconds it measures.
struct WeaponSet {
  const char* name;
  std::vector<RingWeapon> weapons;
  float measured;
};
inline void PrintTo(const WeaponSet& c, std::ostream* os) {
  *os << c.name;
}
const WeaponSet kWeaponSets[] = {
    {"RingWeapons", {{0, "NearestBullet"}, {1, "AroundPlayerBullet"}, {4, "StaticDirectionBullet"}, {8, "Snake"}}, 60},
    {"Missiles", {{2, "LightningBall"}, {3, "ChainLightning"}, {5, "BlobBall"}, {6, "RockHail"}}, 40},
    // A full hand (four weapons), so no new weapon and its pools come in the measured stretch.
    {"Vortexes", {{11, "BlackHole"}, {15, "Tornado"}, {0, "NearestBullet"}, {8, "Snake"}}, 60},
    {"Strikes", {{9, "Thunder"}, {10, "Meteor"}, {14, "", 5}, {13, "BlobMine"}}, 60},
    {"Companions", {{17, "BlobSentinel"}, {16, "BlobBolt"}, {12, "AirBlast"}, {19, "SoulHarvester"}}, 60},
    {"RingAndShield", {{7, "", 0}, {18, "", 2}, {0, "NearestBullet"}, {4, "StaticDirectionBullet"}}, 60},
};
constexpr std::array<std::string_view, 5> kPickups{"Heart", "Chest", "TNT", "Magnet", "Coin"};
constexpr std::array<std::string_view, 4> kGems{"Exp1", "Exp2", "Exp3", "Exp4"};

// Pooled objects of some tags, with the state they had at the last look,
// so the script can count comings and goings without touching the heap.
class Watch {
 public:
  template <size_t N>
  Watch(const std::array<std::string_view, N>& tags, eng::Transform* hero) : hero_(hero) {
    for (std::string_view tag : tags)
      if (const PoolQueue* q = ObjectPooler::instance->Find(tag))
        for (eng::GameObject* g : *q) objects_.push_back(g);
    wasActive_.assign(objects_.size(), 0);
    Look();
  }
  Watch(eng::GameObject& object, eng::Transform* hero) : hero_(hero), objects_{&object} {
    wasActive_.assign(1, 0);
    Look();
  }
  // Counts appearances, and disappearances near the hero (collected).
  void Look() {
    for (size_t i = 0; i < objects_.size(); ++i) {
      const bool active = objects_[i]->activeInHierarchy();
      if (active && !wasActive_[i]) ++appeared;
      if (!active && wasActive_[i] && eng::Distance(objects_[i]->transform().position(), hero_->position()) < 4)
        ++collected;
      wasActive_[i] = active;
    }
  }
  // The active object nearest to `from` within `range`, or null.
  eng::GameObject* Nearest(eng::Vec3 from, float range) const {
    eng::GameObject* best = nullptr;
    float bestDistance = range;
    for (eng::GameObject* g : objects_)
      if (g->activeInHierarchy()) {
        const float d = eng::Distance(g->transform().position(), from);
        if (d < bestDistance) {
          bestDistance = d;
          best = g;
        }
      }
    return best;
  }
  int ActiveCount() const {
    int n = 0;
    for (eng::GameObject* g : objects_) n += g->activeInHierarchy() ? 1 : 0;
    return n;
  }
  int appeared = 0;
  int collected = 0;

 private:
  eng::Transform* hero_;
  std::vector<eng::GameObject*> objects_;
  std::vector<uint8_t> wasActive_;
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(uint64_t seed, const std::vector<RingWeapon>& weapons) : f(1, seed), wanted(weapons) {}

  GameManager& gm() { return *f.scene.gameManager; }
  SkillManager& roster() { return *SkillManager::instance; }
  Player& hero() { return *Player::instance; }
  float gameTime() { return static_cast<float>(f.engine.time().time); }

  eng::GameObject* At(std::string_view path) {
    eng::Transform* t = &f.scene.canvas->transform();
    while (t && !path.empty()) {
      const size_t slash = path.find('/');
      t = t->Find(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t ? &t->gameObject() : nullptr;
  }
  bool Shown(std::string_view path) {
    eng::GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }

  bool Holds(int32_t skill) {
    for (int32_t s : roster().existRedSkills)
      if (s == skill) return true;
    return false;
  }
  int32_t MissingRingWeapon() {
    for (const RingWeapon& w : wanted)
      if (!Holds(w.skill)) return w.skill;
    return -1;
  }

  // A ring weapon it lacks first, then a level of one it holds, then a
  // passive, then whatever is offered. While a ring weapon is missing and
  // none is offered, the script writes it into the first choice (as the
  // draw would have) and takes that: every weapon must be in hand by the
  // end of the warm-up.
  int Worth(int32_t tag) {
    for (const RingWeapon& w : wanted)
      if (w.skill == tag) return Holds(tag) ? 3 : 4;
    return tag > SkillTag::kLastRed && tag != SkillTag::kCoin ? 2 : 1;
  }
  void TakeChoice() {
    ShowSkill* best = nullptr;
    for (ShowSkill* b : roster().buttons)
      if (b->gameObject().activeInHierarchy() && (!best || Worth(b->skillTag) > Worth(best->skillTag))) best = b;
    ASSERT_NE(best, nullptr) << "a level-up panel without a choice";
    const int32_t missing = MissingRingWeapon();
    if (missing >= 0 && Worth(best->skillTag) < 4) best->RenderSkill(missing);
    ASSERT_TRUE(f.RunUntil([&] { return best->button->interactable; }, 120));
    f.TapWidget(best->gameObject());
    if (Shown("BonusSkillPanel")) f.TapWidget(*At("BonusSkillPanel/RejectButton"));
  }
  void ResumeTouch() { f.Tap({540, 1100}); }

  // Toward a field pickup when one is out, else toward the nearest gem,
  // else round a wide circle about the start; always veering away from
  // enemies that come close. On the keyboard axes.
  void Steer(const Watch& pickups, const Watch& gems) {
    const eng::Vec3 p = hero().transform().position();
    eng::Vec3 want{-p.z, 0, p.x};
    want = eng::Normalized(want) + eng::Normalized(eng::Vec3{-p.x, 0, -p.z}) * ((eng::Magnitude(p) - 9) / 9);
    eng::GameObject* goal = pickups.Nearest(p, 30);
    if (!goal) goal = gems.Nearest(p, 10);
    if (goal) {
      eng::Vec3 d = goal->transform().position() - p;
      d.y = 0;
      if (eng::Magnitude(d) > 1e-3f) want = eng::Normalized(d) * 2.0f;
    }
    for (eng::GameObject* e : EnemySpawner::instance->enemies) {
      eng::Vec3 d = p - e->transform().position();
      d.y = 0;
      const float dist = eng::Magnitude(d);
      if (dist < 3 && dist > 1e-3f) want += d / (dist * dist) * 1.5f;
    }
    if (eng::Magnitude(want) < 1e-3f) want = {1, 0, 0};
    const float m = eng::Magnitude(want);
    auto& input = f.engine.input();
    input.SetKey(eng::Key::D, want.x > 0.38f * m);
    input.SetKey(eng::Key::A, want.x < -0.38f * m);
    input.SetKey(eng::Key::W, want.z > 0.38f * m);
    input.SetKey(eng::Key::S, want.z < -0.38f * m);
  }

  // What a player does before a frame: answers whatever is open, walks.
  void Play(const Watch& pickups, const Watch& gems) {
    hero().blockDamage = true;
    if (Shown("LevelUpPanel")) {
      TakeChoice();
      ResumeTouch();
    } else if (gm().gameState == GameState::GetChest) {
      if (Shown("ChestPanel/RandomPanel/FreeButton")) {
        f.Frames(20);
        f.TapWidget(*At("ChestPanel/RandomPanel/FreeButton"));
        ResumeTouch();
      }
    } else if (gm().gameState == GameState::Play && eng::Time::timeScale() == 0) {
      ResumeTouch();
    }
    Steer(pickups, gems);
  }

  SceneFixture f;
  const std::vector<RingWeapon>& wanted;  // the weapons it takes
};

class SteadyPlayAllocations : public ::testing::TestWithParam<WeaponSet> {};

TEST_P(SteadyPlayAllocations, AMinuteOfPlayWithWavesKillsPickupsLevelUpsAndEveryWeaponOfTheSetAllocatesNothing) {
  const std::vector<RingWeapon>& kRingWeapons = GetParam().weapons;
  ScriptedPlayer run(3, kRingWeapons);
  // A returning player's save: it holds the currency keys already. (The
  // first write of a key in a save's whole life makes its entry, once.)
  for (const char* key : {"Coin", "Ticket"}) eng::PlayerPrefs::SetInt(key, eng::PlayerPrefs::GetInt(key, 0));
  GameManager& gm = run.gm();
  run.f.TapWidget(*gm.startBtn);
  ASSERT_TRUE(run.f.RunUntil([&] { return gm.gameState == GameState::Start; }, 900));
  run.TakeChoice();
  run.ResumeTouch();

  eng::Transform* hero = &run.hero().transform();
  Watch pickups(kPickups, hero), gems(kGems, hero);
  // A watch per ring weapon's pool; their pools exist once the weapon is held.
  std::vector<Watch> weapons;
  weapons.reserve(kRingWeapons.size());

  // --- warm-up: 30 simulated seconds ---
  ASSERT_TRUE(run.f.RunUntil(
      [&] {
        run.Play(pickups, gems);
        pickups.Look();
        gems.Look();
        return run.gameTime() >= 30 && run.MissingRingWeapon() < 0 && gm.gameState == GameState::Play &&
               eng::Time::timeScale() == 1;
      },
      60 * 120));
  for (const RingWeapon& w : kRingWeapons) {
    ASSERT_TRUE(run.Holds(w.skill)) << "weapon " << w.skill << " not in hand after the warm-up";
    if (w.pool.empty())
      weapons.emplace_back(run.roster().RedSkill(w.skill)->transform().GetChild(0).gameObject(), hero);
    else
      weapons.emplace_back(std::array<std::string_view, 1>{w.pool}, hero);
  }

  // --- the measured minute ---
  const int32_t kills0 = EnemySpawner::instance->enemyDestroyed;
  const int32_t waves0 = EnemySpawner::instance->waveCount;
  const int32_t level0 = run.hero().level;
  const int pickups0 = pickups.collected, gems0 = gems.collected;
  std::vector<int> shots0(kRingWeapons.size()), mostInFlight(kRingWeapons.size());
  for (size_t i = 0; i < weapons.size(); ++i) shots0[i] = weapons[i].appeared;
  const float end = run.gameTime() + GetParam().measured;

  alloc_measuring = true;
  const int64_t before = alloc_count::Now();
  const bool finished = run.f.RunUntil(
      [&] {
        run.Play(pickups, gems);
        pickups.Look();
        gems.Look();
        for (size_t i = 0; i < weapons.size(); ++i) {
          weapons[i].Look();
          const int inFlight = weapons[i].ActiveCount();
          if (inFlight > mostInFlight[i]) mostInFlight[i] = inFlight;
        }
        return run.gameTime() >= end;
      },
      60 * 240);
  const int64_t allocations = alloc_count::Now() - before;
  alloc_measuring = false;

  ASSERT_TRUE(finished) << "the minute of play did not pass";

  // The minute held everything the claim is about.
  EXPECT_GT(EnemySpawner::instance->waveCount, waves0) << "no wave came";
  EXPECT_GT(EnemySpawner::instance->enemyDestroyed - kills0, 20) << "too few kills";
  EXPECT_GT(run.hero().level, level0) << "no level-up";
  EXPECT_GT(gems.collected - gems0, 10) << "too few gems collected";
  EXPECT_GT(pickups.collected - pickups0, 0) << "no field pickup collected";
  for (size_t i = 0; i < weapons.size(); ++i) {
    EXPECT_GT(mostInFlight[i], 0) << kRingWeapons[i].pool << " had nothing out";
    // The orbs stay out; the others fire volleys (a black hole every few seconds).
    if (kRingWeapons[i].skill != 1 && kRingWeapons[i].fires > 0) {
      EXPECT_GT(weapons[i].appeared - shots0[i], kRingWeapons[i].fires) << kRingWeapons[i].pool << " did not fire";
    }
    EXPECT_GT(SkillDamage::Total(kRingWeapons[i].skill), 0) << kRingWeapons[i].pool << " hurt nothing";
  }
  EXPECT_EQ(gm.gameState, GameState::Play) << "the hero cannot die";

  // Under the address sanitizer the minute still runs (and is checked for
  // memory errors), but allocations are not counted.
  EXPECT_EQ(allocations, 0) << "heap allocations in a minute of steady play; to find them, run this program "
                               "under gdb: start, then watch *(long*)&alloc_count::allocations if alloc_measuring";
}

INSTANTIATE_TEST_SUITE_P(Sets, SteadyPlayAllocations, ::testing::ValuesIn(kWeaponSets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
