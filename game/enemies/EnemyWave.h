// One enemy kind of the chapter's waves (a plain record). The record at
// index i of EnemySpawner::waves spawns from the pool "Enemy" + (i + 1).
#pragma once

#include <string>

namespace game {

struct EnemyWave {
  float cooldown = 0;    // kept with the record; the spawner does not read it
  float timer = 0;       // likewise; written by setTimer
  std::string enemyTag;  // pool tag of this kind's enemies
  bool canSpawn = false;  // attempts for this kind spawn only while true

  void setTimer(float time) { timer = time; }
};

}  // namespace game
