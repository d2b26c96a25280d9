/*
 * Builds a ring of inactive copies for each tag at Awake and lends them out by switching them
 * active. A copy stays in its ring while it is in use, so giving it back takes nothing more than
 * deactivating it. Both spawn calls draw on the same rings, but only SpawnFromPool moves a ring's
 * head. The tag records and the queues are kept apart, so code that adds or removes a pool has to
 * keep both in step.
 */
#include "game/enemies/ObjectPooler.h"

#include <algorithm>

#include "engine/core/log.h"

namespace game {

// The ring must hold at least one copy, because the modulo divides by its size; SpawnFromPool
// checks that first. With three copies and the head at 2, item 2 is returned and the head wraps to
// 0.
eng::GameObject* PoolQueue::Rotate() {
  eng::GameObject* g = items_[head_];
  head_ = (head_ + 1) % items_.size();
  return g;
}

void ObjectPooler::Awake() {
  instance = this;
  poolDictionary.clear();
  for (const Pool& record : pools) {
    PoolQueue queue;
    Build(queue, record);
    // When two records share a tag, the later queue replaces the earlier one.
    poolDictionary.insert_or_assign(record.tag, std::move(queue));
  }
}

void ObjectPooler::OnDestroy() {
  // A pooler that has already been succeeded by another must not clear its successor's pointer.
  if (instance == this) instance = nullptr;
}

void ObjectPooler::Build(PoolQueue& queue, const Pool& record) {
  eng::Engine& engine = gameObject().engine();
  for (int32_t i = 0; i < record.size; ++i) {
    // Copies are made inactive: their Awake runs on their first use.
    eng::GameObject& copy = engine.Instantiate(record.prefab, pool, false);
    queue.Append(&copy);
  }
}

// The returned pointer stays good while other pools are added, since map nodes do not move;
// removing this tag or running Awake again ends it.
PoolQueue* ObjectPooler::CreatePool(std::string_view tag, const eng::Template& prefab, int32_t size) {
  if (auto it = poolDictionary.find(tag); it != poolDictionary.end()) {
    eng::Log::Warning("Pool with tag ", tag, " is existed");
    return &it->second;
  }
  pools.push_back({std::string(tag), prefab, size});
  PoolQueue queue;
  Build(queue, pools.back());
  auto [it, inserted] = poolDictionary.emplace(std::string(tag), std::move(queue));
  return &it->second;
}

PoolQueue* ObjectPooler::FindOrCreatePool(std::string_view tag, const eng::Template& prefab, int32_t size) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) return CreatePool(tag, prefab, size);
  const auto record = std::find_if(pools.begin(), pools.end(), [tag](const Pool& p) { return p.tag == tag; });
  // Templates are compared by name only. The existing queue is returned even on a mismatch, and
  // the requested size plays no part.
  if (record == pools.end() || record->prefab.name != prefab.name)
    eng::Log::Warning("Pool with tag ", tag, " is existed");
  return &it->second;
}

eng::GameObject* ObjectPooler::SpawnFromPool(std::string_view tag, eng::Vec3 position, eng::Quat rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    eng::Log::Warning("Pool with tag ", tag, " doesn't exist");
    return nullptr;
  }
  if (it->second.empty()) return nullptr;
  eng::GameObject* g = it->second.Rotate();
  // A copy still in use runs its deactivation handlers, then starts over;
  // its activation handlers see the previous position, as the game expects.
  g->SetActive(false);
  g->SetActive(true);
  g->transform().SetPosition(position);
  g->transform().SetRotation(rotation);
  return g;
}

eng::GameObject* ObjectPooler::SpawnEnemy(std::string_view tag, eng::Vec3 position, eng::Quat rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    eng::Log::Warning("Pool with tag ", tag, " doesn't exist");
    return nullptr;
  }
  // The scan starts at the front and leaves the head alone, so the rotation order is unaffected.
  for (eng::GameObject* g : it->second) {
    if (g->activeSelf()) continue;
    g->SetActive(true);
    g->transform().SetPosition(position);
    g->transform().SetRotation(rotation);
    return g;
  }
  return nullptr;
}

void ObjectPooler::RemovePool(std::string_view poolTag) {
  for (auto it = pools.begin(); it != pools.end(); ++it)
    if (it->tag == poolTag) {
      pools.erase(it);
      break;
    }
  if (auto it = poolDictionary.find(poolTag); it != poolDictionary.end()) poolDictionary.erase(it);
}

void ObjectPooler::ResetAllPools() {
  for (auto& [tag, queue] : poolDictionary)
    for (eng::GameObject* g : queue) g->SetActive(false);
}

const PoolQueue* ObjectPooler::Find(std::string_view tag) const {
  auto it = poolDictionary.find(tag);
  return it == poolDictionary.end() ? nullptr : &it->second;
}

}  // namespace game
