// The engine: owns every scene object, drives the frame, and hands out
// the per-run services (time, random, input, routines, tweens, scenes).
//
// One frame (Frame):
//   1. time advances (real delta clamped, scaled by timeScale)
//   2. input hooks (the UI turns pointer events into taps)
//   3. pending Start calls
//   4. physics: while the accumulator holds 0.02 s of game time:
//      FixedUpdate of every component, then the fixed-step hooks
//      (bodies integrated, contacts found, trigger callbacks)
//   5. Update of every active component, in creation order
//   6. timed routines resumed
//   7. tweens advanced
//   8. LateUpdate
//   9. render hooks
//  10. end-of-frame routines
//  11. end-of-frame hooks (deferred destroys, a pending scene load, saving)
//
// Several engines may exist one after another (tests); the one most
// recently made is the current one that the static helpers (Time, Random,
// Tweens) read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"

namespace eng {

// A template builds a fresh object tree under the root it is given; every
// instantiation runs the builder again, so copies never share state.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

enum class HookStage : uint8_t { Input, FixedStep, Render, EndOfFrame };

// Loading a scene by build index; progress and held activation as the
// loading screen expects (progress stops at 0.9 until activation is allowed).
struct AsyncOperation {
  int buildIndex = -1;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
};

class Engine {
 public:
  struct Config {
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    bool simulatedClock = false;  // Time::Now() follows the frames (repeatable runs)
    // False when nothing will ever draw this engine's frames (a headless
    // run): effects then keep only what the game reads (when a burst ends),
    // not the particles' and trails' paths.
    bool drawn = true;
  };
  Engine() : Engine(Config{}) {}
  explicit Engine(Config config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  // --- objects ---
  // A new root (or child of `parent`) object, active, in the current scene.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Builds a copy of `t`. Awake/OnEnable run after the whole tree exists,
  // and only if `active` (otherwise on its first activation).
  GameObject& Instantiate(const Template& t, GameObject* parent = nullptr, bool active = true);
  // Destroyed at the end of the frame (OnDisable, OnDestroy, children too).
  void Destroy(GameObject& object);
  // Survives scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // Visits every live component of type T (active or not), in creation order.
  template <class T, class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (Component* c : components_)
      if (c && !c->destroyed_)
        if (T* t = ComponentAs<T>(c)) fn(*t);
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && (includeInactive || c->gameObject().activeInHierarchy()))
        if (T* t = ComponentAs<T>(c)) return t;
    return nullptr;
  }
  GameObject* Find(std::string_view name) const;  // active objects only
  size_t ObjectCount() const { return objects_.size(); }

  // --- the frame ---
  void Frame(float realDeltaSeconds);
  int AddHook(HookStage stage, std::function<void()> fn);
  void RemoveHook(int id);

  // --- services ---
  TimeState& time() { return time_; }
  Rng& random() { return rng_; }
  Input& input() { return input_; }
  RoutineScheduler& routines() { return routines_; }
  TweenManager& tweens() { return tweens_; }

  // Module services (physics world, UI system, preferences...), one per type.
  template <class T>
  void SetService(T* service) {
    size_t id = ServiceId<T>();  // first: it may grow the id range
    Services()[id] = service;
  }
  template <class T>
  T* Service() const {
    auto id = ServiceId<T>();
    auto& s = const_cast<Engine*>(this)->Services();
    return id < s.size() ? static_cast<T*>(s[id]) : nullptr;
  }

  // --- scenes ---
  using SceneBuilder = std::function<void(Engine&)>;
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  // Replaces the current scene at the end of this frame.
  void LoadScene(int buildIndex);
  AsyncOperation& LoadSceneAsync(int buildIndex);
  int activeSceneIndex() const { return activeScene_; }
  const std::string& activeSceneName() const;
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  // Called after a scene was built: (buildIndex).
  int AddSceneLoaded(std::function<void(int)> fn);
  void RemoveSceneLoaded(int id);
  // Called when a scene load begins, before the objects of the scene being
  // left are destroyed (they may still be reached): (buildIndex of that
  // scene, -1 for the first load).
  int AddSceneUnloading(std::function<void(int)> fn);
  void RemoveSceneUnloading(int id);

  // The seed the run's generator started from.
  uint64_t seed() const { return config_.seed; }
  bool drawn() const { return config_.drawn; }

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component& c);
  void RunPendingStarts();
  // The components that may still want one per-frame hook, in creation
  // order, with a byte per entry mirroring whether it is live (active and
  // enabled). The walk skips switched-off entries by their byte, without
  // touching the component: a crowd scene's pools hold thousands of them.
  // Beside the bytes, a count of the live entries of every block of 64, so
  // that the walk passes a block of switched-off copies at once. An entry
  // that leaves the list (its hook not overridden, its component destroyed)
  // becomes a hole at once (a null item, a clear byte) and the holes are
  // closed only once they are many: closing them renumbers every later
  // component, a read of each.
  struct HookList {
    static constexpr size_t kBlock = 64;
    uint8_t flag = 0;
    std::vector<Component*> items;
    std::vector<uint8_t> live;
    std::vector<uint8_t> blockLive;
    size_t holes = 0;
  };
  static constexpr int kHookLists = 3;
  void SetLive(Component& c, bool live);
  // Leaves a hole where `c` was in every hook list.
  void DropFromHookLists(Component& c);
  void DropFromHookList(int list, Component& c);
  // Closes the holes, keeping the order and renumbering the slots.
  void Compact(int list);
  template <class Call>
  void RunHookList(int list, bool startFirst, Call call);
  void DestroyNow(GameObject& object);
  void FlushDestroys();
  void Reap();
  template <class Pred>
  void DestroyRoots(Pred pred);
  void DoLoadScene(int buildIndex);
  void RunHooks(HookStage stage);
  template <class T>
  static size_t ServiceId() {
    static const size_t id = nextServiceId_++;
    return id;
  }
  std::vector<void*>& Services() {
    if (services_.size() < nextServiceId_) services_.resize(nextServiceId_ + 8, nullptr);
    return services_;
  }

  Config config_;
  TimeState time_;
  Rng rng_;
  Input input_;
  RoutineScheduler routines_;
  TweenManager tweens_;
  double accumulator_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // Reap's scratch, kept between frames
  std::vector<Component*> components_;                  // creation order
  // Per hook: Update, FixedUpdate, LateUpdate (the slot order in Component).
  HookList hookLists_[kHookLists];
  bool hasRemoved_ = false;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  uint64_t nextSerial_ = 1;

  struct Hook {
    int id;
    HookStage stage;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int currentSceneId_ = 1;  // objects made now belong to this scene
  int pendingScene_ = -1;
  std::unique_ptr<AsyncOperation> asyncOp_;
  std::vector<std::pair<int, std::function<void(int)>>> sceneLoaded_;
  std::vector<std::pair<int, std::function<void(int)>>> sceneUnloading_;
  int nextSceneListener_ = 1;

  std::vector<void*> services_;
  static inline size_t nextServiceId_ = 0;
  Engine* previous_ = nullptr;
};

}  // namespace eng
