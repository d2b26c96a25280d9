// Wave spawning around the hero and the strengthening of enemies.
//
// A wave is one spawning event: one when the run starts, one at every
// level-up (through the chapter's level schedule) and one whenever the wave
// timer runs out during Play. Each wave makes a number of spawn attempts;
// an attempt picks an allowed kind and takes a free enemy of that kind from
// its pool, on a ring around the spawner. The spawner object sits on the
// hero, so the ring and _getTarget are measured from the hero.
//
// The spawner also drives every enemy: one loop over all EnemyFollow
// components per physics step (enemies have no step of their own), and one
// loop over all EnemyProperties per frame for the damage-number windows.
//
// Read by others: enemyDestroyed (the run's kills: end panel, coin offer,
// program summary; RunKills() reads it without a null check), waves (Boom
// clears one pool per record, through waveTags), minRadius/maxRadius.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/enemies/EnemyWave.h"

namespace game {

class EnemyFollow;
class EnemyProperties;

class EnemySpawner : public eng::Component {
 public:
  static inline EnemySpawner* instance = nullptr;

  // Fields in the game's declaration order.
  float hpScale = 1;      // current factor on the enemies' base health
  float damageScale = 1;  // current factor on the enemies' base damage
  float minRadius = 14;   // spawn ring around the spawner (also relocation)
  float maxRadius = 18;
  std::vector<eng::GameObject*> enemies;          // living wave enemies, in spawn order
  int32_t EnemyCountPerLevel = 30;                // attempts of an ordinary wave: 30, 50 or 70
  int32_t maxEnemiesInScene = 40;                 // cap on enemies.size()
  int32_t baseMaxEnemyInScene = 40;               // the cap Restart restores
  int32_t enemyDestroyed = 0;                     // ordinary enemies killed in this run
  std::vector<EnemyWave> waves;                   // the chapter's enemy kinds
  std::array<int32_t, 4> angles{};                // per-quadrant counts of _getTarget
  std::vector<EnemyFollow*> enemyFollows;         // every enemy mover, gathered on the first frame
  std::vector<EnemyProperties*> enemyProperties;  // every enemy health, gathered on the first frame
  std::vector<int32_t> wavesCanSpawn;             // indices into waves; duplicates weigh more
  float cooldownToNewWave = 16;                   // current interval between timed waves
  float timer = 16;                               // time left to the next timed wave
  float spawnEnemyCooldown = 0;
  float spawnEnemyTimer = 0;
  bool isNewWave = false;   // the next wave is a burst of the newest kind
  float scaleRate = 1.05f;  // factor on hpScale and damageScale per strengthening
  float baseScaleRate = 1.05f;
  int32_t waveCount = 0;  // waves spawned in this run

  // "Enemy1", "Enemy2", ...: the pool tag of each record of `waves`, made
  // once when the spawner wakes (Boom walks these).
  std::vector<std::string> waveTags;

  // Kills of the run in progress (0 when no spawner exists).
  static int32_t RunKills() { return instance ? instance->enemyDestroyed : 0; }
  // What the last spawn cycle tried and got (the event trace reports them).
  int32_t attemptsThisCycle = 0;
  int32_t spawnedThisCycle = 0;

  // Burst size of a wave that opens a new kind.
  static constexpr int32_t kNewWaveBurst = 50;
  static constexpr float kFirstCooldown = 16;
  static constexpr float kCooldownStep = 0.2f;
  static constexpr float kMinCooldown = 7;
  // Cap set once the boss has come (levels above 44).
  static constexpr int32_t kStopSpawnCap = 15;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // One wave now.
  void SpawnWithWave();
  // Attempts per ordinary wave from the hero's health and level.
  void CalculateWave();
  // The wave timer; runs each frame during Play.
  void CheckToSpawnNextWave();
  // One spawn attempt of kind `waveIndex`.
  void SpawnEnemy(int32_t waveIndex);
  // Strengthening at the start of a run and at every level-up.
  void ScaleEnemyHp();
  void ScaleEnemyDamage();
  // Offset from the spawner toward the most crowded quadrant (y = 0).
  eng::Vec3 _getTarget();
  // Moves every active enemy one physics step.
  void EnemyMove();
  // Counts the damage-number windows down.
  void ResetPopUpTimer();
  // Kept by the enemies' OnEnable and OnDisable: whether the copy is
  // switched on (an enemy's mover and health are never switched off on
  // their own, so this is its object's activation).
  void MarkActive(EnemyFollow& follow, bool active);
  void MarkActive(EnemyProperties& properties, bool active);
  void StopSpawn() { maxEnemiesInScene = kStopSpawnCap; }
  void ResetScaleRate() { scaleRate = baseScaleRate; }
  // A new run in the same scene (the wave interval is kept).
  void Restart();

 private:
  void MakeWaveTags();

  // A byte beside each entry of enemyFollows and enemyProperties, set while
  // its copy is switched on: the per-step loops pass the pooled copies
  // without reading them.
  std::vector<uint8_t> followActive_;
  std::vector<uint8_t> propertiesActive_;
};

}  // namespace game
