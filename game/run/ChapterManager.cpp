/*
 * Turns reached levels and spawn cycles into changes on the spawners. WaveControl raises the enemy
 * cap, places pickups, brings in the boss and then starts or stops the waves, in that order.
 * ApplyWaveSchedule is the helper for a derived EnemyControl and edits which kinds the spawner may
 * use. The wave state itself lives in EnemySpawner; without one the wave work is skipped, but
 * pickups and the boss still appear.
 */
#include "game/run/ChapterManager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/EntitesSpawner.h"
#include "game/player/Player.h"
#include "game/services/GameEvents.h"

namespace game {

namespace {

// The number in each name is the level it is paired with in kPickupSchedule. The schedule holds
// spans over these arrays, so they need static storage.
constexpr std::string_view kL2[] = {"Heart"};
constexpr std::string_view kL3[] = {"Chest"};
constexpr std::string_view kL5[] = {"TNT"};
constexpr std::string_view kL7[] = {"Magnet", "TNT"};
constexpr std::string_view kL11[] = {"TNT", "Heart", "Coin"};
constexpr std::string_view kL14[] = {"Magnet", "Chest"};
constexpr std::string_view kL15[] = {"Heart"};
constexpr std::string_view kL17[] = {"Magnet", "Heart"};
constexpr std::string_view kL19[] = {"Heart", "TNT", "Coin"};
constexpr std::string_view kL21[] = {"Magnet", "Heart", "Chest"};
constexpr std::string_view kL26[] = {"Chest", "Coin"};
constexpr std::string_view kL30[] = {"Heart", "Magnet", "Coin"};
constexpr std::string_view kL35[] = {"TNT"};
constexpr std::string_view kL39[] = {"Chest", "Coin", "Magnet"};
constexpr std::string_view kL44[] = {"Chest", "Coin"};

// The field pickups of the level schedule, the same in every chapter.
constexpr LevelPickups kPickupSchedule[] = {
    {2, kL2},   {3, kL3},   {5, kL5},   {7, kL7},   {11, kL11}, {14, kL14}, {15, kL15}, {17, kL17},
    {19, kL19}, {21, kL21}, {26, kL26}, {30, kL30}, {35, kL35}, {39, kL39}, {44, kL44},
};

}  // namespace

void ChapterManager::Awake() { instance = this; }

void ChapterManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

std::span<const std::string_view> ChapterManager::PickupsAt(int level) {
  for (const LevelPickups& p : kPickupSchedule)
    if (p.level == level) return p.tags;
  return {};
}

void ChapterManager::WaveControl(int level) {
  EnemySpawner* spawner = EnemySpawner::instance;
  // The cap only grows here: levels 2 to 25 add 72 in total, and each level from 26 on adds 2.
  if (spawner) spawner->maxEnemiesInScene += level < 26 ? 3 : 2;

  for (std::string_view tag : PickupsAt(level)) {
    if (EntitesSpawner::instance) EntitesSpawner::instance->_spawnEntity(tag);
  }

  if (level == kBossLevel) {
    if (Boss) Boss->SetActive(true);
    if (spawner) spawner->ResetScaleRate();
    // After the activation: the boss's own activation sees its old place.
    if (Boss && Player::instance) Boss->transform().SetPosition(Player::instance->transform().position() + kBossOffset);
    if (Boss && GameEvents::Active()) GameEvents::Emit("boss", {GameEvents::Text("name", Boss->name())});
  }

  if (!spawner) return;
  // Level 44 still starts a wave beside the boss; spawning stops from level 45.
  if (level > kBossLevel) {
    spawner->StopSpawn();
  } else {
    spawner->CalculateWave();
    spawner->SpawnWithWave();
  }
}

void ChapterManager::ApplyWaveSchedule(std::span<const WaveStep> steps, int cycle) {
  EnemySpawner* spawner = EnemySpawner::instance;
  if (!spawner) return;
  for (const WaveStep& step : steps) {
    if (step.cycle != cycle) continue;
    auto& list = spawner->wavesCanSpawn;
    auto enable = [spawner](int32_t wave) {
      // The range check comes before the cast, so a negative kind cannot become a huge index.
      if (wave >= 0 && static_cast<size_t>(wave) < spawner->waves.size())
        spawner->waves[static_cast<size_t>(wave)].canSpawn = true;
      else
        eng::Log::Warning("No enemy wave ", wave, " in this chapter");
    };
    if (step.kind == WaveStep::Kind::Enter) {
      list.push_back(step.wave);
      // Each retire value removes one entry at most, and a kind not in the list is ignored. With 0
      // and 1 listed, bringing in 2 and retiring 0 leaves 1 and 2.
      for (int32_t r : step.retire)
        if (r >= 0)
          if (auto it = std::find(list.begin(), list.end(), r); it != list.end()) list.erase(it);
      spawner->isNewWave = true;
      enable(step.wave);
    } else {
      list.clear();
      list.push_back(step.pair[0]);
      list.push_back(step.pair[1]);
      // Only the second kind is opened here, so the first must have been opened by an earlier
      // Enter step.
      enable(step.pair[1]);
    }
    // The first matching step ends the search, so a schedule can hold only one step per cycle.
    return;
  }
}

}  // namespace game
