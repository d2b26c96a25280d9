// Tagged pools of pre-made copies: everything that comes and goes during a
// run is taken from here and returns by deactivating itself.
//
// Reuse policy: SpawnFromPool hands copies out in strict rotation and takes
// over the oldest one when every copy is busy (effects, projectiles, gems,
// pickups); SpawnEnemy only ever takes an inactive copy, so a living enemy
// is never recycled under the player's eyes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace game {

struct Pool {
  std::string tag;
  eng::Template prefab;  // the template each copy is made from
  int32_t size = 1;
};

// First-in first-out queue of a pool's copies. Its length never changes
// after the pool is built, so it is a ring over a fixed array and taking the
// front to the back is a head move (no allocation in play).
class PoolQueue {
 public:
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // i-th object from the front.
  eng::GameObject* operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }
  eng::GameObject* front() const { return (*this)[0]; }
  // Moves the front object to the back and returns it.
  eng::GameObject* Rotate();
  void Append(eng::GameObject* g) { items_.push_back(g); }

  class Iterator {
   public:
    Iterator(const PoolQueue* q, size_t i) : q_(q), i_(i) {}
    eng::GameObject* operator*() const { return (*q_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const PoolQueue* q_;
    size_t i_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, items_.size()}; }

 private:
  std::vector<eng::GameObject*> items_;
  size_t head_ = 0;
};

class ObjectPooler : public eng::Component {
 public:
  static inline ObjectPooler* instance = nullptr;

  eng::GameObject* pool = nullptr;  // parent of every copy
  std::vector<Pool> pools;          // scene list, then what CreatePool appends
  std::map<std::string, PoolQueue, std::less<>> poolDictionary;

  void Awake() override;
  void OnDestroy() override;

  // Builds a pool at run time; an existing tag returns its queue with a warning.
  PoolQueue* CreatePool(std::string_view tag, const eng::Template& prefab, int32_t size);
  // A weapon's pool: built when the weapon is first taken, found when a
  // later run of the same scene takes it again (the pools outlive a
  // restart). Only a tag already held by another template's pool warns:
  // two owners of one tag would share the wrong copies.
  PoolQueue* FindOrCreatePool(std::string_view tag, const eng::Template& prefab, int32_t size);
  // The oldest copy, restarted at the given place (recycled if busy).
  eng::GameObject* SpawnFromPool(std::string_view tag, eng::Vec3 position, eng::Quat rotation);
  // The first inactive copy, or nothing when every copy is in use.
  eng::GameObject* SpawnEnemy(std::string_view tag, eng::Vec3 position, eng::Quat rotation);
  // Forgets a pool; its copies stay where and as they are.
  void RemovePool(std::string_view poolTag);
  // Deactivates every copy of every pool.
  void ResetAllPools();

  // The queue of a tag, or null.
  const PoolQueue* Find(std::string_view tag) const;

 private:
  void Build(PoolQueue& queue, const Pool& record);
};

}  // namespace game
