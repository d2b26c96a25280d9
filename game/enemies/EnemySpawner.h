// Wave spawning around the hero and the strengthening of enemies.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/enemies/EnemyWave.h"

namespace game {

class EnemySpawner : public eng::Component {
 public:
  static inline EnemySpawner* instance = nullptr;

  std::vector<EnemyWave> waves;
  // "Enemy1", "Enemy2", ...: the pool tag of each wave, made once.
  std::vector<std::string> waveTags;

  void Awake() override;
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void SpawnWithWave();
  void ScaleEnemyHp();
  void ScaleEnemyDamage();
  void Restart();
};

}  // namespace game
