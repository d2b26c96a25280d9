#include "engine/core/object.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

// ---------------------------------------------------------------------------
// Transform
// ---------------------------------------------------------------------------

void Transform::MarkDirty() {
  // A dirty node's descendants are dirty too, so stopping here is safe.
  if (dirty_) return;
  dirty_ = true;
  MarkChildrenDirty();
}

void Transform::MarkChildrenDirty() {
  if (childrenDirty_) return;
  for (Transform* c : children_) c->MarkDirty();
  childrenDirty_ = true;
}

namespace {

// Bit for bit: a zero of the other sign is another number here. Compared
// as words rather than with memcmp, which the web's compiler leaves as a
// call into a byte loop (a four-byte memcpy becomes a plain load on both).
bool SameBits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace

// Most poses fail on the position's first component, so the comparison
// stops there.
bool Transform::WorldPoseIsIdentity() const {
  const Vec3& p = worldPosition_;
  const Quat& q = worldRotation_;
  const Vec3& s = worldScale_;
  return SameBits(p.x, 0) && SameBits(p.y, 0) && SameBits(p.z, 0) && SameBits(q.w, 1) && SameBits(q.x, 0) &&
         SameBits(q.y, 0) && SameBits(q.z, 0) && SameBits(s.x, 1) && SameBits(s.y, 1) && SameBits(s.z, 1);
}

void Transform::Refresh() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->childrenDirty_ = false;
    if (parent_->IdentityWorld()) {
      // What the general case below gives under the identity, bit for bit
      // but for the sign of a zero component of the turn (the turn by the
      // identity and the zero offset leave every other bit as it was).
      worldRotation_ = glm::normalize(localRotation_);
      worldScale_ = localScale_;
      worldPosition_ = Vec3{0, 0, 0} + localPosition_;
    } else {
      worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
      worldScale_ = parent_->worldScale_ * localScale_;
      worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
    }
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  identityWorld_ = WorldPoseIsIdentity();
  dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

// A root, or a child of a parent at the identity, that is up to date
// takes its new world pose at once, as Refresh would compute it: a crowd's
// bodies are moved and turned every step, then read, and the recomputing
// of the rest of the pose would only repeat what it holds.
void Transform::SetPosition(Vec3 p) {
  if (parent_ && !parent_->IdentityWorld()) {
    SetLocalPosition(parent_->InverseTransformPoint(p));
    return;
  }
  localPosition_ = p;
  if (dirty_) return;  // Refresh will (and the children are stale already)
  worldPosition_ = parent_ ? Vec3{0, 0, 0} + p : p;
  identityWorld_ = WorldPoseIsIdentity();
  MarkChildrenDirty();
}

void Transform::SetRotation(const Quat& q) {
  if (parent_ && !parent_->IdentityWorld()) {
    SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    return;
  }
  localRotation_ = glm::normalize(q);
  if (dirty_) return;
  worldRotation_ = parent_ ? glm::normalize(localRotation_) : localRotation_;
  identityWorld_ = WorldPoseIsIdentity();
  MarkChildrenDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 d = worldTarget - position();
  if (SqrMagnitude(d) > 1e-12f) SetRotation(LookRotation(d, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Refresh();
  return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Refresh();
  Vec3 v = glm::inverse(worldRotation_) * (world - worldPosition_);
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return {v.x / safe(worldScale_.x), v.y / safe(worldScale_.y), v.z / safe(worldScale_.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  if (parent_) {
    // Room for a small family at the first child: pooled copies re-parented
    // in play (a weapon's orbs) then join without growing the list.
    if (parent_->children_.capacity() == 0) parent_->children_.reserve(16);
    parent_->children_.push_back(this);
  }
  dirty_ = false;  // force MarkDirty to walk the subtree
  MarkDirty();
  if (worldPositionStays) {
    if (parent_) {
      Vec3 ps = parent_->lossyScale();
      auto safe = [](float v) { return v == 0 ? 1.0f : v; };
      localScale_ = {s.x / safe(ps.x), s.y / safe(ps.y), s.z / safe(ps.z)};
    } else {
      localScale_ = s;
    }
    SetRotation(r);
    SetPosition(p);
  }
  // A child takes on its parent's scene and activation.
  if (parent_) owner_.sceneId_ = parent_->owner_.sceneId_;
  owner_.SyncActivation();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  sib.push_back(this);
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->owner_.name() == childName) return c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Component
// ---------------------------------------------------------------------------

const std::string& Component::name() const {
  return object_->name();
}

void Component::StopListening(ContactHook hook) {
  if (!(contactHooks_ & hook)) return;
  contactHooks_ &= static_cast<uint8_t>(~hook);
  uint8_t any = 0;
  for (const auto& c : object_->components_) any |= c->contactHooks_;
  object_->contactHooks_ = any;
}

bool Component::isActiveAndEnabled() const {
  return live_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_->activeInHierarchy()) return;
  if (enabled)
    object_->Activate(*this);
  else if (live_) {
    object_->engine_.SetLive(*this, false);
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!object_->activeInHierarchy()) {
    // The engine the game was written for refuses this too: a routine of an
    // inactive object would never be stopped by its deactivation.
    Log::Warning("Coroutine couldn't be started because the game object '", object_->name(), "' is inactive!");
    return {};
  }
  return object_->engine().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  object_->engine().routines().Stop(handle);
}
void Component::StopAllCoroutines() {
  object_->engine().routines().StopAll(this);
}

namespace {
Routine InvokeRoutine(Component& c, float seconds, void (*fn)(Component&)) {
  WaitForSeconds wait;
  wait.seconds = seconds;
  co_await wait;
  fn(c);
}
}  // namespace

RoutineHandle Component::Invoke(float seconds, void (*fn)(Component&)) {
  return StartCoroutine(InvokeRoutine(*this, seconds, fn));
}

// ---------------------------------------------------------------------------
// GameObject
// ---------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name) : transform_(*this), engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  contactHooks_ |= c.contactHooks_;
  components_.push_back(std::move(component));
  engine_.Register(c);
  if (activeInHierarchy_ && !constructing_) Activate(c);
}

GameObject& GameObject::AddChild(std::string name) {
  GameObject& child = engine_.CreateObject(std::move(name), this);
  return child;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  SyncActivation();
}

void GameObject::Activate(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.enabled_ && !c.live_ && activeInHierarchy_) {
    engine_.SetLive(c, true);
    c.OnEnable();
    if (!c.started_) engine_.pendingStart_.push_back(&c);
  }
}

void GameObject::Deactivate(Component& c) {
  if (c.live_) {
    engine_.SetLive(c, false);
    c.OnDisable();
  }
  engine_.routines().StopAll(&c);
}

void GameObject::SyncActivation() {
  if (constructing_) return;
  const Transform* p = transform_.parent();
  bool parentActive = !p || p->gameObject().activeInHierarchy_;
  bool target = activeSelf_ && parentActive && !destroyPending_;
  if (target == activeInHierarchy_) return;  // children already agree
  activeInHierarchy_ = target;
  // Hooks may add components or flip this object again: index, re-check.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (activeInHierarchy_ != target) break;
    if (target)
      Activate(*components_[i]);
    else
      Deactivate(*components_[i]);
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->owner_.SyncActivation();
}

}  // namespace eng
