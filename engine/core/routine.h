// Timed routines: C++20 coroutines that wait in game time, real time, for
// a frame, for the end of the frame or for a condition, resumed by the
// engine once per frame. A routine belongs to the component that started
// it and stops when that component's object is deactivated or destroyed.
//
//   Routine Bat::Strike() {
//     co_await Wait::Seconds(1.05f);      // game time; frozen at time scale 0
//     co_await Wait::Realtime(0.5f);      // real time
//     co_await Wait::NextFrame();
//     co_await Wait::Until([this] { return ready; });
//   }
//
// Routine frames come from a pool of fixed-size blocks, so starting a
// routine during play does not touch the heap once the pool is warm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/coro.h"

namespace eng {

class Component;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Routine };

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 = no routine
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t size);
    static void operator delete(void* ptr, std::size_t size);
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    WaitKind wait = WaitKind::None;
    double until = 0;
    bool (*predicate)(void*) = nullptr;
    void* predicateContext = nullptr;
    RoutineHandle awaited;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_{};
};

namespace detail {
// Shared body of the awaitables: records what the routine waits for.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Wait for `seconds` of game time. Obtained through Wait::Seconds, which
// shares one object per duration kept to two decimals.
struct WaitForSeconds : detail::WaitBase {
  float seconds = 0;
  void await_suspend(Routine::Handle h) const;
};

struct WaitForSecondsRealtime : detail::WaitBase {
  float seconds = 0;
  void await_suspend(Routine::Handle h) const;
};

struct WaitForNextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::NextFrame; }
};

struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::EndOfFrame; }
};

template <class Pred>
struct WaitUntil : detail::WaitBase {
  Pred pred;
  explicit WaitUntil(Pred p) : pred(std::move(p)) {}
  bool await_ready() { return pred(); }
  // The awaiter lives in the routine's frame while it waits, so the
  // scheduler can call the predicate through it without any allocation.
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.predicate = [](void* self) { return static_cast<WaitUntil*>(self)->pred(); };
    p.predicateContext = this;
  }
};

// Waits until another routine (started with StartCoroutine) has finished.
struct WaitForRoutine : detail::WaitBase {
  RoutineHandle routine;
  bool await_ready() const;
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Routine;
    h.promise().awaited = routine;
  }
};

namespace Wait {
// The shared wait object for `seconds` (kept to two decimals).
const WaitForSeconds& Seconds(float seconds);
inline WaitForSecondsRealtime Realtime(float seconds) {
  WaitForSecondsRealtime w;
  w.seconds = seconds;
  return w;
}
inline WaitForNextFrame NextFrame() { return {}; }
inline WaitForEndOfFrame EndOfFrame() { return {}; }
template <class Pred>
WaitUntil<Pred> Until(Pred pred) {
  return WaitUntil<Pred>(std::move(pred));
}
inline WaitForRoutine For(RoutineHandle h) {
  WaitForRoutine w;
  w.routine = h;
  return w;
}
// Number of distinct cached durations (for tests of the cache).
size_t CachedSecondsCount();
}  // namespace Wait

// Resumes routines for the engine. One per Engine.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t ActiveCount() const { return active_.size() - deadInActive_; }

  // Resumes every routine whose wait is over (all but end-of-frame waits).
  void ResumeFrame(double gameTime, double realTime);
  // Resumes the routines waiting for the end of the frame.
  void ResumeEndOfFrame(double gameTime, double realTime);

  // Used by the awaitables: the clocks the waits are measured against.
  double gameTime = 0;
  double realTime = 0;

 private:
  struct Slot {
    Routine::Handle handle{};
    Component* owner = nullptr;
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
  };
  bool Ready(Slot& s, bool endOfFrame) const;
  void Resume(uint32_t index);
  void Release(uint32_t index);
  void Compact();

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // in start order
  size_t deadInActive_ = 0;
};

// The scheduler of the engine being driven (set by Engine).
RoutineScheduler& CurrentScheduler();

}  // namespace eng
