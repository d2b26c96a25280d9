// The ground-plane collision world: colliders, rigid bodies, trigger and
// collision callbacks, sphere overlap queries and ray casts.
//
// Sections of this header:
//   1. small value types (layer masks, force modes, hits, bounds)
//   2. Collider and its three shapes
//   3. Rigidbody
//   4. PhysicsWorld (one per Engine) and its settings
//   5. the Physics helpers that forward to the current world
//
// How it is used:
//
//   Engine engine;
//   PhysicsWorld world(engine);              // steps in every fixed step
//   GameObject& e = engine.CreateObject("MCEnemy");
//   e.SetLayer(8);
//   e.AddComponent<SphereCollider>().radius = 0.5f;
//   Rigidbody& rb = e.AddComponent<Rigidbody>();
//   rb.MovePosition(target);                 // applied at the next step
//   std::vector<Collider*> hits;
//   Physics::OverlapSphere(hero, 5, 1 << 8, hits);   // ascending serial
//
// One physics step (PhysicsWorld::Step, run from the engine's fixed-step
// hook after every FixedUpdate):
//   1. colliders and bodies read their transforms (game code may have moved
//      anything, statics included: ground tiles are repositioned)
//   2. pending MovePosition/MoveRotation are applied, dynamic bodies take
//      their forces, gravity and drag and move by their velocity (a dynamic
//      body's move, both parts together, yields to the bodies it touched in
//      the last step, see MovePosition)
//   3. the XZ grid is rebuilt; overlapping pairs are found once each
//   4. solid pairs are pushed apart (a few position passes), approaching
//      velocity along the normal is removed
//   5. moved bodies are written back to their transforms
//   6. trigger and collision callbacks are delivered: enter on the first
//      step of an overlap, stay on every later step, exit on the step it
//      ends, in ascending (lower serial, higher serial) order of the pair
//
// Contact rules, as the game expects them:
//   - a pair takes part only if both colliders are active and enabled and
//     the layer-collision matrix lets their layers meet; two colliders on
//     the same rigid body never meet;
//   - trigger pairs: at least one side is a trigger and at least one side
//     has an attached rigid body (a kinematic one counts);
//   - solid pairs: neither is a trigger and at least one side is a dynamic
//     (non-kinematic) body; kinematic and static sides do not move;
//   - callbacks go to every component of the collider's object, and also to
//     every component of the rigid body's object when the collider sits on
//     a child of it; disabled components receive them too (as in the engine
//     the game was written for), inactive objects do not; the argument is
//     the other collider;
//   - a collider that is disabled or whose object is deactivated (or
//     destroyed) ends its contacts at once: the exit is delivered right then
//     to the other side, and to its own side if that object is still active.
//
// Callbacks may activate, deactivate, destroy or create objects and
// colliders: contacts are collected first and delivered afterwards, and
// every delivery re-checks that both colliders are still the ones that met.
//
// Limits: sphere, box and capsule pairs are exact except capsule against
// box (the segment point nearest the box, found by a few alternating
// closest-point steps) and box against box (the separating axis of least
// overlap gives the push). Bodies do not turn from contacts; they turn by
// angularVelocity and MoveRotation only. A collider re-parented under
// another body keeps its first body until it or a body is enabled again.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;

// ---------------------------------------------------------------------------
// 1. Value types
// ---------------------------------------------------------------------------

inline constexpr int kLayerCount = 32;
// A layer mask with every layer set (the default of every query).
inline constexpr int kAllLayers = ~0;
// The mask bit of one layer (0..31).
constexpr int LayerBit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer & 31)); }

enum class ForceMode : uint8_t {
  Force,           // continuous, mass-dependent: dv = F / mass * dt
  Acceleration,    // continuous, ignores mass:   dv = F * dt
  Impulse,         // instant, mass-dependent:    dv = F / mass
  VelocityChange,  // instant, ignores mass:      dv = F
};

// Per-axis locks of a rigid body; combine with |.
enum class RigidbodyConstraints : uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) == static_cast<uint8_t>(flag);
}

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : uint8_t {
  UseGlobal,  // the world's settings().queriesHitTriggers (true by default)
  Ignore,
  Collide,
};

// Surface values of a collider. Friction limits the sliding velocity a
// contact keeps (average of the two sides); bounciness is kept for the
// game's bookkeeping but contacts do not bounce.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0;
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(Vec3 p) const;
  bool Intersects(const Bounds& o) const;
};

class Collider;

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform() const;  // the hit collider's transform (null when nothing was hit)
  Rigidbody* rigidbody() const;  // the hit collider's attached body, or null
};

// ---------------------------------------------------------------------------
// 2. Colliders
// ---------------------------------------------------------------------------

enum class ColliderShape : uint8_t { Sphere, Box, Capsule };

// Base of the three shapes. Takes part in the world while it is active and
// enabled (registered in OnEnable, removed in OnDisable; subclasses that
// override those hooks must call these). Its layer is its object's layer.
// Public fields may be changed at any time; the world reads them each step.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // offset in the object's local space
  PhysicMaterial material;

  ColliderShape shape() const { return shape_; }
  int layer() const;
  // The Rigidbody on this object or its nearest ancestor, or null.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds from the current transform (not the last step).
  Bounds bounds() const;
  // Creation order of colliders; the world orders contacts and query
  // results by it, so runs repeat whatever the memory layout.
  uint32_t serial() const { return serial_; }
  // True while the collider takes part in a world.
  bool registered() const { return world_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ColliderShape shape);

 private:
  friend class PhysicsWorld;
  // Each shape fills in its own local description; the world reads it
  // through the shape tag, never through a virtual call in its loops.
  virtual void AbstractShape() const = 0;

  ColliderShape shape_;
  uint32_t serial_;
  PhysicsWorld* world_ = nullptr;
  uint32_t proxySlot_ = 0;
  uint32_t proxyGeneration_ = 0;
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius = 0.5f;  // scaled by the largest component of lossyScale

 private:
  void AbstractShape() const override {}
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  Vec3 size{1, 1, 1};  // scaled per axis by lossyScale; turns with the object

 private:
  void AbstractShape() const override {}
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius = 0.5f;  // scaled by the larger of the two cross-axis scales
  float height = 2;     // end to end, caps included; scaled along `direction`
  int direction = 1;    // axis of the capsule: 0 = x, 1 = y, 2 = z

 private:
  void AbstractShape() const override {}
};

// ---------------------------------------------------------------------------
// 3. Rigidbody
// ---------------------------------------------------------------------------

// A body that the world moves. Dynamic bodies (isKinematic false) integrate
// their velocity each step and are pushed by solid contacts; kinematic
// bodies move only by MovePosition or their transform. Either kind makes
// its colliders (on its object and on children without a body of their
// own) able to meet triggers.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // Units per second; ignored while kinematic. The step's displacement by
  // velocity yields to touched bodies the way a MovePosition does (see
  // there), so a crowd driven by velocity packs instead of sinking into
  // itself; the contacts then take the approaching part of the velocity.
  Vec3 velocity{0, 0, 0};
  Vec3 angularVelocity{0, 0, 0};  // radians per second about world axes
  float mass = 1;                 // must be > 0 (smaller values count as 1e-6)
  float drag = 0;                 // per second: v *= clamp(1 - drag * dt, 0, 1)
  float angularDrag = 0.05f;
  bool useGravity = false;
  bool isKinematic = false;
  bool freezeRotation = false;    // same as constraints |= FreezeRotation
  // A frozen axis is never moved by the world: not by velocity, gravity,
  // solid pushes or a move's yielding. A MovePosition still arrives along
  // it as asked.
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  // Queued and applied at the next step, scaled by the mode (see ForceMode).
  // Kinematic bodies ignore forces.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // Moves the body to `position` (world) at the next step. A kinematic body
  // arrives exactly. A dynamic one arrives exactly unless it touched other
  // bodies in the last step: then the move gives up its approach toward each
  // of them (beyond any gap, and beyond how far that one moved away), fully
  // toward static, kinematic and as-heavy bodies, in part toward lighter
  // ones, which it shoves aside. So a chasing crowd packs against the hero
  // instead of driving itself ever deeper into its middle; give a boss that
  // should plough through enemies a mass several times theirs.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  // The body's world pose (its transform's).
  Vec3 position() const;
  Quat rotation() const;
  // Teleports now (the transform moves at once).
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  uint32_t bodySlot_ = 0;
  uint32_t bodyGeneration_ = 0;
  Vec3 pendingAcceleration_{0, 0, 0};  // Force/mass + Acceleration, times dt at the step
  Vec3 pendingVelocityChange_{0, 0, 0};
  Vec3 movePosition_{0, 0, 0};
  Quat moveRotation_{1, 0, 0, 0};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  uint32_t attachedColliders_ = 0;  // registered colliders that point at this body
};

// ---------------------------------------------------------------------------
// 4. The world
// ---------------------------------------------------------------------------

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  // Edge of a broadphase grid cell on the XZ plane, in units. Colliders no
  // wider than a cell are filed under one cell; wider ones (tiles) are
  // listed apart. Best a little over the width of the common body (1.25 for
  // enemies of radius 0.5), which cuts the box tests of a packed crowd by
  // about a quarter.
  float cellSize = 2;
  // Position passes over the solid contacts per step (the first one also
  // removes approaching velocity). Yielding moves keep crowds shallow, so
  // two are enough; more make deep overlaps resolve faster.
  int solverIterations = 2;
  // Solid pairs closer than this count as touching for collision callbacks.
  float contactOffset = 0.01f;
  // Largest correction one contact applies in one step, in units per second.
  float maxDepenetrationVelocity = 10;
  bool queriesHitTriggers = true;
  // Whether solid pairs produce OnCollisionEnter/Stay/Exit. A crowd scene
  // whose components listen only to triggers (the game's do) saves the
  // bookkeeping and the stay callbacks of every body-to-body contact (up to
  // 40% of a packed crowd's step) by turning this off.
  bool collisionEvents = true;
};

// Counts of the last step, for benchmarks and tests.
struct PhysicsStats {
  int colliders = 0;
  int bodies = 0;
  int gridEntries = 0;
  int boxTests = 0;        // bounding-box tests of the broadphase
  int candidatePairs = 0;  // pairs whose boxes overlap and whose rules allow a contact
  int solidContacts = 0;   // solid pairs touching in the first solver pass
  int trackedPairs = 0;    // trigger (and collision) pairs overlapping after the step
  int callbacks = 0;       // enter/stay/exit pairs delivered
  uint64_t steps = 0;
};

// One per Engine. Registers itself as the engine's PhysicsWorld service and
// steps in the engine's fixed-step hook; colliders and bodies that were
// already active join it on construction. Destroying it detaches every
// collider silently (no callbacks).
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the current engine, or null.
  static PhysicsWorld* Get();

  Engine& engine() const { return engine_; }
  PhysicsSettings& settings() { return settings_; }
  const PhysicsSettings& settings() const { return settings_; }
  const PhysicsStats& stats() const { return stats_; }

  // Advances the world by dt seconds (the engine calls it with
  // fixedDeltaTime). Calls from inside a physics callback are refused.
  void Step(float dt);

  // Layer-collision matrix (symmetric; every pair collides by default).
  // Governs solid contacts and triggers alike. Layers outside 0..31 are
  // reported and ignored.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  // The mask of layers that `layer` meets.
  int LayerCollisionMask(int layer) const;

  // Colliders whose shape overlaps the sphere (touching counts), filtered by
  // layer mask and triggers; `out` is cleared, then filled in ascending
  // collider serial. Returns the count. Uses the poses of the last step
  // (and of colliders enabled since, at their enabling).
  int OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // True when OverlapSphere would find at least one collider.
  bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // Nearest collider hit by the ray within maxDistance (direction need not be
  // unit length; a zero direction hits nothing). Every shape in any
  // direction, boxes turned any way; a collider that contains the origin is
  // not hit. Ties go to the lower serial. Poses as for OverlapSphere.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Number of registered colliders and bodies (for tests).
  int ColliderCount() const;
  int BodyCount() const;

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  void Register(Collider& c);
  void Unregister(Collider& c, bool deliverExits);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void ForgetBody(Rigidbody& rb);
  // The step's stages (world.cpp) and the ends of contacts.
  void BuildGrid();
  void BuildWideGrid();
  void FindPairs();
  void FindWidePairs();
  void Solve(float dt);
  void WriteBack();
  void RememberTouches();
  void PrepareYields();
  void CollectTracked();
  void MergeTracked();
  void DeliverTracked();
  void Deliver(size_t record, int side, uint8_t event, bool guarded);
  void EndContacts(uint32_t slot, uint32_t generation, bool deliverExits);

  Engine& engine_;
  PhysicsSettings settings_;
  PhysicsStats stats_;
  int hookId_ = 0;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------
// 5. Static helpers over the current engine's world
// ---------------------------------------------------------------------------

// With no world, queries find nothing (one warning in the log) and setters
// do nothing.
namespace Physics {
PhysicsWorld* World();
Vec3 gravity();
void SetGravity(Vec3 g);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

int OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
}  // namespace Physics

}  // namespace eng
