// Private to engine/physics: the broadphase, a uniform grid on the XZ plane
// stored as a spatial hash, so the ground may be endless and the table
// stays proportional to the number of entries.
//
// Reuse policy: every array is kept between steps and only grows, so a
// steady scene builds its grid without touching the heap.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/geometry.h"

namespace eng::phys {

struct CellRange {
  int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  int64_t Count() const { return int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1); }
};

class Grid {
 public:
  // A proxy covering more cells than this is kept out of the table and
  // tested against everything instead (a handful of huge triggers at most).
  static constexpr int64_t kMaxCellsPerProxy = 256;

  void SetCellSize(float size) {
    cellSize_ = size > 1e-3f ? size : 1e-3f;
    invCell_ = 1.0f / cellSize_;
  }
  float cellSize() const { return cellSize_; }

  int32_t CellOf(float v) const {
    // Clamped so that far-away or wild coordinates never overflow the cast.
    float c = std::floor(std::clamp(v * invCell_, -1.0e9f, 1.0e9f));
    return static_cast<int32_t>(c);
  }
  CellRange RangeOf(const Aabb& b) const { return {CellOf(b.min.x), CellOf(b.min.z), CellOf(b.max.x), CellOf(b.max.z)}; }

  uint32_t Bucket(int32_t x, int32_t z) const {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(z) * 0x85EBCA77u;
    h ^= h >> 15;
    return h & mask_;
  }

  // Building: Reset with the total entry count, Count every cell of every
  // proxy, Prepare, then Fill the same cells in the same order.
  void Reset(size_t totalEntries) {
    size_t size = 64;
    while (size < totalEntries * 2) size <<= 1;
    mask_ = static_cast<uint32_t>(size - 1);
    start_.assign(size + 1, 0);
    entries_.resize(totalEntries);
  }
  void Count(uint32_t bucket) { ++start_[bucket + 1]; }
  void Prepare() {
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    cursor_.assign(start_.begin(), start_.end() - 1);
  }
  void Fill(uint32_t bucket, uint32_t proxy) { entries_[cursor_[bucket]++] = proxy; }

  // Entries of one bucket, in ascending proxy index (they are filled in
  // proxy order). Other cells that hash to the same bucket share it.
  const uint32_t* begin(uint32_t bucket) const { return entries_.data() + start_[bucket]; }
  const uint32_t* end(uint32_t bucket) const { return entries_.data() + start_[bucket + 1]; }
  size_t entryCount() const { return entries_.size(); }

 private:
  float cellSize_ = 2;
  float invCell_ = 0.5f;
  uint32_t mask_ = 63;
  std::vector<uint32_t> start_;
  std::vector<uint32_t> cursor_;
  std::vector<uint32_t> entries_;
};

}  // namespace eng::phys
