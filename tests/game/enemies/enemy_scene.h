// Helpers shared by the enemy tests: a chapter scene with its real enemy
// content, and small ways to count and place pooled objects.
#pragma once

#include <string_view>
#include <vector>

#include "game/enemies/EnemyFollow.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/GameManager.h"
#include "tests/support/scene_fixture.h"

namespace game::enemy_tests {

class EnemyScene {
 public:
  explicit EnemyScene(int chapter = 1, uint64_t seed = 1) : f(chapter, seed) {}

  EnemySpawner& spawner() { return *EnemySpawner::instance; }
  ObjectPooler& pooler() { return *ObjectPooler::instance; }
  Player& hero() { return *Player::instance; }
  GameManager& gm() { return *GameManager::instance; }
  eng::Vec3 heroPosition() { return hero().transform().position(); }

  // Active copies of a pool.
  int Active(std::string_view tag) {
    int n = 0;
    if (const PoolQueue* q = pooler().Find(tag))
      for (eng::GameObject* g : *q) n += g->activeSelf() ? 1 : 0;
    return n;
  }
  std::vector<eng::GameObject*> ActiveCopies(std::string_view tag) {
    std::vector<eng::GameObject*> out;
    if (const PoolQueue* q = pooler().Find(tag))
      for (eng::GameObject* g : *q)
        if (g->activeSelf()) out.push_back(g);
    return out;
  }
  int ActiveGems() { return Active("Exp1") + Active("Exp2") + Active("Exp3") + Active("Exp4"); }

  // A wave enemy of kind `wave` (0-based) placed at hero + offset, the way
  // the spawner takes one (and listed as living).
  eng::GameObject& Enemy(int wave, eng::Vec3 offset) {
    eng::GameObject* g =
        pooler().SpawnEnemy(spawner().waves[static_cast<size_t>(wave)].enemyTag, heroPosition() + offset, eng::Identity());
    spawner().enemies.push_back(g);
    return *g;
  }
  static EnemyProperties& Props(eng::GameObject& g) { return *g.GetComponent<EnemyProperties>(); }
  static EnemyFollow& Follow(eng::GameObject& g) { return *g.GetComponent<EnemyFollow>(); }

  testing_support::SceneFixture f;
};

}  // namespace game::enemy_tests
