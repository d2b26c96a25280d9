#include "game/enemies/EnemySpawner.h"

#include "engine/core/strings.h"

namespace game {

void EnemySpawner::Awake() {
  instance = this;
  waveTags.clear();
  for (size_t i = 0; i < waves.size(); ++i) waveTags.push_back(eng::Cat("Enemy", i + 1));
}

void EnemySpawner::SpawnWithWave() {}
void EnemySpawner::ScaleEnemyHp() {}
void EnemySpawner::ScaleEnemyDamage() {}
void EnemySpawner::Restart() {}

}  // namespace game
