// Private to engine/physics: the last few sphere queries and their answers.
//
// A homing volley asks the same question from the same place several times
// a frame; between steps the answer only changes when a proxy the query
// would consider joins, or one of its hits leaves. An entry records the
// world as it was when answered (or last found current): the step count,
// the number of proxies (they are appended, and only compacted by a step)
// and the number marked dead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Collider;

struct QueryCache {
  struct Entry {
    bool valid = false;
    // The query.
    Vec3 center{0, 0, 0};
    float radius = 0;
    uint32_t mask = 0;
    bool triggers = false;
    // The world then.
    uint64_t steps = 0;
    size_t proxies = 0;
    size_t dead = 0;
    uint32_t lastUse = 0;
    std::vector<uint32_t> proxy;  // the hits' dense indices, in the answer's order
    std::vector<Collider*> hits;
  };
  // A volley's search asks two or three radii. Answers larger than this are
  // not kept, so that the room can be reserved once.
  static constexpr size_t kEntries = 4, kMaxHits = 2048;
  std::array<Entry, kEntries> entries;
  uint32_t clock = 0;

  QueryCache() {
    for (Entry& e : entries) {
      e.proxy.reserve(kMaxHits);
      e.hits.reserve(kMaxHits);
    }
  }
};

}  // namespace eng
