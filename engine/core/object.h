// Scene objects, transforms and components.
//
// Lifecycle of a component (the one place it is written down):
//   Awake       once, when its object is first active in the hierarchy
//               (immediately on AddComponent if the object already is);
//   OnEnable    each time it becomes active-and-enabled (after Awake);
//   Start       once, before its first Update (or FixedUpdate);
//   Update / FixedUpdate / LateUpdate while active and enabled;
//   OnDisable   each time it stops being active-and-enabled; its timed
//               routines stop when its object is deactivated;
//   OnDestroy   when its object is destroyed (end of frame), if it awoke.
// Activating or deactivating objects from inside any hook is safe: the
// hierarchy is re-read as the walk goes, never from a stale snapshot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/live_bytes.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {

class Engine;
class GameObject;
class Component;
class Collider;

// Position, rotation and scale relative to the parent, with world values
// cached and recomputed only when the object or an ancestor moved.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);

  // Read often (every enemy every step): the clean case stays inline.
  Vec3 position() const {
    if (dirty_) Refresh();
    return worldPosition_;
  }
  Quat rotation() const {
    if (dirty_) Refresh();
    return worldRotation_;
  }
  Vec3 lossyScale() const {
    if (dirty_) Refresh();
    return worldScale_;
  }
  // Asks for the cache lines of the whole pose ahead of a move (a hint: a
  // loop over a crowd calls it a few enemies early).
  void PrefetchPose() const {
    Prefetch(&worldPosition_);
    Prefetch(&localRotation_);
  }
  void SetPosition(Vec3 p);
  // By reference: a turn passed by value arrives in two halves that the
  // body would store and read back whole, a stall on every call.
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Euler(e)); }

  Vec3 forward() const { return rotation() * Vectors::forward; }
  Vec3 right() const { return rotation() * Vectors::right; }
  Vec3 up() const { return rotation() * Vectors::up; }
  void SetForward(Vec3 f) { SetRotation(LookRotation(f)); }

  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates by Euler angles (degrees) about the object's own axes.
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Euler(eulerDegrees)); }
  // Rotates by Euler angles about the world axes.
  void RotateWorld(Vec3 eulerDegrees) { SetRotation(Euler(eulerDegrees) * rotation()); }
  void LookAt(Vec3 worldTarget, Vec3 up = Vectors::up);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_[static_cast<size_t>(index)]; }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  Transform* Find(std::string_view childName) const;

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void MarkChildrenDirty();
  void Refresh() const;
  // Whether the world pose is exactly the identity, bit for bit (a zero of
  // either sign is not the identity's), read in place.
  bool WorldPoseIsIdentity() const;
  // Whether the world pose is exactly the identity (no offset, turn or
  // scale: a pool's holder): a child's local pose is then its world pose,
  // which spares the change of frame every move of a pooled enemy pays.
  bool IdentityWorld() const {
    if (dirty_) Refresh();
    return identityWorld_;
  }

  // In the order of the reads of every step: what position(), rotation()
  // and a move of a pooled copy read (the flags, the world pose, the
  // parent) lies within the first 64 bytes, the local pose after it.
  GameObject& owner_;
  Transform* parent_ = nullptr;
  mutable bool dirty_ = false;
  // Every child is known to be dirty already (set when they are marked,
  // cleared when one of them refreshes; a child joins dirty): moving again
  // need not visit them, so a crowd whose bodies nobody reads (headless)
  // moves without touching them.
  mutable bool childrenDirty_ = false;
  mutable bool identityWorld_ = true;
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  std::vector<Transform*> children_;
};

// Base of every game and engine component. Hooks are public so that the
// engine's modules (physics, UI) can deliver them; game code overrides them.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }

  // Starts a timed routine owned by this component; it runs at once until
  // its first wait. Stopped when the object is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Calls `fn` after `seconds` of game time (a delayed call of a named
  // operation), as a routine of this component.
  RoutineHandle Invoke(float seconds, void (*fn)(Component&));
  template <class T, void (T::*Method)()>
  RoutineHandle Invoke(float seconds) {
    return Invoke(seconds, [](Component& c) { (static_cast<T&>(c).*Method)(); });
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The default bodies clear a flag so the engine stops calling hooks that
  // a component does not override.
  virtual void Update() { hooks_ &= ~kUpdate; }
  virtual void FixedUpdate() { hooks_ &= ~kFixedUpdate; }
  virtual void LateUpdate() { hooks_ &= ~kLateUpdate; }
  // Contact hooks. Their default bodies record that the component does
  // not listen (see ListensTo), so a sender may pass it over from then on.
  virtual void OnTriggerEnter(Collider&) { StopListening(kTriggerEnter); }
  virtual void OnTriggerStay(Collider&) { StopListening(kTriggerStay); }
  virtual void OnTriggerExit(Collider&) { StopListening(kTriggerExit); }
  virtual void OnCollisionEnter(Collider&) { StopListening(kCollisionEnter); }
  virtual void OnCollisionStay(Collider&) { StopListening(kCollisionStay); }
  virtual void OnCollisionExit(Collider&) { StopListening(kCollisionExit); }
  virtual void OnDestroy() {}

  // The contact hooks as bits, for ListensTo and GameObject::MayListen.
  enum ContactHook : uint8_t {
    kTriggerEnter = 1,
    kTriggerStay = 2,
    kTriggerExit = 4,
    kCollisionEnter = 8,
    kCollisionStay = 16,
    kCollisionExit = 32,
  };
  // False once the hook's default body ran: the component does not override
  // it, and calling it again does nothing. True until then (a component
  // that overrides a hook always listens to it).
  bool ListensTo(ContactHook hook) const { return contactHooks_ & hook; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  static constexpr uint8_t kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4;
  static constexpr uint32_t kNoSlot = UINT32_MAX;

  GameObject* object_ = nullptr;
  uint64_t serial_ = 0;  // creation order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // currently active-and-enabled (OnEnable delivered)
  bool destroyed_ = false;
  uint8_t hooks_ = kUpdate | kFixedUpdate | kLateUpdate;
  uint8_t contactHooks_ =
      kTriggerEnter | kTriggerStay | kTriggerExit | kCollisionEnter | kCollisionStay | kCollisionExit;
  void StopListening(ContactHook hook);
  uint32_t routineCount_ = 0;
  // Index in each of the engine's hook lists (kNoSlot once dropped from it).
  uint32_t hookSlot_[3] = {kNoSlot, kNoSlot, kNoSlot};
};

// `c` as a T, or null: what dynamic_cast<T*> answers. A final T has no
// subclasses, so the exact type says it in one compare, where dynamic_cast
// walks the class tree (a miss, the common case of a component lookup, the
// whole of it; on the web every step is a call).
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The engine tag that contact rules compare ("Enemy", "PlayerBubble").
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the activation hooks of the subtree now (not deferred).
  void SetActive(bool active);
  bool destroyed() const { return destroyPending_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (T* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether any component of the object may still listen to the contact
  // hook (Component::ListensTo): a sender can pass over an object none of
  // whose components does, without reading them.
  bool MayListen(Component::ContactHook hook) const { return contactHooks_ & hook; }

  // Makes a child object (inactive parents make it inactive in hierarchy).
  GameObject& AddChild(std::string name);

  // Scene membership: 0 = persistent across scene loads (see Engine).
  int sceneId() const { return sceneId_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  // Brings the subtree's hook state in line with activeSelf and the parent.
  void SyncActivation();
  void Activate(Component& c);
  void Deactivate(Component& c);

  // What the steps read of thousands of objects first (the activation, the
  // layer, then the transform's hot half), so that the object's first
  // cache line or two hold it; a prefetch of the object fetches the flags.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;
  bool destroyPending_ = false;
  bool removed_ = false;      // hooks done, waiting to be freed
  uint8_t contactHooks_ = 0;  // the union of the components' contactHooks_
  int layer_ = 0;
  int sceneId_ = 0;
  Transform transform_;
  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
};

inline Transform& Component::transform() const {
  return object_->transform();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
