#include "game/world/GroundSpawner.h"

#include <algorithm>
#include <cmath>

#include "game/world/GroundPool.h"
#include "game/world/GroundSpawn.h"

namespace game {

void GroundSpawner::Awake() {
  instance = this;
  positions.clear();
  // Enough for every tile of the pool and then some bare positions: the
  // record never reallocates in play.
  positions.reserve(256);
  index = 0;
}

void GroundSpawner::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GroundSpawner::Start() {
  if (GroundPool* pool = GroundPool::instance)
    for (const eng::Template& tile : groundTile) pool->Pooling(tile);
  Init();
}

void GroundSpawner::Init() {
  _Spawner({0, kTileHeight, 0});
  _Spawner({0, kTileHeight, kTileSize});
}

void GroundSpawner::Update() {
  for (GroundSpawn* probe : groundSpawners)
    if (probe && probe->isActiveAndEnabled()) probe->SpawnGround();
}

bool GroundSpawner::IsRecorded(eng::Vec3 position) const {
  for (const auto& entry : positions)
    if (entry.second == position) return true;
  return false;
}

void GroundSpawner::_Spawner(eng::Vec3 position) {
  if (IsRecorded(position)) return;
  if (groundName == "Chapter1")
    SpawnGroundChapter1(position);
  else
    SpawnGroundWithOneTemplate(position);
}

void GroundSpawner::Place(eng::GameObject* tile, eng::Vec3 position) {
  if (!tile) return;
  // Moved before it is switched on, so its collider joins the world there.
  tile->transform().SetPositionAndRotation(position, eng::Identity());
  tile->SetActive(true);
}

void GroundSpawner::Record(eng::Vec3 position) {
  // Recorded even without a tile: the position then stays bare until it is
  // forgotten again.
  positions.emplace_back(index, position);
  index += 1;
}

void GroundSpawner::SpawnGroundWithOneTemplate(eng::Vec3 position) {
  GroundPool* pool = GroundPool::instance;
  eng::GameObject* tile = nullptr;
  if (pool) {
    // The copies of the current templates, wherever they were pooled: a
    // ground picked later is pooled after the chapter's own tiles. Several
    // templates (the grass ground) take turns at random.
    const size_t kind =
        groundTile.size() > 1 ? static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(groundTile.size()))) : 0;
    const int32_t start = kind < groundTile.size() ? pool->BlockOf(groundTile[kind].name) : -1;
    tile = start >= 0 ? pool->GetPooledObject(start, start + pool->amountToPool) : pool->GetPooledObject();
  }
  Place(tile, position);
  Record(position);
}

void GroundSpawner::SpawnGroundChapter1(eng::Vec3 position) {
  int32_t a = eng::Random::Range(0, 100);
  int32_t block = a < 25 ? 0 : a < 50 ? 1 : a < 75 ? 2 : 3;
  int32_t start = block * kKindBlock;
  Place(GroundPool::instance ? GroundPool::instance->GetPooledObject(start, start + kKindBlock) : nullptr, position);
  Record(position);
}

void GroundSpawner::RemoveGround(eng::Vec3 position) {
  std::erase_if(positions, [position](const auto& entry) { return eng::Distance(entry.second, position) <= 1e-5f; });
}

void GroundSpawner::ClearFloor() {
  if (GroundPool* pool = GroundPool::instance)
    for (eng::GameObject* tile : pool->pooledObjects)
      if (tile->activeSelf()) tile->SetActive(false);
  positions.clear();
  index = 0;
}

void GroundSpawner::Restart() {
  // The hero was just put back at the origin, and the tiles it left behind
  // far away would never pass under a clearing probe again: they would hold
  // their copies for good and starve the new floor of tiles. Only one tile
  // stays on each of the two start positions (the run controller may just
  // have laid a second one there, the first being unrecorded since the last
  // restart); the probes lay the rest on the next frame.
  if (GroundPool* pool = GroundPool::instance) {
    const eng::Vec3 starts[2] = {{0, kTileHeight, 0}, {0, kTileHeight, kTileSize}};
    bool kept[2] = {false, false};
    for (eng::GameObject* tile : pool->pooledObjects) {
      if (!tile->activeSelf()) continue;
      eng::Vec3 p = tile->transform().position();
      int start = p == starts[0] ? 0 : p == starts[1] ? 1 : -1;
      if (start >= 0 && !kept[start]) {
        kept[start] = true;
        continue;
      }
      tile->SetActive(false);
    }
  }
  positions.clear();
  index = 0;
}

}  // namespace game
