#include "game/enemies/EnemySpawner.h"

#include <algorithm>

#include "engine/core/live_bytes.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "game/enemies/EnemyFollow.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/GameManager.h"
#include "game/services/GameEvents.h"

namespace game {

namespace {
// Each entry learns its slot, and the byte beside it whether it is on now.
template <class T>
void Index(const std::vector<T*>& list, std::vector<uint8_t>& bytes) {
  bytes.assign(list.size(), 0);
  for (size_t i = 0; i < list.size(); ++i) {
    list[i]->spawnerSlot = static_cast<int32_t>(i);
    bytes[i] = list[i]->isActiveAndEnabled();
  }
}

ChapterManager* Chapter() {
  return GameManager::instance ? GameManager::instance->chapter : nullptr;
}
}  // namespace

// --- lifecycle ------------------------------------------------------------------

void EnemySpawner::Awake() {
  instance = this;
  enemyDestroyed = 0;
  angles = {0, 0, 0, 0};
  wavesCanSpawn.clear();
  wavesCanSpawn.reserve(16);
  wavesCanSpawn.push_back(0);
  cooldownToNewWave = kFirstCooldown;
  timer = kFirstCooldown;
  EnemyCountPerLevel = 30;
  MakeWaveTags();
}

void EnemySpawner::MakeWaveTags() {
  waveTags.clear();
  for (size_t i = 0; i < waves.size(); ++i) waveTags.push_back(eng::Cat("Enemy", i + 1));
}

void EnemySpawner::Start() {
  if (ChapterManager* chapter = Chapter()) {
    hpScale = chapter->hpScale;
    damageScale = chapter->damageScale;
  }
  // Every enemy component of the scene, pooled copies included: the pools
  // are built by now, and nothing is searched for again during play.
  enemyFollows.clear();
  enemyProperties.clear();
  eng::Engine& engine = gameObject().engine();
  engine.ForEachComponent<EnemyFollow>([this](EnemyFollow& f) { enemyFollows.push_back(&f); });
  engine.ForEachComponent<EnemyProperties>([this](EnemyProperties& p) { enemyProperties.push_back(&p); });
  Index(enemyFollows, followActive_);
  Index(enemyProperties, propertiesActive_);
  // Every wave enemy can be alive at once at most, so `enemies` never grows
  // its storage in play.
  size_t copies = 0;
  if (ObjectPooler::instance)
    for (const EnemyWave& w : waves)
      if (const PoolQueue* q = ObjectPooler::instance->Find(w.enemyTag)) copies += q->size();
  enemies.reserve(std::max(copies, static_cast<size_t>(maxEnemiesInScene)));
  waveCount = 0;
  spawnEnemyTimer = spawnEnemyCooldown;
}

void EnemySpawner::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void EnemySpawner::Update() {
  if (GameManager::instance && GameManager::instance->gameState == GameState::Play) CheckToSpawnNextWave();
  ResetPopUpTimer();
}

void EnemySpawner::FixedUpdate() {
  EnemyMove();
}

// --- waves ------------------------------------------------------------------------

void EnemySpawner::CheckToSpawnNextWave() {
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
    return;
  }
  CalculateWave();
  SpawnWithWave();
}

void EnemySpawner::CalculateWave() {
  if (!Player::instance) return;
  const Player& hero = *Player::instance;
  float level = static_cast<float>(hero.level);
  float upper = hero.hp * (level + 1) / 50;
  float lower = hero.hp * (level - 1) / 50;
  // A health that compares false both ways (not a number) keeps the value.
  if (hero.curHp > upper)
    EnemyCountPerLevel = 70;
  else if (hero.curHp >= lower && hero.curHp <= upper)
    EnemyCountPerLevel = 50;
  else if (hero.curHp < lower)
    EnemyCountPerLevel = 30;
}

void EnemySpawner::SpawnWithWave() {
  if (!wavesCanSpawn.empty()) {
    ++waveCount;
    if (ChapterManager* chapter = Chapter()) chapter->EnemyControl(waveCount);

    // Strength grows faster when the waves outrun the hero's levels.
    int32_t level = Player::instance ? Player::instance->level : 1;
    if (level <= 43) {
      int32_t d = waveCount - level;
      if (d == 50)
        scaleRate += 0.015f;
      else if (d == 25)
        scaleRate += 0.01f;
    }

    size_t before = enemies.size();
    int32_t attempts = 0;
    if (isNewWave) {
      int32_t newest = wavesCanSpawn.back();
      attempts = kNewWaveBurst;
      for (int32_t i = 0; i < kNewWaveBurst; ++i)
        if (static_cast<int32_t>(enemies.size()) < maxEnemiesInScene) SpawnEnemy(newest);
      isNewWave = false;
    } else {
      attempts = EnemyCountPerLevel;
      for (int32_t i = 0; i < EnemyCountPerLevel; ++i) {
        if (static_cast<int32_t>(enemies.size()) >= maxEnemiesInScene || wavesCanSpawn.empty()) continue;
        int32_t pick = eng::Random::Range(0, static_cast<int32_t>(wavesCanSpawn.size()));
        SpawnEnemy(wavesCanSpawn[static_cast<size_t>(pick)]);
      }
    }
    spawnedThisCycle = static_cast<int32_t>(enemies.size() - before);
    attemptsThisCycle = attempts;
  }
  // Also when nothing could spawn: the interval shrinks with every wave.
  // Snapped onto the floor: 45 steps of 0.2 in floats land a hair above 7.
  float next = cooldownToNewWave - kCooldownStep;
  cooldownToNewWave = next < kMinCooldown + 1e-3f ? kMinCooldown : next;
  timer = cooldownToNewWave;
  if (!wavesCanSpawn.empty() && GameEvents::Active())
    GameEvents::Emit("wave",
                     {GameEvents::Int("n", waveCount), GameEvents::Int("attempts", attemptsThisCycle),
                      GameEvents::Int("spawned", spawnedThisCycle), GameEvents::Float("interval", cooldownToNewWave),
                      GameEvents::IntList("allowed", wavesCanSpawn)});
}

void EnemySpawner::SpawnEnemy(int32_t waveIndex) {
  if (waveIndex < 0 || static_cast<size_t>(waveIndex) >= waves.size()) {
    eng::Log::Warning("No enemy wave ", waveIndex, " in this chapter");
    return;
  }
  const EnemyWave& wave = waves[static_cast<size_t>(waveIndex)];
  if (!wave.canSpawn) return;  // the attempt is used up
  eng::Vec3 direction = eng::Random::HorizontalDirection();
  float r = eng::Random::Range(minRadius, maxRadius);
  if (!ObjectPooler::instance) return;
  eng::GameObject* enemy =
      ObjectPooler::instance->SpawnEnemy(wave.enemyTag, transform().position() + direction * r, eng::Identity());
  if (enemy) enemies.push_back(enemy);
}

// --- strengthening ----------------------------------------------------------------

void EnemySpawner::ScaleEnemyHp() {
  hpScale *= scaleRate;
  if (!ObjectPooler::instance) return;
  for (const EnemyWave& w : waves) {
    const PoolQueue* queue = ObjectPooler::instance->Find(w.enemyTag);
    if (!queue) {
      eng::Log::Warning("Pool with tag ", w.enemyTag, " doesn't exist");
      continue;
    }
    // Only the maximum changes: a living enemy keeps its current health.
    for (eng::GameObject* g : *queue)
      if (auto* e = g->GetComponent<EnemyProperties>()) e->hp = hpScale * e->baseHp;
  }
}

void EnemySpawner::ScaleEnemyDamage() {
  damageScale *= scaleRate;
  if (!ObjectPooler::instance) return;
  for (const EnemyWave& w : waves) {
    const PoolQueue* queue = ObjectPooler::instance->Find(w.enemyTag);
    if (!queue) {
      eng::Log::Warning("Pool with tag ", w.enemyTag, " doesn't exist");
      continue;
    }
    for (eng::GameObject* g : *queue)
      if (auto* e = g->GetComponent<EnemyProperties>())
        e->damage = static_cast<int32_t>(damageScale * static_cast<float>(e->baseDamage));
  }
}

// --- queries and per-step loops ----------------------------------------------------

eng::Vec3 EnemySpawner::_getTarget() {
  angles = {0, 0, 0, 0};
  std::array<eng::Vec3, 4> offsets{};
  eng::Vec3 origin = transform().position();
  for (eng::GameObject* e : enemies) {
    eng::Vec3 d = e->transform().position() - origin;
    int quadrant;
    if (d.x >= 0 && d.z >= 0)
      quadrant = 0;
    else if (d.x >= 0 && d.z <= 0)
      quadrant = 1;
    else if (d.x <= 0 && d.z >= 0)
      quadrant = 2;
    else
      quadrant = 3;
    ++angles[static_cast<size_t>(quadrant)];
    offsets[static_cast<size_t>(quadrant)] = d;  // the last enemy of a quadrant wins
  }
  int32_t most = 0;
  for (int32_t count : angles) most = std::max(most, count);
  size_t chosen = 0;
  while (chosen < 3 && angles[chosen] != most) ++chosen;
  return {offsets[chosen].x, 0, offsets[chosen].z};
}

void EnemySpawner::EnemyMove() {
  // In batches: the turns of a batch are worked out side by side, then the
  // batch acts in the walk's order (see EnemyFollow::PlanMove). An entry
  // switched off by an earlier one's step is passed over, as the walk would.
  constexpr size_t kBatch = 16;
  std::array<EnemyFollow::MovePlan, kBatch> plans;
  std::array<size_t, kBatch> slots;
  size_t planned = 0;
  const auto act = [&] {
    for (size_t k = 0; k < planned; ++k)
      if (followActive_[slots[k]]) enemyFollows[slots[k]]->ApplyMove(plans[k]);
    planned = 0;
  };
  eng::ForEachSetByte(followActive_.data(), 0, followActive_.size(), [&](size_t i) {
    slots[planned] = i;
    enemyFollows[i]->PlanMove(plans[planned]);
    if (++planned == kBatch) act();
  });
  act();
}

void EnemySpawner::ResetPopUpTimer() {
  float dt = eng::Time::deltaTime();
  eng::ForEachSetByte(propertiesActive_.data(), 0, propertiesActive_.size(), [this, dt](size_t i) {
    EnemyProperties* e = enemyProperties[i];
    if (e->resetPopUpTimer <= 0) {
      e->resetPopUpTimer = e->resetPopUpTime;
      e->damageTaken = 0;
    } else {
      e->resetPopUpTimer -= dt;
    }
  });
}

namespace {
// The slot is this spawner's only if the entry there is the component itself.
template <class T>
void Mark(const std::vector<T*>& list, std::vector<uint8_t>& bytes, T& item, int32_t slot, bool active) {
  if (slot >= 0 && static_cast<size_t>(slot) < list.size() && list[static_cast<size_t>(slot)] == &item)
    bytes[static_cast<size_t>(slot)] = active;
}
}  // namespace

void EnemySpawner::MarkActive(EnemyFollow& follow, bool active) {
  Mark(enemyFollows, followActive_, follow, follow.spawnerSlot, active);
}

void EnemySpawner::MarkActive(EnemyProperties& properties, bool active) {
  Mark(enemyProperties, propertiesActive_, properties, properties.spawnerSlot, active);
}

// --- a new run --------------------------------------------------------------------

void EnemySpawner::Restart() {
  enemyDestroyed = 0;
  EnemyCountPerLevel = 30;
  maxEnemiesInScene = baseMaxEnemyInScene;
  enemies.clear();
  wavesCanSpawn.clear();
  wavesCanSpawn.push_back(0);
  for (EnemyWave& w : waves) w.canSpawn = false;
  if (!waves.empty()) waves[0].canSpawn = true;
  if (ChapterManager* chapter = Chapter()) {
    hpScale = chapter->hpScale;
    damageScale = chapter->damageScale;
  }
  waveCount = 0;
  scaleRate = baseScaleRate;
  for (EnemyProperties* e : enemyProperties) {
    e->hp = e->baseHp;
    e->damage = e->baseDamage;
  }
  // cooldownToNewWave, timer and isNewWave carry over: a new run in the
  // same scene keeps the wave interval the last one reached.
}

}  // namespace game
