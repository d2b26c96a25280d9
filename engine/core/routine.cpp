#include "engine/core/routine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

// ---------------------------------------------------------------------------
// Frame pool. Routine frames are carved from slabs of fixed-size blocks, one
// free list per size class. Blocks are reused last-in first-out and never
// returned to the heap, so steady play starts routines without allocating.
// ---------------------------------------------------------------------------
namespace {

constexpr std::size_t kClassSizes[] = {128, 256, 512, 1024, 2048, 4096};
constexpr int kClassCount = sizeof(kClassSizes) / sizeof(kClassSizes[0]);
constexpr std::size_t kBlocksPerSlab = 32;
constexpr std::size_t kFirstSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct FramePool {
  FreeBlock* free[kClassCount] = {};
  std::size_t made[kClassCount] = {};  // blocks carved so far, per class
  std::vector<void*> slabs;

  FramePool() { slabs.reserve(64); }
  ~FramePool() {
    for (void* s : slabs) ::operator delete(s);
  }

  static int ClassOf(std::size_t size) {
    for (int i = 0; i < kClassCount; ++i)
      if (size <= kClassSizes[i]) return i;
    return -1;
  }

  void Grow(int cls) {
    // The first slab of a class holds 64 KB of blocks (512 small frames:
    // every gem of the field flying to a magnet at once); each later one as
    // many blocks as all earlier slabs of its class, so a run that keeps
    // ever more routines alive grows the pool a handful of times in all.
    const std::size_t first = std::max(kBlocksPerSlab, kFirstSlabBytes / kClassSizes[cls]);
    const std::size_t blocks = std::max(first, made[cls]);
    made[cls] += blocks;
    std::size_t blockSize = kClassSizes[cls];
    char* slab = static_cast<char*>(::operator new(blockSize * blocks));
    slabs.push_back(slab);
    for (std::size_t i = 0; i < blocks; ++i) {
      auto* b = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
      b->next = free[cls];
      free[cls] = b;
    }
  }

  void* Take(std::size_t size) {
    int cls = ClassOf(size);
    if (cls < 0) {
      static bool warned = false;
      if (!warned) {
        warned = true;
        Log::Warning("Routine frame of ", size, " bytes is larger than the pooled blocks; using the heap");
      }
      return ::operator new(size);
    }
    if (!free[cls]) Grow(cls);
    FreeBlock* b = free[cls];
    free[cls] = b->next;
    return b;
  }

  void Give(void* p, std::size_t size) {
    int cls = ClassOf(size);
    if (cls < 0) {
      ::operator delete(p);
      return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free[cls];
    free[cls] = b;
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

// The shared game-time wait objects, keyed by hundredths of a second.
std::unordered_map<int64_t, WaitForSeconds>& SecondsCache() {
  static std::unordered_map<int64_t, WaitForSeconds> cache;
  return cache;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Take(size); }
void Routine::promise_type::operator delete(void* ptr, std::size_t size) { Pool().Give(ptr, size); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitKind::GameSeconds;
  p.until = CurrentScheduler().gameTime + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitKind::RealSeconds;
  p.until = CurrentScheduler().realTime + seconds;
}

bool WaitForRoutine::await_ready() const { return !CurrentScheduler().IsRunning(routine); }

namespace Wait {
const WaitForSeconds& Seconds(float seconds) {
  int64_t key = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 100.0));
  auto& cache = SecondsCache();
  auto it = cache.find(key);
  if (it == cache.end()) {
    WaitForSeconds w;
    w.seconds = static_cast<float>(static_cast<double>(key) / 100.0);
    it = cache.emplace(key, w).first;
  }
  return it->second;
}
size_t CachedSecondsCount() { return SecondsCache().size(); }
}  // namespace Wait

RoutineScheduler& CurrentScheduler() { return Engine::Get().routines(); }

// ---------------------------------------------------------------------------
// Scheduler
// ---------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() {
  slots_.reserve(256);
  free_.reserve(256);
  active_.reserve(256);
  // Warm the frame pool so the first routines of a run do not allocate.
  for (int cls = 0; cls < 4; ++cls) {
    auto& pool = Pool();
    if (!pool.free[cls]) pool.Grow(cls);
  }
}

RoutineScheduler::~RoutineScheduler() {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].handle) slots_[i].handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.handle = h;
  s.owner = owner;
  s.live = true;
  s.running = false;
  if (owner) ++owner->routineCount_;
  active_.push_back(index);
  RoutineHandle handle{index, s.generation};
  // Like the engine the game was written for: run to the first wait now.
  Resume(index);
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle || handle.slot >= slots_.size()) return false;
  const Slot& s = slots_[handle.slot];
  return s.live && s.generation == handle.generation;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Release(handle.slot);
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->routineCount_ == 0) return;
  for (uint32_t index : active_) {
    Slot& s = slots_[index];
    if (s.live && s.owner == owner) Release(index);
  }
}

void RoutineScheduler::Release(uint32_t index) {
  Slot& s = slots_[index];
  if (!s.live) return;
  s.live = false;
  if (s.owner) --s.owner->routineCount_;
  s.owner = nullptr;
  ++deadInActive_;
  // Careful: a routine that stops itself (or deactivates its own object)
  // is still on the stack; its frame is destroyed when it suspends.
  if (!s.running) {
    s.handle.destroy();
    s.handle = {};
  }
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
}

bool RoutineScheduler::Ready(Slot& s, bool endOfFrame) const {
  auto& p = s.handle.promise();
  switch (p.wait) {
    case WaitKind::EndOfFrame: return endOfFrame;
    case WaitKind::None:
    case WaitKind::NextFrame: return !endOfFrame;
    case WaitKind::GameSeconds: return !endOfFrame && gameTime >= p.until;
    case WaitKind::RealSeconds: return !endOfFrame && realTime >= p.until;
    case WaitKind::Until: return !endOfFrame && p.predicate(p.predicateContext);
    case WaitKind::Routine: return !endOfFrame && !IsRunning(p.awaited);
  }
  return false;
}

void RoutineScheduler::Resume(uint32_t index) {
  Routine::Handle h = slots_[index].handle;
  h.promise().wait = WaitKind::None;
  slots_[index].running = true;
  h.resume();
  // The vector may have grown while the routine ran: index again.
  Slot& s = slots_[index];
  s.running = false;
  if (!s.live) {
    // stopped while running
    h.destroy();
    s.handle = {};
    return;
  }
  if (h.done()) Release(index);
}

void RoutineScheduler::ResumeFrame(double game, double real) {
  gameTime = game;
  realTime = real;
  size_t count = active_.size();  // routines started now wait for the next pass
  for (size_t i = 0; i < count; ++i) {
    uint32_t index = active_[i];
    Slot& s = slots_[index];
    if (!s.live || s.running) continue;
    if (Ready(s, false)) Resume(index);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame(double game, double real) {
  gameTime = game;
  realTime = real;
  size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    uint32_t index = active_[i];
    Slot& s = slots_[index];
    if (!s.live || s.running) continue;
    if (Ready(s, true)) Resume(index);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (deadInActive_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < active_.size(); ++r) {
    uint32_t index = active_[r];
    if (slots_[index].live) {
      active_[w++] = index;
    } else if (!slots_[index].running) {
      free_.push_back(index);
    } else {
      active_[w++] = index;  // still on the stack; collected next time
      continue;
    }
  }
  deadInActive_ = 0;
  for (size_t i = 0; i < w; ++i)
    if (!slots_[active_[i]].live) ++deadInActive_;
  active_.resize(w);
}

}  // namespace eng
