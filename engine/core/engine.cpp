#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/live_bytes.h"
#include "engine/core/log.h"

namespace eng {

namespace {
Engine* gEngine = nullptr;
}

Engine& Engine::Get() {
  assert(gEngine && "no engine exists");
  return *gEngine;
}
bool Engine::Exists() {
  return gEngine != nullptr;
}

namespace Time {
TimeState& State() {
  return Engine::Get().time();
}
double Now() {
  const TimeState& t = State();
  if (t.simulatedClock) return t.clockEpoch + t.unscaledTime;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace Time
namespace Random {
Rng& Generator() {
  return Engine::Get().random();
}
}  // namespace Random

Engine::Engine(Config config) : config_(config), rng_(config.seed) {
  time_.fixedDeltaTime = config.fixedDeltaTime;
  time_.simulatedClock = config.simulatedClock;
  objects_.reserve(4096);
  components_.reserve(8192);
  const uint8_t flags[kHookLists] = {Component::kUpdate, Component::kFixedUpdate, Component::kLateUpdate};
  for (int k = 0; k < kHookLists; ++k) {
    hookLists_[k].flag = flags[k];
    hookLists_[k].items.reserve(8192);
    hookLists_[k].live.reserve(8192);
    hookLists_[k].blockLive.reserve(8192 / HookList::kBlock);
  }
  pendingStart_.reserve(1024);
  pendingDestroy_.reserve(256);
  graveyard_.reserve(256);
  previous_ = gEngine;
  gEngine = this;
}

Engine::~Engine() {
  Engine* outer = gEngine;
  gEngine = this;  // hooks that run now must see this engine's services
  // Tear down like a scene unload: every root object, persistent ones too.
  DestroyRoots([](const GameObject&) { return true; });
  gEngine = outer == this ? previous_ : outer;
}

// --- objects ----------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  o.sceneId_ = currentSceneId_;
  if (parent) {
    o.constructing_ = parent->constructing_;
    o.transform_.SetParent(&parent->transform(), false);
  } else {
    o.SyncActivation();
  }
  return o;
}

GameObject& Engine::Instantiate(const Template& t, GameObject* parent, bool active) {
  GameObject& root = CreateObject(t.name, parent);
  // Build the whole tree with its hooks held back, so that every Awake sees
  // the complete copy (sibling components and children in place).
  root.activeSelf_ = false;
  root.SyncActivation();
  root.constructing_ = true;
  if (t.build) t.build(root);
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->constructing_ = false;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  if (active) root.SetActive(true);
  return root;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(&object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneId_ = 0;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->destroyPending_ && !o->removed_ && o->name() == name) return o.get();
  return nullptr;
}

void Engine::Register(Component& c) {
  c.serial_ = nextSerial_++;
  components_.push_back(&c);
  for (int k = 0; k < kHookLists; ++k) {
    HookList& list = hookLists_[k];
    const size_t slot = list.items.size();
    c.hookSlot_[k] = static_cast<uint32_t>(slot);
    list.items.push_back(&c);
    list.live.push_back(c.live_);
    if (slot % HookList::kBlock == 0) list.blockLive.push_back(0);
    list.blockLive[slot / HookList::kBlock] += c.live_;
  }
}

void Engine::SetLive(Component& c, bool live) {
  c.live_ = live;
  for (int k = 0; k < kHookLists; ++k) {
    const uint32_t slot = c.hookSlot_[k];
    if (slot == Component::kNoSlot) continue;
    HookList& list = hookLists_[k];
    if (list.live[slot] == live) continue;
    list.live[slot] = live;
    uint8_t& count = list.blockLive[slot / HookList::kBlock];
    count = live ? count + 1 : count - 1;
  }
}

void Engine::DropFromHookList(int index, Component& c) {
  HookList& list = hookLists_[index];
  const uint32_t slot = c.hookSlot_[index];
  if (slot == Component::kNoSlot) return;
  if (list.live[slot]) {
    list.live[slot] = 0;
    --list.blockLive[slot / HookList::kBlock];
  }
  list.items[slot] = nullptr;
  c.hookSlot_[index] = Component::kNoSlot;
  ++list.holes;
}

void Engine::DropFromHookLists(Component& c) {
  for (int k = 0; k < kHookLists; ++k) DropFromHookList(k, c);
}

void Engine::Compact(int index) {
  HookList& list = hookLists_[index];
  size_t kept = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    if (kept != i) {
      c->hookSlot_[index] = static_cast<uint32_t>(kept);
      list.items[kept] = c;
      list.live[kept] = list.live[i];
    }
    ++kept;
  }
  list.items.resize(kept);
  list.live.resize(kept);
  list.blockLive.assign((kept + HookList::kBlock - 1) / HookList::kBlock, 0);
  for (size_t i = 0; i < kept; ++i) list.blockLive[i / HookList::kBlock] += list.live[i];
  list.holes = 0;
}

namespace {
constexpr size_t kPrefetchAhead = 4;
}

template <class Call>
void Engine::RunHookList(int index, bool startFirst, Call call) {
  // The list holds, in creation order, the components that may still want
  // this hook: one whose default body ran (it does not override the hook)
  // drops out, so a crowd of enemies costs only the hooks it has.
  // Components made during the walk wait for the next frame. The live
  // bytes are read afresh at every entry, so a component switched on or
  // off by an earlier one in the walk is called (or not) this frame.
  HookList& list = hookLists_[index];
  const uint8_t flag = list.flag;
  const size_t n = list.items.size();
  for (size_t block = 0; block * HookList::kBlock < n; ++block) {
    // Most of a crowd scene's entries are pooled copies switched off: a
    // block of them is passed by its count, the rest eight bytes at a time.
    if (list.blockLive[block] == 0) continue;
    const size_t end = std::min(n, (block + 1) * HookList::kBlock);
    ForEachSetByte(list.live.data(), block * HookList::kBlock, end, [&](size_t i) {
      // A crowd's components lie all over the heap: the entry a few places
      // on, if live, is asked for while this one runs.
      if (i + kPrefetchAhead < n && list.live[i + kPrefetchAhead]) {
        const char* ahead = reinterpret_cast<const char*>(list.items[i + kPrefetchAhead]);
        Prefetch(ahead);
        // And the end of its first 128 bytes, where a component's own
        // fields begin to lie (an animator's state and time).
        Prefetch(ahead + 120);
      }
      Component* c = list.items[i];
      if (c->destroyed_ || !(c->hooks_ & flag)) {
        DropFromHookList(index, *c);
        return;
      }
      if (!c->started_) {
        if (!startFirst) return;
        c->started_ = true;
        c->Start();
        if (!c->live_) return;
      }
      call(*c);
      if (!(c->hooks_ & flag)) DropFromHookList(index, *c);
    });
  }
  // Closing the holes reads every component after the first: wait until
  // they are a quarter of the list.
  if (list.holes > 64 && list.holes * 4 > list.items.size()) Compact(index);
}

void Engine::DestroyNow(GameObject& object) {
  if (object.removed_) return;
  object.destroyPending_ = true;
  // Children first, so that a parent's OnDestroy still finds its children
  // gone the way a scene unload leaves them.
  while (!object.transform().children().empty()) DestroyNow(object.transform().children().back()->gameObject());
  if (object.activeInHierarchy_) {
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) object.Deactivate(*object.components_[i]);
  }
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    routines_.StopAll(&c);
    if (c.awoken_ && !c.destroyed_) {
      c.destroyed_ = true;
      c.OnDestroy();
    }
    c.destroyed_ = true;
    DropFromHookLists(c);
  }
  tweens_.KillOwnedBy(&object);
  tweens_.Kill(&object.transform());
  if (Transform* p = object.transform().parent()) {
    auto& sib = p->children_;
    sib.erase(std::find(sib.begin(), sib.end(), &object.transform()));
    object.transform_.parent_ = nullptr;
  }
  // Freed in Reap, once no list holds the object or its components.
  object.removed_ = true;
  hasRemoved_ = true;
}

void Engine::Reap() {
  if (!hasRemoved_) return;
  hasRemoved_ = false;
  std::erase_if(components_, [](Component* c) { return !c || c->destroyed_; });
  for (int k = 0; k < kHookLists; ++k)
    if (hookLists_[k].holes * 4 > hookLists_[k].items.size()) Compact(k);
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
  std::erase_if(pendingDestroy_, [](GameObject* g) { return g->removed_; });
  // Compacted by hand, keeping the order: std::stable_partition takes a
  // buffer from the heap, and play destroys objects now and then (a used
  // ground edge trigger). The dead are freed once no list holds them.
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->removed_) {
      graveyard_.push_back(std::move(objects_[i]));
    } else {
      if (kept != i) objects_[kept] = std::move(objects_[i]);
      ++kept;
    }
  }
  objects_.resize(kept);
  // Freed from a list of their own, so that a destructor that reaches the
  // engine finds the graveyard empty; its storage comes back for next time.
  std::vector<std::unique_ptr<GameObject>> dying;
  dying.swap(graveyard_);
  dying.clear();
  if (graveyard_.capacity() < dying.capacity()) graveyard_.swap(dying);
}

template <class Pred>
void Engine::DestroyRoots(Pred pred) {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->removed_ && !o->transform().parent() && pred(*o)) roots.push_back(o.get());
  for (GameObject* g : roots)
    if (!g->removed_) DestroyNow(*g);
  Reap();
}

void Engine::FlushDestroys() {
  for (size_t i = 0; i < pendingDestroy_.size(); ++i)
    if (!pendingDestroy_[i]->removed_) DestroyNow(*pendingDestroy_[i]);
  pendingDestroy_.clear();
  Reap();
}

// --- the frame ----------------------------------------------------------------

int Engine::AddHook(HookStage stage, std::function<void()> fn) {
  int id = nextHookId_++;
  hooks_.push_back({id, stage, std::move(fn)});
  return id;
}

void Engine::RemoveHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(HookStage stage) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].stage == stage && hooks_[i].fn) hooks_[i].fn();
}

void Engine::RunPendingStarts() {
  // Start calls may enable more components; those start in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c->started_ && c->live_) {
      c->started_ = true;
      c->Start();
    }
  }
  pendingStart_.clear();
}

void Engine::Frame(float realDeltaSeconds) {
  Engine* outer = gEngine;
  gEngine = this;
  TimeState& t = time_;
  float unscaled = std::clamp(realDeltaSeconds, 0.0f, t.maximumDeltaTime);
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.frameDeltaTime = t.deltaTime;
  t.time += t.deltaTime;
  t.unscaledTime += unscaled;
  ++t.frameCount;
  routines_.gameTime = t.time;
  routines_.realTime = t.unscaledTime;

  RunHooks(HookStage::Input);
  RunPendingStarts();

  // Physics in fixed steps of game time. Nothing steps at time scale 0.
  accumulator_ += t.deltaTime;
  const double step = t.fixedDeltaTime;
  while (accumulator_ + 1e-9 >= step) {
    accumulator_ -= step;
    t.fixedTime += step;
    t.inFixedStep = true;
    RunHookList(1, true, [](Component& c) { c.FixedUpdate(); });
    RunHooks(HookStage::FixedStep);
    t.inFixedStep = false;
  }

  RunHookList(0, true, [](Component& c) { c.Update(); });

  routines_.ResumeFrame(t.time, t.unscaledTime);
  tweens_.Advance(t.deltaTime, t.unscaledDeltaTime);

  RunHookList(2, false, [](Component& c) { c.LateUpdate(); });

  RunHooks(HookStage::Render);
  routines_.ResumeEndOfFrame(t.time, t.unscaledTime);

  FlushDestroys();
  if (asyncOp_ && !asyncOp_->isDone) {
    // Building a scene is instant here; the loading screen still sees the
    // progress rise over a few frames and hold at 0.9 until it allows it.
    asyncOp_->progress = std::min(0.9f, asyncOp_->progress + 0.3f);
    if (asyncOp_->progress >= 0.9f && asyncOp_->allowSceneActivation) pendingScene_ = asyncOp_->buildIndex;
  }
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    DoLoadScene(index);
    if (asyncOp_ && asyncOp_->buildIndex == index && !asyncOp_->isDone) {
      asyncOp_->progress = 1;
      asyncOp_->isDone = true;
    }
  }
  RunHooks(HookStage::EndOfFrame);
  input_.EndFrame();

  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
  gEngine = outer;
}

// --- scenes ---------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  for (auto& s : scenes_)
    if (s.buildIndex == buildIndex) {
      s.name = std::move(name);
      s.builder = std::move(builder);
      return;
    }
  scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

void Engine::LoadScene(int buildIndex) {
  pendingScene_ = buildIndex;
}

AsyncOperation& Engine::LoadSceneAsync(int buildIndex) {
  asyncOp_ = std::make_unique<AsyncOperation>();
  asyncOp_->buildIndex = buildIndex;
  return *asyncOp_;
}

const std::string& Engine::activeSceneName() const {
  static const std::string none;
  for (auto& s : scenes_)
    if (s.buildIndex == activeScene_) return s.name;
  return none;
}

int Engine::AddSceneLoaded(std::function<void(int)> fn) {
  int id = nextSceneListener_++;
  sceneLoaded_.emplace_back(id, std::move(fn));
  return id;
}

void Engine::RemoveSceneLoaded(int id) {
  std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

int Engine::AddSceneUnloading(std::function<void(int)> fn) {
  int id = nextSceneListener_++;
  sceneUnloading_.emplace_back(id, std::move(fn));
  return id;
}

void Engine::RemoveSceneUnloading(int id) {
  std::erase_if(sceneUnloading_, [id](const auto& p) { return p.first == id; });
}

void Engine::DoLoadScene(int buildIndex) {
  auto it =
      std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.buildIndex == buildIndex; });
  if (it == scenes_.end()) {
    Log::Error("LoadScene: no scene with build index ", buildIndex);
    return;
  }
  // Careful: a listener may add or remove listeners; walk by index.
  for (size_t i = 0; i < sceneUnloading_.size(); ++i) sceneUnloading_[i].second(activeScene_);
  // Unload: every root object that does not survive scene loads.
  DestroyRoots([](const GameObject& g) { return g.sceneId_ != 0; });
  ++currentSceneId_;
  activeScene_ = buildIndex;
  SceneBuilder builder = it->builder;  // the builder may register scenes
  builder(*this);
  for (size_t i = 0; i < sceneLoaded_.size(); ++i) sceneLoaded_[i].second(buildIndex);
}

}  // namespace eng
