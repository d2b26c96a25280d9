/*
 * Fills a flat list with inactive tile copies, one run per pooled template, and hands out
 * whichever is switched off. The active flag is the only mark of use, so switching a tile off
 * returns it.
 */
#include "game/world/GroundPool.h"

#include <algorithm>

#include "game/world/GroundTheme.h"

namespace game {

void GroundPool::Awake() {
  instance = this;
  pooledObjects.clear();
  blocks_.clear();
}

void GroundPool::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GroundPool::Start() {
  FindTheme();
}

// Runs its search once, from Start or the first Pooling, whichever comes first; a later change of
// themeEnum has no effect. The first matching entry wins.
void GroundPool::FindTheme() {
  if (themeFound_) return;
  themeFound_ = true;
  themeIndex = -1;
  for (size_t i = 0; i < themeData.size(); ++i)
    if (themeData[i].theme == themeEnum) {
      themeIndex = static_cast<int32_t>(i);
      break;
    }
}

void GroundPool::Pooling(const eng::Template& tile) {
  FindTheme();
  objectToPool = tile;
  eng::Engine& engine = gameObject().engine();
  // Noted before the copies are added, so the size is the index of the first one: with 20 copies
  // each, the second template starts at 20. Pooling a name again keeps its first start.
  if (BlockOf(tile.name) < 0) blocks_.emplace_back(tile.name, static_cast<int32_t>(pooledObjects.size()));
  pooledObjects.reserve(pooledObjects.size() + static_cast<size_t>(std::max(amountToPool, 0)));
  for (int32_t i = 0; i < amountToPool; ++i) {
    eng::GameObject& copy = engine.Instantiate(tile, &gameObject(), false);
    copy.SetActive(false);
    pooledObjects.push_back(&copy);
    if (themeIndex >= 0)
      if (auto* theme = copy.GetComponent<GroundTheme>())
        theme->SpawnTheme(themeData[static_cast<size_t>(themeIndex)].themeTemplates);
  }
}

int32_t GroundPool::BlockOf(const std::string& tileName) const {
  for (const auto& [name, start] : blocks_)
    if (name == tileName) return start;
  return -1;
}

eng::GameObject* GroundPool::GetPooledObject() const {
  return GetPooledObject(0, amountToPool);
}

// Nothing is reserved here: until the caller switches the tile on, the next call returns the same
// one. The range is cut to the list's bounds.
eng::GameObject* GroundPool::GetPooledObject(int32_t minIndex, int32_t maxIndex) const {
  int32_t end = std::min(maxIndex, static_cast<int32_t>(pooledObjects.size()));
  for (int32_t i = std::max(minIndex, 0); i < end; ++i)
    if (!pooledObjects[static_cast<size_t>(i)]->activeSelf()) return pooledObjects[static_cast<size_t>(i)];
  return nullptr;
}

}  // namespace game
