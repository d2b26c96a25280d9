// Colliders, rigid bodies and the small value types.
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {
// Creation order of colliders across the process. Only the order matters
// (contacts and query results sort by it), so two identical setups made one
// after the other behave the same.
uint32_t gNextColliderSerial = 1;

// One NaN added to a running sum makes every later sum NaN, so the setters below test their input
// with this before storing it.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// --- value types ---------------------------------------------------------------

bool Bounds::Contains(Vec3 p) const {
  // Both ends are inclusive, so a point exactly on a face is contained.
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  // The boxes meet when their intervals overlap on all three axes. Touching counts: x ranges 0..1
  // and 1..2 pass, since 0 <= 2 and 1 <= 1.
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

// A result without a collider yields null here and in rigidbody(), so callers can query a miss
// without testing it first.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// --- Collider ------------------------------------------------------------------

Collider::Collider(ColliderShape shape) : shape_(shape), serial_(gNextColliderSerial++) {
  // Keys hold two serials in 63 bits; a process that made two billion
  // colliders has bigger problems, but say so rather than mis-sort.
  if (serial_ >= (1u << 31)) Log::Error("Collider: serial space exhausted; contact order is no longer defined");
}

Collider::~Collider() {
  // Normally gone already (destroying deactivates first); a collider freed
  // while still registered leaves without callbacks.
  if (world_) world_->Unregister(*this, false);
}

int Collider::layer() const { return gameObject().layer(); }

Rigidbody* Collider::attachedRigidbody() const {
  // While registered, the body comes from the world's own record. The slot leads to the dense
  // index, so the lookup goes through proxySlots each time instead of keeping a dense index here.
  if (world_) {
    const PhysicsWorld::Impl& m = *world_->impl_;
    return m.meta[m.proxySlots[proxySlot_].dense].rb;
  }
  // Outside a world there is no such record, so the object hierarchy is searched.
  return gameObject().GetComponentInParent<Rigidbody>();
}

// Rebuilt from the current fields and transform on each call, so edits show at once and the
// collider need not be registered.
Bounds Collider::bounds() const {
  phys::LocalShape s;
  s.center = center;
  // The casts rely on shape_ matching the derived class, which the constructor argument has to
  // guarantee.
  switch (shape_) {
    case ColliderShape::Sphere:
      s.type = phys::kSphere;
      s.radius = static_cast<const SphereCollider*>(this)->radius;
      break;
    case ColliderShape::Box:
      s.type = phys::kBox;
      s.size = static_cast<const BoxCollider*>(this)->size;
      break;
    case ColliderShape::Capsule: {
      const auto* cap = static_cast<const CapsuleCollider*>(this);
      s.type = phys::kCapsule;
      s.radius = cap->radius;
      s.height = cap->height;
      s.direction = cap->direction;
      break;
    }
  }
  const Transform& tf = transform();
  phys::Aabb b = phys::BoundsOf(phys::MakeWorldShape(s, tf.position(), tf.rotation(), tf.lossyScale()));
  // Converts corners to centre and half extents: x from 1 to 5 gives centre 3, extent 2.
  return {(b.min + b.max) * 0.5f, (b.max - b.min) * 0.5f};
}

void Collider::OnEnable() {
  // Guards against registering twice. If the engine has no physics service the collider simply
  // stays unregistered.
  if (world_) return;
  if (PhysicsWorld* w = gameObject().engine().Service<PhysicsWorld>()) w->Register(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this, true);
}

// --- Rigidbody -----------------------------------------------------------------

Rigidbody::~Rigidbody() {
  if (world_) world_->Unregister(*this);
  // Colliders can still refer to this body after it has left the world. The world is looked up
  // through the engine because world_ may already be null here.
  if (attachedColliders_ > 0)
    if (PhysicsWorld* w = gameObject().engine().Service<PhysicsWorld>()) w->ForgetBody(*this);
}

// Only accumulates; the transform is untouched. With mass 2 and force (10, 0, 0), Force adds 5 to
// the pending acceleration and Impulse adds 5 to the pending velocity change; the other two modes
// ignore mass.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Error("Rigidbody::AddForce: force on '", gameObject().name(), "' is not finite; ignored");
    return;
  }
  if (isKinematic) return;
  // The floor keeps the divisions below finite for a zero, negative or NaN mass.
  const float m = mass > 1e-6f ? mass : 1e-6f;
  switch (mode) {
    case ForceMode::Force:
      pendingAcceleration_ += force / m;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocityChange_ += force / m;
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
}

// Records a target and leaves the transform alone, unlike SetPosition. A second call before the
// target is used replaces the first.
void Rigidbody::MovePosition(Vec3 p) {
  if (!Finite(p)) {
    Log::Error("Rigidbody::MovePosition: target of '", gameObject().name(), "' is not finite; ignored");
    return;
  }
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat q) {
  // A quaternion shorter than about 1e-6 has no usable direction, so it is refused along with
  // non-finite ones. An accepted one is stored as given, without normalising.
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
      glm::dot(q, q) < 1e-12f) {
    Log::Error("Rigidbody::MoveRotation: rotation of '", gameObject().name(), "' is not a valid rotation; ignored");
    return;
  }
  moveRotation_ = q;
  hasMoveRotation_ = true;
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetPosition(Vec3 p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(Quat q) { transform().SetRotation(q); }

void Rigidbody::OnEnable() {
  if (world_) return;
  if (PhysicsWorld* w = gameObject().engine().Service<PhysicsWorld>()) w->Register(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Unregister(*this);
}

}  // namespace eng
