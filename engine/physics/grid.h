// Private to engine/physics: the broadphase, a uniform grid on the XZ plane.
//
// Every proxy no wider than a cell is filed once, under the cell holding
// the centre of its bounds, with a copy of those bounds beside it, so that a
// scan reads one run of memory. Two such proxies can only overlap when their
// cells are neighbours, so each looks at its own cell and four of the eight
// around it (the other four look at it). Wider proxies (tiles, big
// triggers) are few and kept in a list of their own by the world.
//
// Over the area the proxies occupy the grid is a dense table of cells; when
// that area is too sparse for a table (a stray projectile far off) it
// becomes a spatial hash of the same cells, so the ground may be endless
// and memory stays proportional to the number of entries. Each entry keeps
// its own cell, so a shared hash bucket never mixes cells up.
//
// Reuse policy: every array is kept between steps and only grows, so a
// steady scene builds its grid without touching the heap.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/geometry.h"

namespace eng::phys {

// v.assign(...), growing the storage the way push_back does. assign alone
// reallocates to exactly the new size whenever it passes the capacity, so
// a scene that gains a body now and then would touch the heap at each.
template <class T>
void AssignGrowing(std::vector<T>& v, size_t n, const T& value) {
  if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
  v.assign(n, value);
}
// v.resize(n), growing the same way; for lists whose every element is
// written next.
template <class T>
void ResizeGrowing(std::vector<T>& v, size_t n) {
  if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
  v.resize(n);
}
template <class T, class It>
void AssignGrowing(std::vector<T>& v, It first, It last) {
  const size_t n = static_cast<size_t>(last - first);
  if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
  v.assign(first, last);
}

// Sorts `a` by key(item), an unsigned integer of kBytes bytes: a
// least-significant-digit radix sort, one byte per pass, skipping the passes
// whose byte is the same for every item (keys made of small serials have
// few that differ); short arrays by insertion. Stable; `tmp` is scratch.
template <int kBytes, class T, class KeyOf>
void RadixSort(std::vector<T>& a, std::vector<T>& tmp, KeyOf key) {
  const size_t n = a.size();
  if (n < 2) return;
  if (n < 48) {
    for (size_t i = 1; i < n; ++i) {
      T x = a[i];
      size_t j = i;
      for (; j > 0 && key(a[j - 1]) > key(x); --j) a[j] = a[j - 1];
      a[j] = x;
    }
    return;
  }
  uint32_t counts[kBytes][256] = {};
  for (const T& it : a)
    for (int d = 0; d < kBytes; ++d) ++counts[d][(key(it) >> (8 * d)) & 255];
  if (n > tmp.capacity()) tmp.reserve(std::max(n, 2 * tmp.capacity()));
  tmp.resize(n);
  T* src = a.data();
  T* dst = tmp.data();
  for (int d = 0; d < kBytes; ++d) {
    if (counts[d][(key(src[0]) >> (8 * d)) & 255] == n) continue;
    uint32_t offset[256];
    uint32_t sum = 0;
    for (int b = 0; b < 256; ++b) {
      offset[b] = sum;
      sum += counts[d][b];
    }
    for (size_t i = 0; i < n; ++i) dst[offset[(key(src[i]) >> (8 * d)) & 255]++] = src[i];
    std::swap(src, dst);
  }
  if (src != a.data()) std::copy(src, src + n, a.data());
}

// An allocator whose resize leaves the new elements of a plain type
// unwritten, for lists made as long as the most a pass could write to them
// and then cut to what it wrote.
template <class T>
struct NoInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = NoInitAllocator<U>;
  };
  NoInitAllocator() = default;
  template <class U>
  NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

struct CellRange {
  int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  int64_t Count() const {
    if (x1 < x0 || z1 < z0) return 0;  // empty (a grid with no small proxies)
    return (int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1);
  }
};

struct GridEntry {
  float x0, z0, x1, z1, y0, y1;  // the proxy's grid bounds
  uint32_t proxy;
  int32_t x, z;  // the cell it is filed under
};

class Grid {
 public:
  void SetCellSize(float size) {
    cellSize_ = size > 1e-3f ? size : 1e-3f;
    invCell_ = 1.0f / cellSize_;
  }
  float cellSize() const { return cellSize_; }
  // Room for `entries` entries and the largest table Reset makes for them.
  void Reserve(size_t entries) {
    entries_.reserve(entries);
    for (auto* v : {&bx0_, &bz0_, &bx1_, &bz1_, &by0_, &by1_}) v->reserve(entries + kPad);
    proxy_.reserve(entries + kPad);
    layer_.reserve(entries + kPad);
    start_.reserve(4 * entries + 4097);
    cursor_.reserve(4 * entries + 4096);
    split_.reserve(4 * entries + 4096);
    lateCursor_.reserve(4 * entries + 4096);
  }

  int32_t CellOf(float v) const {
    // Clamped so that far-away or wild coordinates never overflow the cast;
    // rounded down by hand, as floor is a library call on the baseline x86.
    const float c = std::clamp(v * invCell_, -1.0e9f, 1.0e9f);
    const int32_t i = static_cast<int32_t>(c);
    return c < static_cast<float>(i) ? i - 1 : i;
  }
  CellRange RangeOf(const Aabb& b) const { return {CellOf(b.min.x), CellOf(b.min.z), CellOf(b.max.x), CellOf(b.max.z)}; }
  bool FitsOneCell(const Aabb& b) const {
    return b.max.x - b.min.x <= cellSize_ && b.max.z - b.min.z <= cellSize_;
  }

  // Building: Reset with the entry count and the cells used, Count the cell
  // of every entry, Prepare, then Fill them in the same order. The table is
  // dense while it has at most 4 cells per entry plus `spareCells`: every
  // build walks all its cells. Entries counted and filled as `late` come
  // after the others of their slot (each part in filling order), so that a
  // scan can take the early part of a cell alone.
  void Reset(size_t entries, const CellRange& used, size_t spareCells = 4096) {
    const int64_t cells = used.Count();
    dense_ = cells > 0 && cells <= static_cast<int64_t>(4 * entries + spareCells) && cells <= (1 << 22);
    size_t size;
    if (dense_) {
      x0_ = used.x0;
      z0_ = used.z0;
      width_ = used.x1 - used.x0 + 1;
      height_ = used.z1 - used.z0 + 1;
      size = static_cast<size_t>(cells);
    } else {
      size = 64;
      while (size < entries * 2) size <<= 1;
      mask_ = static_cast<uint32_t>(size - 1);
    }
    AssignGrowing(start_, size + 1, 0u);
    AssignGrowing(split_, size, 0u);
    entries_.resize(entries);
    // The arrays of fields run kPad entries past the last one, with bounds
    // that meet nothing and no layer, so that a scan may read four at a
    // time up to its end.
    for (auto* v : {&bx0_, &bz0_, &bx1_, &bz1_, &by0_, &by1_}) {
      ResizeGrowing(*v, entries + kPad);
      std::fill(v->end() - kPad, v->end(), std::nanf(""));
    }
    ResizeGrowing(proxy_, entries + kPad);
    ResizeGrowing(layer_, entries + kPad);
    std::fill(proxy_.end() - kPad, proxy_.end(), 0u);
    std::fill(layer_.end() - kPad, layer_.end(), 0u);
  }
  void Count(int32_t x, int32_t z, bool late = false) {
    const uint32_t slot = Slot(x, z);
    ++start_[slot + 1];
    split_[slot] += !late;  // for now the early entries' count
  }
  void Prepare() {
    // One pass over the slots (a dense table has thousands, every step):
    // the running start, and from it both cursors and the split.
    const size_t slots = split_.size();
    ResizeGrowing(cursor_, slots);
    ResizeGrowing(lateCursor_, slots);
    uint32_t run = 0;  // start_[0] is 0: Count adds into the slot after its own
    for (size_t i = 0; i < slots; ++i) {
      cursor_[i] = run;
      split_[i] += run;
      lateCursor_[i] = split_[i];
      run += start_[i + 1];
      start_[i + 1] = run;
    }
  }
  // Returns the entry's place, for the caller's arrays beside the grid's.
  uint32_t Fill(const GridEntry& e, uint32_t layerBit, bool late = false) {
    const uint32_t slot = Slot(e.x, e.z);
    const uint32_t k = late ? lateCursor_[slot]++ : cursor_[slot]++;
    layer_[k] = layerBit;
    entries_[k] = e;
    bx0_[k] = e.x0, bz0_[k] = e.z0, bx1_[k] = e.x1, bz1_[k] = e.z1, by0_[k] = e.y0, by1_[k] = e.y1;
    proxy_[k] = e.proxy;
    return k;
  }

  // Whether a cell may hold entries (outside a dense table's area it holds
  // none), and its slot: the index in the table, or the hash bucket.
  bool Contains(int32_t x, int32_t z) const {
    return !dense_ || (x >= x0_ && z >= z0_ && x - x0_ < width_ && z - z0_ < height_);
  }
  uint32_t Slot(int32_t x, int32_t z) const {
    if (dense_) return static_cast<uint32_t>((z - z0_) * width_ + (x - x0_));
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(z) * 0x85EBCA77u;
    h ^= h >> 15;
    return h & mask_;
  }
  // In a dense table, the entries of `cells` cells in a row from (x, z) on
  // are one run: [first, last). The cells must lie inside the table's row.
  void Run(int32_t x, int32_t z, int32_t cells, uint32_t& first, uint32_t& last) const {
    const int32_t lo = std::max(x, x0_), hi = std::min(x + cells, x0_ + width_);
    if (z < z0_ || z - z0_ >= height_ || lo >= hi) {
      first = last = 0;
      return;
    }
    const uint32_t row = static_cast<uint32_t>((z - z0_) * width_ - x0_);
    first = start_[row + static_cast<uint32_t>(lo)];
    last = start_[row + static_cast<uint32_t>(hi)];
  }
  // The early entries of a slot: [First, Split).
  uint32_t First(uint32_t slot) const { return start_[slot]; }
  uint32_t Split(uint32_t slot) const { return split_[slot]; }
  const GridEntry* begin(uint32_t slot) const { return entries_.data() + start_[slot]; }
  const GridEntry* end(uint32_t slot) const { return entries_.data() + start_[slot + 1]; }
  const std::vector<GridEntry>& entries() const { return entries_; }
  // The same bounds and proxies, one array per field (for tests four at a
  // time), each readable kPad entries past the last.
  static constexpr size_t kPad = 3;
  const float* x0() const { return bx0_.data(); }
  const float* z0() const { return bz0_.data(); }
  const float* x1() const { return bx1_.data(); }
  const float* z1() const { return bz1_.data(); }
  const float* y0() const { return by0_.data(); }
  const float* y1() const { return by1_.data(); }
  const uint32_t* proxies() const { return proxy_.data(); }
  const uint32_t* layerBits() const { return layer_.data(); }  // 1 << the proxy's layer
  bool dense() const { return dense_; }
  // Range of entries in the same slot as entry i, from i on.
  uint32_t SlotEnd(size_t i) const { return start_[Slot(entries_[i].x, entries_[i].z) + 1]; }

 private:
  float cellSize_ = 2;
  float invCell_ = 0.5f;
  bool dense_ = false;
  int32_t x0_ = 0, z0_ = 0, width_ = 0, height_ = 0;
  uint32_t mask_ = 63;
  std::vector<uint32_t> start_;
  std::vector<uint32_t> cursor_;
  std::vector<uint32_t> split_, lateCursor_;  // per slot: end of the early entries; where the next late one goes
  std::vector<GridEntry> entries_;
  std::vector<float> bx0_, bz0_, bx1_, bz1_, by0_, by1_;
  std::vector<uint32_t> proxy_, layer_;
};

inline bool Overlaps(const GridEntry& a, const GridEntry& b) {
  // One branch instead of six: these tests are the broadphase's hot loop and
  // their outcome is close to a coin toss.
  return (a.x0 <= b.x1) & (b.x0 <= a.x1) & (a.z0 <= b.z1) & (b.z0 <= a.z1) & (a.y0 <= b.y1) & (b.y0 <= a.y1);
}

}  // namespace eng::phys
