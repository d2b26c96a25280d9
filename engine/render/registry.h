// Live render components, kept in a list per type so the batcher visits
// only what draws instead of every component of the scene.
//
// A component joins its list in OnEnable and leaves it in OnDisable and in
// its destructor (an engine torn down mid-run never leaves a dangling
// entry). Removal swaps the last entry in, so leaving is O(1); the order
// of entries is therefore not creation order, which no batch depends on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {


template <class T>
class RenderRegistry {
 public:
  static void Add(T& item) {
    if (item.registryIndex_ >= 0) return;
    item.registryIndex_ = static_cast<int32_t>(Items().size());
    Items().push_back(&item);
  }
  static void Remove(T& item) {
    int32_t i = item.registryIndex_;
    if (i < 0) return;
    auto& items = Items();
    items[static_cast<size_t>(i)] = items.back();
    items[static_cast<size_t>(i)]->registryIndex_ = i;
    items.pop_back();
    item.registryIndex_ = -1;
  }
  // Every enabled component of this type, of every engine alive.
  static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    // Room for a busy scene from the start: pooled effects and texts
    // enabled in play for the first time must not grow the list.
    static std::vector<T*> items = [] {
      std::vector<T*> v;
      v.reserve(1024);
      return v;
    }();
    return items;
  }
};

}  // namespace eng
