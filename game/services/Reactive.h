// The small part of a reactive library the services use: a one-shot signal
// and a main-thread dispatcher that runs routines for plain classes.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "game/services/Singleton.h"

namespace game {

// Fires its subscribers once; after OnCompleted it takes and fires nothing.
class OneShotSubject {
 public:
  void Subscribe(std::function<void()> fn) {
    if (!completed_) subscribers_.push_back(std::move(fn));
  }
  void OnNext() {
    if (completed_) return;
    auto subscribers = subscribers_;  // a subscriber may subscribe again
    for (auto& fn : subscribers) fn();
  }
  void OnCompleted() {
    completed_ = true;
    subscribers_.clear();
  }
  bool completed() const { return completed_; }

 private:
  std::vector<std::function<void()>> subscribers_;
  bool completed_ = false;
};

// Runs steps on the main thread's frame for code that owns no component:
// each step runs on the next frame, then its routine waits for the end of
// that frame. Steps started together run in the order they were started.
class MainThreadDispatcher : public Singleton<MainThreadDispatcher> {
 public:
  static void StartStep(std::function<void()> step) {
    MainThreadDispatcher& d = Instance();
    d.StartCoroutine(d.RunStep(std::move(step)));
  }

 private:
  eng::Routine RunStep(std::function<void()> step) {
    co_await eng::Wait::NextFrame();
    step();
    co_await eng::Wait::EndOfFrame();
  }
};

}  // namespace game
