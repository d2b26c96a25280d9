// The world: registration of colliders and bodies, the step, and the
// delivery of contact callbacks.
//
// Sections:
//   1. helpers
//   2. construction and the layer matrix
//   3. registration (colliders, bodies)
//   4. the step: compact, integrate, sync, grid, pairs, solve, write back
//   5. tracked pairs: merge, index, delivery, early ends
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/live_bytes.h"
#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace eng {

using phys::Aabb;
using phys::WorldShape;
using Impl = PhysicsWorld::Impl;

// ---------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------

namespace {

// Grid bounds are grown by this much, so that the small pushes of the solve
// keep a proxy inside the cells it was filed under.
constexpr float kFatMargin = 0.1f;

constexpr uint8_t kBodyKinematic = 1, kBodyRotated = 2, kBodyMoved = 4;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A body's component and its object's transform lie anywhere on the heap,
// and the loops over bodies and colliders read little of each: they ask
// for the ones a few places ahead (the component first, then, once that
// has come, the transform it leads to).
constexpr size_t kAhead = 8;
void PrefetchLines(const void* p, int lines) {
  for (int l = 0; l < lines; ++l) Prefetch(static_cast<const char*>(p) + 64 * l);
}
template <class ComponentAt>
void PrefetchAhead(size_t i, size_t n, ComponentAt at) {
  if (i + 2 * kAhead < n) PrefetchLines(at(i + 2 * kAhead), 2);
  if (i + kAhead < n) PrefetchLines(&at(i + kAhead)->gameObject().transform(), 3);
}

// A move as its yielding bent it, on the body's free axes; on a frozen one,
// what the move asked (the world never moves a body along a frozen axis).
Vec3 OnFreeAxes(Vec3 lock, Vec3 bent, Vec3 asked) {
  return {lock.x != 0 ? bent.x : asked.x, lock.y != 0 ? bent.y : asked.y, lock.z != 0 ? bent.z : asked.z};
}

// The part of the excess approach a body of inverse mass `own` gives up
// toward a side of inverse mass `other`: all of it toward a static or
// heavier side, exactly 1 between equal masses (a crowd of one kind, no
// division), less toward a lighter one.
float YieldShare(float own, float other) {
  return other <= 0 || other == own ? 1.0f : std::min(1.0f, 2 * own / (own + other));
}

phys::LocalShape LocalOf(const Collider& c) {
  phys::LocalShape s;
  s.center = c.center;
  switch (c.shape()) {
    case ColliderShape::Sphere:
      s.type = phys::kSphere;
      s.radius = static_cast<const SphereCollider&>(c).radius;
      break;
    case ColliderShape::Box:
      s.type = phys::kBox;
      s.size = static_cast<const BoxCollider&>(c).size;
      break;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      s.type = phys::kCapsule;
      s.radius = cap.radius;
      s.height = cap.height;
      s.direction = cap.direction;
      break;
    }
  }
  return s;
}

// Two shapes whose centres coincide need some direction to part along; one
// of sixteen turns around the vertical, picked by the pair's proxy slots,
// keeps a pile spawned on one point from leaving along a single axis. Slots,
// not serials: serials count every collider the process made, slots belong
// to this world, so the same scene made twice parts the same way.
Vec3 FallbackNormal(uint32_t slotA, uint32_t slotB) {
  static constexpr float kC[16] = {1.0f,        0.9238795f,  0.7071068f,  0.3826834f, 0.0f,       -0.3826834f,
                                   -0.7071068f, -0.9238795f, -1.0f,       -0.9238795f, -0.7071068f, -0.3826834f,
                                   0.0f,        0.3826834f,  0.7071068f,  0.9238795f};
  const uint32_t h = (slotA * 0x9E3779B1u + slotB * 0x85EBCA77u) >> 28;
  return {kC[h], 0, kC[(h + 4) & 15]};
}

uint32_t NextGeneration(uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

using Hook = void (Component::*)(Collider&);
constexpr Hook kHooks[2][3] = {
    {&Component::OnCollisionEnter, &Component::OnCollisionStay, &Component::OnCollisionExit},
    {&Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit},
};
constexpr Component::ContactHook kHookBits[2][3] = {
    {Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit},
    {Component::kTriggerEnter, Component::kTriggerStay, Component::kTriggerExit},
};

WorldShape ShapeAt(const Impl& m, uint32_t i, Vec3 c) {
  WorldShape w;
  w.c = c;
  w.r = m.radius[i];
  w.h = m.half[i];
  w.type = m.type[i];
  w.seg = m.seg[i];
  w.axes = m.axes[i];
  return w;
}

// Solid pairs this far apart cannot meet in a step (see Solve).
float KeepWithin(const PhysicsSettings& s) { return std::max(s.contactOffset, 0.05f); }
constexpr float kFarMargin = 0.1f;

Impl::Ball BallOf(const Impl& m, uint32_t i) {
  const Vec3 c = m.center[i];
  return {c.x, c.y, c.z, m.type[i] == phys::kSphere ? m.radius[i] : 1e30f};
}

}  // namespace

// ---------------------------------------------------------------------------
// 2. Construction and the layer matrix
// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(settings), impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.grid.SetCellSize(settings_.cellSize);
  // Room for a full crowd scene, so that a run never grows these.
  constexpr size_t kProxies = 8192, kPairs = 32768;
  m.ForEachProxyArray([](auto& v) { v.reserve(kProxies); });
  m.proxySlots.reserve(kProxies);
  m.freeProxySlots.reserve(kProxies);
  m.bodyMeta.reserve(kProxies);
  m.bodySlots.reserve(kProxies);
  m.freeBodySlots.reserve(kProxies);
  m.big.reserve(1024);
  m.huge.reserve(256);
  m.wideGrid.Reserve(1024);
  m.wideItems.reserve(1024);
  m.wideLayers.reserve(1024);
  m.wideStatic.reserve(1024);
  m.widePairs.reserve(4096);
  m.widePairsScratch.reserve(4096);
  m.escaped.reserve(1024);
  m.solid.reserve(kPairs);
  m.entryBody.reserve(kProxies);
  m.entryFlags.reserve(kProxies);
  m.entryBall.reserve(kProxies);
  m.trigger.reserve(4096);
  m.touching.reserve(kPairs);
  m.touchList.reserve(kPairs);
  m.current.reserve(kPairs);
  m.pairs.reserve(kPairs);
  m.merged.reserve(kPairs);
  m.sortA.reserve(kPairs);
  m.sortB.reserve(kPairs);
  m.pairIndex.reserve(2 * kPairs);
  m.scratchColliders.reserve(64);
  m.queryHits.reserve(kProxies);
  m.queryScratch.reserve(kProxies);
  // The per-step scratch too: the grid, the body arrays (one more entry
  // for the anchor), the solver's and the touch record's.
  m.grid.Reserve(kProxies);
  for (auto* v : {&m.pos0, &m.pos, &m.posPre, &m.vel, &m.lock, &m.want, &m.firstMove}) v->reserve(kProxies + 1);
  m.bent.reserve(kProxies + 1);
  m.moved.reserve(kProxies + 1);
  for (auto* v : {&m.rot0, &m.rot}) v->reserve(kProxies + 1);
  m.invMass.reserve(kProxies + 1);
  m.bodyState.reserve(kProxies + 1);
  m.solverBodies.reserve(kProxies + 1);
  for (auto* v : {&m.keptStart, &m.keptCursor, &m.leanFirst, &m.leanCount, &m.pairStart, &m.pairCursor})
    v->reserve(kProxies + 2);
  m.keptInvMass.reserve(kProxies + 1);
  m.leanOwnInvMass.reserve(kProxies + 1);
  m.bodyRemap.reserve(kProxies + 1);
  m.staticSides.reserve(4096);
  m.solverContacts.reserve(kPairs);
  m.active.reserve(kPairs);
  m.normal.reserve(kPairs);
  m.gap.reserve(kPairs);
  // Two sides per touch.
  m.lean.reserve(2 * kPairs);

  engine_.SetService<PhysicsWorld>(this);
  hookId_ = engine_.AddHook(HookStage::FixedStep, [this] { Step(engine_.time().fixedDeltaTime); });
  // Whatever is already active joins now: bodies first, so that colliders
  // find them.
  engine_.ForEachComponent<Rigidbody>([this](Rigidbody& rb) {
    if (rb.isActiveAndEnabled()) Register(rb);
  });
  engine_.ForEachComponent<Collider>([this](Collider& c) {
    if (c.isActiveAndEnabled()) Register(c);
  });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveHook(hookId_);
  if (engine_.Service<PhysicsWorld>() == this) engine_.SetService<PhysicsWorld>(nullptr);
  Impl& m = *impl_;
  for (size_t i = 0; i < m.meta.size(); ++i) {
    if (m.flags[i] & Impl::kDead) continue;
    if (Rigidbody* rb = m.meta[i].rb) rb->attachedColliders_ = 0;
    m.meta[i].collider->world_ = nullptr;
  }
  for (auto& b : m.bodyMeta)
    if (!b.dead) b.rb->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Get() { return Engine::Exists() ? Engine::Get().Service<PhysicsWorld>() : nullptr; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("PhysicsWorld::SetLayerCollision: layer ", a < 0 || a >= kLayerCount ? a : b,
               " is outside 0..31; the matrix is unchanged");
    return;
  }
  Impl& m = *impl_;
  if (collide) {
    m.matrix[a] |= 1u << b;
    m.matrix[b] |= 1u << a;
  } else {
    m.matrix[a] &= ~(1u << b);
    m.matrix[b] &= ~(1u << a);
  }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->matrix[a] >> b) & 1u;
}

int PhysicsWorld::LayerCollisionMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return static_cast<int>(impl_->matrix[layer]);
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl_->meta.size() - impl_->deadProxies); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodyMeta.size() - impl_->deadBodies); }

// ---------------------------------------------------------------------------
// 3. Registration
// ---------------------------------------------------------------------------

namespace {

// Reads one proxy's collider and transform into its arrays. `bodyIndex` is
// the scratch body it moves with during a step, or the anchor (and outside
// a step, where only the world pose matters).
void SyncProxy(Impl& m, uint32_t i, int32_t bodyIndex, bool inStep) {
  const Collider& c = *m.meta[i].collider;
  const GameObject& g = c.gameObject();
  const Transform& tf = g.transform();
  const int layer = g.layer() & (kLayerCount - 1);
  if (c.shape() == ColliderShape::Sphere && !(inStep && (m.bodyState[bodyIndex] & kBodyRotated))) {
    // The crowd's case, kept short: a sphere needs only its own arrays
    // written, and one on its object's position no rotation either. Its
    // bounds are made as the general way below makes them, to the bit.
    const Vec3 lossy = tf.lossyScale();
    const Vec3 scale = glm::abs(lossy);
    const float r = std::abs(static_cast<const SphereCollider&>(c).radius) * std::max({scale.x, scale.y, scale.z});
    Vec3 center = c.center == Vec3(0) ? tf.position() : tf.position() + tf.rotation() * (lossy * c.center);
    uint8_t f = c.isTrigger ? Impl::kTrigger : 0;
    if (inStep && bodyIndex != static_cast<int32_t>(m.anchor)) {
      const Vec3 off = center - m.pos0[bodyIndex];
      center = m.posPre[bodyIndex] + off;
      m.offset[i] = off;
      if (m.invMass[bodyIndex] > 0) f |= Impl::kDynamic;
    } else {
      m.offset[i] = center;
    }
    m.layerBit[i] = 1u << layer;
    m.layerMask[i] = m.matrix[layer];
    m.body[i] = bodyIndex;
    m.radius[i] = r;
    m.center[i] = center;
    m.friction[i] = c.material.dynamicFriction;
    if (Finite(center) && std::isfinite(r)) {
      m.box[i] = {center - Vec3(r), center + Vec3(r)};
      m.fat[i] = {m.box[i].min - Vec3(kFatMargin), m.box[i].max + Vec3(kFatMargin)};
    } else {
      f |= Impl::kSkip;
      m.box[i] = m.fat[i] = Aabb{};
      if (!m.warnedNonFinite) {
        m.warnedNonFinite = true;
        Log::Error("PhysicsWorld: collider on '", g.name(), "' has a non-finite position or size; it is left out until fixed");
      }
    }
    m.type[i] = phys::kSphere;
    m.flags[i] = f;
    return;
  }
  WorldShape w = phys::MakeWorldShape(LocalOf(c), tf.position(), tf.rotation(), tf.lossyScale());
  uint8_t f = c.isTrigger ? Impl::kTrigger : 0;
  if (inStep && bodyIndex != static_cast<int32_t>(m.anchor)) {
    Vec3 off = w.c - m.pos0[bodyIndex];
    if (m.bodyState[bodyIndex] & kBodyRotated) {
      // The body turned this step (MoveRotation, spin): its colliders turn
      // about its position with it.
      Quat dq = m.rot[bodyIndex] * glm::inverse(m.rot0[bodyIndex]);
      off = dq * off;
      w.axes = glm::mat3_cast(dq) * w.axes;
      w.seg = dq * w.seg;
    }
    w.c = m.posPre[bodyIndex] + off;
    m.offset[i] = off;
    if (m.invMass[bodyIndex] > 0) f |= Impl::kDynamic;
  } else {
    m.offset[i] = w.c;
  }
  m.layerBit[i] = 1u << layer;
  m.layerMask[i] = m.matrix[layer];
  m.body[i] = bodyIndex;
  m.type[i] = w.type;
  m.radius[i] = w.r;
  m.half[i] = w.h;
  m.seg[i] = w.seg;
  m.axes[i] = w.axes;
  m.center[i] = w.c;
  m.friction[i] = c.material.dynamicFriction;
  if (!Finite(w.c) || !std::isfinite(w.r) || !Finite(w.h) || !Finite(w.seg)) {
    f |= Impl::kSkip;
    if (!m.warnedNonFinite) {
      m.warnedNonFinite = true;
      Log::Error("PhysicsWorld: collider on '", g.name(), "' has a non-finite position or size; it is left out until fixed");
    }
    m.box[i] = m.fat[i] = Aabb{};
  } else {
    m.box[i] = phys::BoundsOf(w);
    m.fat[i] = {m.box[i].min - Vec3(kFatMargin), m.box[i].max + Vec3(kFatMargin)};
  }
  m.flags[i] = f;
}

}  // namespace

void PhysicsWorld::Register(Collider& c) {
  if (c.world_) return;
  Impl& m = *impl_;
  uint32_t slot;
  if (!m.freeProxySlots.empty()) {
    slot = m.freeProxySlots.back();
    m.freeProxySlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.proxySlots.size());
    m.proxySlots.push_back({});
  }
  uint32_t dense = static_cast<uint32_t>(m.meta.size());
  m.ForEachProxyArray([](auto& v) { v.emplace_back(); });
  m.proxySlots[slot].dense = dense;
  Impl::ProxyMeta& pm = m.meta[dense];
  pm.collider = &c;
  pm.rb = c.gameObject().GetComponentInParent<Rigidbody>();
  pm.slot = slot;
  pm.serial = c.serial_;
  if (pm.rb) ++pm.rb->attachedColliders_;
  c.world_ = this;
  c.proxySlot_ = slot;
  c.proxyGeneration_ = m.proxySlots[slot].generation;
  // The pose at enabling, so that queries before the next step find it
  // where it was put (a pooled tile moved, then activated).
  SyncProxy(m, dense, -1, false);
}

void PhysicsWorld::Unregister(Collider& c, bool deliverExits) {
  if (c.world_ != this) return;
  Impl& m = *impl_;
  const uint32_t slot = c.proxySlot_, generation = c.proxyGeneration_;
  Impl::Slot& s = m.proxySlots[slot];
  assert(s.generation == generation && "collider handle out of step with its slot");
  const uint32_t dense = s.dense;
  m.flags[dense] |= Impl::kDead;
  Impl::ProxyMeta& pm = m.meta[dense];
  if (pm.rb && pm.rb->attachedColliders_ > 0) --pm.rb->attachedColliders_;
  pm.collider = nullptr;
  pm.rb = nullptr;
  ++m.deadProxies;
  s.generation = NextGeneration(s.generation);
  m.freeProxySlots.push_back(slot);
  c.world_ = nullptr;
  // Gone from queries first, then its contacts end (callbacks may query).
  EndContacts(slot, generation, deliverExits);
}

void PhysicsWorld::Register(Rigidbody& rb) {
  if (rb.world_) return;
  Impl& m = *impl_;
  uint32_t slot;
  if (!m.freeBodySlots.empty()) {
    slot = m.freeBodySlots.back();
    m.freeBodySlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.bodySlots.size());
    m.bodySlots.push_back({});
  }
  m.bodySlots[slot].dense = static_cast<uint32_t>(m.bodyMeta.size());
  m.bodyMeta.push_back({&rb, slot, false});
  rb.world_ = this;
  rb.bodySlot_ = slot;
  rb.bodyGeneration_ = m.bodySlots[slot].generation;
  // Colliders below that joined before this body (or that a nearer body
  // claimed before) now move with it.
  m.scratchColliders.clear();
  rb.gameObject().GetComponentsInChildren<Collider>(m.scratchColliders, false);
  for (Collider* c : m.scratchColliders) {
    if (c->world_ != this) continue;
    Impl::ProxyMeta& pm = m.meta[m.proxySlots[c->proxySlot_].dense];
    Rigidbody* nearest = c->gameObject().GetComponentInParent<Rigidbody>();
    if (pm.rb == nearest) continue;
    if (pm.rb && pm.rb->attachedColliders_ > 0) --pm.rb->attachedColliders_;
    pm.rb = nearest;
    if (nearest) ++nearest->attachedColliders_;
  }
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  if (rb.world_ != this) return;
  Impl& m = *impl_;
  Impl::Slot& s = m.bodySlots[rb.bodySlot_];
  Impl::BodyMeta& bm = m.bodyMeta[s.dense];
  bm.dead = true;
  bm.rb = nullptr;
  ++m.deadBodies;
  s.generation = NextGeneration(s.generation);
  m.freeBodySlots.push_back(rb.bodySlot_);
  rb.world_ = nullptr;
  // Forces and moves queued while active do not survive a deactivation.
  rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vec3(0);
  rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
}

void PhysicsWorld::ForgetBody(Rigidbody& rb) {
  // Only reached when a body is destroyed while colliders outside its own
  // subtree (moved away from it) still point at it.
  Impl& m = *impl_;
  for (auto& pm : m.meta)
    if (pm.rb == &rb) pm.rb = nullptr;
  GameObject* object = &rb.gameObject();
  for (auto& r : m.pairs)
    for (auto*& o : r.rbObject)
      if (o == object) o = nullptr;
  rb.attachedColliders_ = 0;
}

// ---------------------------------------------------------------------------
// 4. The step
// ---------------------------------------------------------------------------

// A dynamic body moved (by MovePosition or by its velocity) into bodies it
// already touches would drive the whole crowd into itself step after step
// (a solver with a few passes cannot carry that pressure across thousands
// of bodies), so the move gives up its approach toward each body it touched
// in the last step,
// relative to how that one moved then: fully toward static, kinematic and
// as heavy or heavier bodies, in part toward lighter ones, which it still
// shoves aside. A body that did not touch anything arrives exactly.
//
// Each touch's limit (how far the move may approach) and share are worked
// out once per step (PrepareYields), so that the walk itself is a short
// chain of arithmetic over one run of memory.
namespace {

// One body's walk over its touches is a chain of dependent arithmetic with
// a branch that goes either way, so bodies are walked four at a time, side
// by side and without branches. Each lane does what a lone walk does, in
// the same order, so the moves come out the same.
struct YieldLane {
  const Impl::Lean* first;
  uint32_t count;
  Vec3 move;
  bool bent;
};

const Impl::Lean kNoLean{};

// How far each lane walks in a round: a second round only when the first
// bent the move against two or more neighbours (squeezed between them, it
// settles). Returns the longest walk.
template <int N>
uint32_t RoundLengths(const YieldLane (&lane)[N], const int (&bentBy)[N], uint32_t (&len)[N]) {
  uint32_t longest = 0;
  for (int j = 0; j < N; ++j) {
    len[j] = bentBy[j] >= 2 ? lane[j].count : 0;
    longest = std::max(longest, len[j]);
  }
  return longest;
}

#if !defined(__AVX2__)  // (YieldEight below instead)
#if defined(__SSE2__)
// The same walk with the four lanes in the four parts of a vector: the
// same operations in the same order, so the same bits as the plain one.
void YieldFour(YieldLane (&lane)[4]) {
  __m128 mx = _mm_setr_ps(lane[0].move.x, lane[1].move.x, lane[2].move.x, lane[3].move.x);
  __m128 my = _mm_setr_ps(lane[0].move.y, lane[1].move.y, lane[2].move.y, lane[3].move.y);
  __m128 mz = _mm_setr_ps(lane[0].move.z, lane[1].move.z, lane[2].move.z, lane[3].move.z);
  const __m128 zero = _mm_setzero_ps();
  uint32_t len[4];
  int bentBy[4] = {2, 2, 2, 2};
  for (int round = 0; round < 2; ++round) {
    const uint32_t longest = RoundLengths(lane, bentBy, len);
    const __m128i lenv = _mm_setr_epi32(static_cast<int>(len[0]), static_cast<int>(len[1]), static_cast<int>(len[2]),
                                        static_cast<int>(len[3]));
    __m128i bent = _mm_setzero_si128();
    for (uint32_t i = 0; i < longest; ++i) {
      const Impl::Lean* l[4];
      for (int j = 0; j < 4; ++j) l[j] = lane[j].first + (i < len[j] ? i : 0);
      // out.x, out.y, out.z, limit of each lane, turned into one vector each.
      __m128 ox = _mm_loadu_ps(&l[0]->out.x), oy = _mm_loadu_ps(&l[1]->out.x), oz = _mm_loadu_ps(&l[2]->out.x),
             limit = _mm_loadu_ps(&l[3]->out.x);
      _MM_TRANSPOSE4_PS(ox, oy, oz, limit);
      const __m128 share = _mm_setr_ps(l[0]->share, l[1]->share, l[2]->share, l[3]->share);
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(mx, ox), _mm_mul_ps(my, oy)), _mm_mul_ps(mz, oz));
      const __m128 approach = _mm_sub_ps(dot, limit);
      const __m128i live = _mm_cmplt_epi32(_mm_set1_epi32(static_cast<int>(i)), lenv);
      const __m128 take = _mm_and_ps(_mm_castsi128_ps(live), _mm_cmpnle_ps(approach, zero));
      const __m128 f = _mm_mul_ps(approach, share);
      mx = _mm_or_ps(_mm_and_ps(take, _mm_sub_ps(mx, _mm_mul_ps(ox, f))), _mm_andnot_ps(take, mx));
      my = _mm_or_ps(_mm_and_ps(take, _mm_sub_ps(my, _mm_mul_ps(oy, f))), _mm_andnot_ps(take, my));
      mz = _mm_or_ps(_mm_and_ps(take, _mm_sub_ps(mz, _mm_mul_ps(oz, f))), _mm_andnot_ps(take, mz));
      bent = _mm_sub_epi32(bent, _mm_castps_si128(take));
    }
    alignas(16) int32_t counts[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), bent);
    for (int j = 0; j < 4; ++j) {
      bentBy[j] = counts[j];
      if (counts[j]) lane[j].bent = true;
    }
  }
  alignas(16) float x[4], y[4], z[4];
  _mm_store_ps(x, mx);
  _mm_store_ps(y, my);
  _mm_store_ps(z, mz);
  for (int j = 0; j < 4; ++j) lane[j].move = {x[j], y[j], z[j]};
}
#else
float Pick(bool take, float a, float b) {
  uint32_t ua, ub;
  std::memcpy(&ua, &a, 4);
  std::memcpy(&ub, &b, 4);
  const uint32_t mask = 0u - static_cast<uint32_t>(take);
  const uint32_t r = (ua & mask) | (ub & ~mask);
  float f;
  std::memcpy(&f, &r, 4);
  return f;
}

void YieldFour(YieldLane (&lane)[4]) {
  uint32_t len[4];
  int bentBy[4] = {2, 2, 2, 2};
  for (int round = 0; round < 2; ++round) {
    const uint32_t longest = RoundLengths(lane, bentBy, len);
    for (int& b : bentBy) b = 0;
    for (uint32_t i = 0; i < longest; ++i) {
      for (int j = 0; j < 4; ++j) {
        const Impl::Lean& l = lane[j].first[i < len[j] ? i : 0];
        const Vec3 move = lane[j].move;
        // It may follow a neighbour that moves away and close the gap
        // between them, but never backs off because of a neighbour's
        // motion: backing off would pass every solver push on through the
        // crowd as a wave.
        const float approach = glm::dot(move, l.out) - l.limit;
        const bool take = (i < len[j]) & !(approach <= 0);
        const Vec3 moved = move - l.out * (approach * l.share);
        lane[j].move = {Pick(take, moved.x, move.x), Pick(take, moved.y, move.y), Pick(take, moved.z, move.z)};
        bentBy[j] += take;
      }
    }
    for (int j = 0; j < 4; ++j)
      if (bentBy[j]) lane[j].bent = true;
  }
}
#endif
#endif  // !defined(__AVX2__)

#if defined(__AVX2__)
// Eight lanes where the processor has AVX2: YieldFour's walk, lane by lane
// the same operations.
void YieldEight(YieldLane (&lane)[8]) {
  __m256 mx, my, mz;
  {
    alignas(32) float x[8], y[8], z[8];
    for (int j = 0; j < 8; ++j) x[j] = lane[j].move.x, y[j] = lane[j].move.y, z[j] = lane[j].move.z;
    mx = _mm256_load_ps(x), my = _mm256_load_ps(y), mz = _mm256_load_ps(z);
  }
  const __m256 zero = _mm256_setzero_ps();
  alignas(32) uint32_t len[8];
  int bentBy[8] = {2, 2, 2, 2, 2, 2, 2, 2};
  for (int round = 0; round < 2; ++round) {
    const uint32_t longest = RoundLengths(lane, bentBy, len);
    const __m256i lenv = _mm256_load_si256(reinterpret_cast<const __m256i*>(len));
    __m256i bent = _mm256_setzero_si256();
    for (uint32_t i = 0; i < longest; ++i) {
      const Impl::Lean* l[8];
      for (int j = 0; j < 8; ++j) l[j] = lane[j].first + (i < len[j] ? i : 0);
      // out.x, out.y, out.z, limit of each lane, four lanes at a time turned
      // into one vector each.
      __m128 ax = _mm_loadu_ps(&l[0]->out.x), ay = _mm_loadu_ps(&l[1]->out.x), az = _mm_loadu_ps(&l[2]->out.x),
             al = _mm_loadu_ps(&l[3]->out.x);
      __m128 bx = _mm_loadu_ps(&l[4]->out.x), by = _mm_loadu_ps(&l[5]->out.x), bz = _mm_loadu_ps(&l[6]->out.x),
             bl = _mm_loadu_ps(&l[7]->out.x);
      _MM_TRANSPOSE4_PS(ax, ay, az, al);
      _MM_TRANSPOSE4_PS(bx, by, bz, bl);
      const __m256 ox = _mm256_set_m128(bx, ax), oy = _mm256_set_m128(by, ay), oz = _mm256_set_m128(bz, az),
                   limit = _mm256_set_m128(bl, al);
      const __m256 share = _mm256_setr_ps(l[0]->share, l[1]->share, l[2]->share, l[3]->share, l[4]->share,
                                          l[5]->share, l[6]->share, l[7]->share);
      const __m256 dot =
          _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(mx, ox), _mm256_mul_ps(my, oy)), _mm256_mul_ps(mz, oz));
      const __m256 approach = _mm256_sub_ps(dot, limit);
      const __m256i live = _mm256_cmpgt_epi32(lenv, _mm256_set1_epi32(static_cast<int>(i)));
      const __m256 take = _mm256_and_ps(_mm256_castsi256_ps(live), _mm256_cmp_ps(approach, zero, _CMP_NLE_UQ));
      const __m256 f = _mm256_mul_ps(approach, share);
      mx = _mm256_or_ps(_mm256_and_ps(take, _mm256_sub_ps(mx, _mm256_mul_ps(ox, f))), _mm256_andnot_ps(take, mx));
      my = _mm256_or_ps(_mm256_and_ps(take, _mm256_sub_ps(my, _mm256_mul_ps(oy, f))), _mm256_andnot_ps(take, my));
      mz = _mm256_or_ps(_mm256_and_ps(take, _mm256_sub_ps(mz, _mm256_mul_ps(oz, f))), _mm256_andnot_ps(take, mz));
      bent = _mm256_sub_epi32(bent, _mm256_castps_si256(take));
    }
    alignas(32) int32_t counts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(counts), bent);
    for (int j = 0; j < 8; ++j) {
      bentBy[j] = counts[j];
      if (counts[j]) lane[j].bent = true;
    }
  }
  alignas(32) float x[8], y[8], z[8];
  _mm256_store_ps(x, mx);
  _mm256_store_ps(y, my);
  _mm256_store_ps(z, mz);
  for (int j = 0; j < 8; ++j) lane[j].move = {x[j], y[j], z[j]};
}
constexpr int kYieldLanes = 8;
void YieldLanes(YieldLane (&lane)[8]) { YieldEight(lane); }
#else
constexpr int kYieldLanes = 4;
void YieldLanes(YieldLane (&lane)[4]) { YieldFour(lane); }
#endif

// Runs the walks of the bodies handed to Add, kYieldLanes at a time;
// Done(b, move, bent) hears each result.
template <class Done>
class YieldBatch {
 public:
  explicit YieldBatch(Done done) : done_(done) {}
  void Add(uint32_t body, const Impl::Lean* first, uint32_t count, Vec3 move) {
    lane_[n_] = {first, count, move, false};
    who_[n_] = body;
    if (++n_ == kYieldLanes) Flush();
  }
  void Flush() {
    if (n_ == 0) return;
    for (int j = n_; j < kYieldLanes; ++j) lane_[j] = {&kNoLean, 0, Vec3(0), false};
    YieldLanes(lane_);
    for (int j = 0; j < n_; ++j) done_(who_[j], lane_[j].move, lane_[j].bent);
    n_ = 0;
  }

 private:
  Done done_;
  YieldLane lane_[kYieldLanes];
  uint32_t who_[kYieldLanes];
  int n_ = 0;
};

}  // namespace

void PhysicsWorld::PrepareYields() {
  Impl& m = *impl_;
  const size_t nb = m.bodyMeta.size();
  phys::AssignGrowing(m.leanFirst, nb, 0u);
  phys::AssignGrowing(m.leanCount, nb, 0u);
  phys::AssignGrowing(m.leanOwnInvMass, nb, 0.0f);
  Impl::Lean* lean = m.lean.data();
  const uint32_t* start = m.keptStart.data();
  const size_t kept = m.keptBodies;
  // A static side whose collider left is passed over, as is a body that
  // left (and its own touches).
  bool gone = false;
  for (const Impl::StaticSide& st : m.staticSides)
    if (m.proxySlots[st.proxySlot].generation != st.proxyGeneration) {
      lean[st.lean].other = Impl::kGoneSide;
      gone = true;
    }
  if (m.bodiesRemapped || gone) {
    // Closed up in place, in order; the others' scratch bodies renamed.
    const int32_t* remap = m.bodiesRemapped ? m.bodyRemap.data() : nullptr;
    uint32_t w = 0;
    for (size_t i = 0; i < kept; ++i) {
      const int32_t b = remap ? remap[i] : static_cast<int32_t>(i);
      if (b < 0) continue;
      const uint32_t from = w;
      for (uint32_t k = start[i], e = start[i + 1]; k < e; ++k) {
        int32_t other = lean[k].other;
        if (other == Impl::kGoneSide) continue;
        if (other >= 0 && remap) {
          other = remap[other];
          if (other < 0) continue;
        }
        // Most of the record stays where it is (only bodies that carry no
        // touches, such as projectiles, come and go every step).
        if (w != k) lean[w] = lean[k];
        lean[w++].other = other;
      }
      m.leanFirst[b] = from;
      m.leanCount[b] = w - from;
      m.leanOwnInvMass[b] = m.keptInvMass[i];
    }
  } else {
    for (size_t i = 0; i < kept; ++i) {
      m.leanFirst[i] = start[i];
      m.leanCount[i] = start[i + 1] - start[i];
      m.leanOwnInvMass[i] = m.keptInvMass[i];
    }
  }
  m.bodiesRemapped = false;
  // Only a dynamic body that moves yields; a body whose mass changed since
  // gets its shares again (the other side's inverse mass as it was then).
  for (size_t b = 0; b < nb; ++b) {
    const Vec3 want = m.want[b];
    const float own = m.invMass[b];
    if (own <= 0 || (want.x == 0 && want.y == 0 && want.z == 0)) {
      m.leanCount[b] = 0;
      continue;
    }
    if (own == m.leanOwnInvMass[b]) continue;
    for (uint32_t k = m.leanFirst[b], e = k + m.leanCount[b]; k < e; ++k) {
      const float otherInvMass = lean[k].other >= 0 ? m.leanOwnInvMass[lean[k].other] : 0.0f;
      lean[k].share = YieldShare(own, otherInvMass);
    }
  }
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  if (m.stepping || m.deliveryDepth > 0) {
    Log::Error("PhysicsWorld::Step: called from inside a physics step or callback; ignored");
    return;
  }
  if (!(dt > 0) || !std::isfinite(dt)) return;
  m.stepping = true;
  m.grid.SetCellSize(settings_.cellSize);

  // --- 1. compact what left since the last step (order kept) ---
  if (m.deadProxies) {
    size_t w = 0;
    const size_t n = m.meta.size();
    for (size_t i = 0; i < n; ++i) {
      if (m.flags[i] & Impl::kDead) continue;
      if (w != i) m.ForEachProxyArray([&](auto& v) { v[w] = v[i]; });
      m.proxySlots[m.meta[w].slot].dense = static_cast<uint32_t>(w);
      ++w;
    }
    m.ForEachProxyArray([&](auto& v) { v.resize(w); });
    m.deadProxies = 0;
  }
  if (m.deadBodies) {
    // Where each body of the last step's touch record went.
    phys::ResizeGrowing(m.bodyRemap, m.bodyMeta.size());
    m.bodiesRemapped = true;
    size_t w = 0;
    for (size_t i = 0; i < m.bodyMeta.size(); ++i) {
      m.bodyRemap[i] = m.bodyMeta[i].dead ? -1 : static_cast<int32_t>(w);
      if (m.bodyMeta[i].dead) continue;
      m.bodyMeta[w] = m.bodyMeta[i];
      m.bodySlots[m.bodyMeta[w].slot].dense = static_cast<uint32_t>(w);
      ++w;
    }
    m.bodyMeta.resize(w);
    m.deadBodies = 0;
  }

  // --- 2. bodies: read poses, apply moves, integrate ---
  const size_t nb = m.bodyMeta.size();
  m.pos0.resize(nb + 1);
  m.pos.resize(nb + 1);
  m.posPre.resize(nb + 1);
  m.vel.resize(nb + 1);
  m.rot0.resize(nb + 1);
  m.rot.resize(nb + 1);
  m.invMass.resize(nb + 1);
  m.lock.resize(nb + 1);
  m.bodyState.resize(nb + 1);
  m.want.resize(nb + 1);
  m.firstMove.resize(nb + 1);
  m.bent.resize(nb + 1);
  m.anchor = nb;
  auto bodyAt = [&m](size_t b) { return m.bodyMeta[b].rb; };
  for (size_t b = 0; b < nb; ++b) {
    PrefetchAhead(b, nb, bodyAt);
    Rigidbody& rb = *m.bodyMeta[b].rb;
    const Transform& tf = rb.transform();
    Vec3 p = tf.position();
    Quat q = tf.rotation();
    m.pos0[b] = p;
    m.rot0[b] = q;
    uint8_t state = 0;
    // A dynamic body's way this step: its MovePosition and its velocity,
    // yielding to what it touched (see PrepareYields) as one move.
    Vec3 move{0, 0, 0};
    if (rb.hasMovePosition_) {
      rb.hasMovePosition_ = false;
      state |= kBodyMoved;
      if (rb.isKinematic)
        p = rb.movePosition_;
      else
        move = rb.movePosition_ - p;
    }
    if (rb.hasMoveRotation_) {
      q = glm::normalize(rb.moveRotation_);
      rb.hasMoveRotation_ = false;
      state |= kBodyRotated;
    }
    const RigidbodyConstraints cons = rb.constraints;
    Vec3 lock{HasFlag(cons, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
              HasFlag(cons, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
              HasFlag(cons, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
    Vec3 v{0, 0, 0};
    if (rb.isKinematic) {
      state |= kBodyKinematic;
      m.invMass[b] = 0;
    } else {
      v = rb.velocity + rb.pendingVelocityChange_ + rb.pendingAcceleration_ * dt;
      if (rb.useGravity) v += settings_.gravity * dt;
      v *= std::clamp(1.0f - rb.drag * dt, 0.0f, 1.0f);
      v *= lock;
      move += v * dt;
      if (!rb.freezeRotation && rb.angularVelocity != Vec3(0)) {
        Vec3 spinLock{HasFlag(cons, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                      HasFlag(cons, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                      HasFlag(cons, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
        Vec3 w = rb.angularVelocity * spinLock * std::clamp(1.0f - rb.angularDrag * dt, 0.0f, 1.0f);
        rb.angularVelocity = w;
        float speed = glm::length(w);
        if (speed > 1e-9f) {
          q = glm::normalize(glm::angleAxis(speed * dt, w / speed) * q);
          state |= kBodyRotated;
        }
      }
      m.invMass[b] = 1.0f / std::max(rb.mass, 1e-6f);
    }
    rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vec3(0);
    m.want[b] = rb.isKinematic ? p - m.pos0[b] : move;
    m.pos[b] = p;
    m.vel[b] = Finite(v) ? v : Vec3(0);
    m.rot[b] = q;
    m.lock[b] = lock;
    m.bodyState[b] = state;
  }
  // The dynamic bodies' moves yield to what they touched, in two passes:
  // first against how each neighbour moved in the last step, then, for the
  // moves that bent, against how far each neighbour goes in this step's
  // first pass, if further (a body just shoved along, or one whose way is
  // free, is followed at once). The first pass bends at least as much as
  // the second, so a crowd pressing on its blocked middle stays shallow.
  PrepareYields();
  {
    Impl::Lean* lean = m.lean.data();
    const uint32_t* leanFirst = m.leanFirst.data();
    const uint32_t* leanCount = m.leanCount.data();
    YieldBatch first([&m](uint32_t b, Vec3 move, bool bent) {
      m.firstMove[b] = OnFreeAxes(m.lock[b], move, m.want[b]);
      m.bent[b] = bent;
    });
    for (size_t b = 0; b < nb; ++b) {
      m.bent[b] = 0;
      m.firstMove[b] = m.want[b];
      const uint32_t count = leanCount[b];
      if (count) first.Add(static_cast<uint32_t>(b), lean + leanFirst[b], count, m.want[b]);
    }
    first.Flush();
    // The bent ones again, against how far each neighbour goes in this
    // step's first pass if further than it went in the last step; the
    // result replaces their `want`. A walk whose limits all stay the same
    // (to the bit) would only repeat the first: its result is kept.
    YieldBatch second([&m](uint32_t b, Vec3 move, bool) { m.want[b] = OnFreeAxes(m.lock[b], move, m.want[b]); });
    for (size_t b = 0; b < nb; ++b) {
      if (!m.bent[b]) continue;
      Impl::Lean* l = lean + leanFirst[b];
      Impl::Lean* last = l + leanCount[b];
      uint32_t changed = 0;
      for (; l != last; ++l)
        if (l->other >= 0) {
          const float limit = std::max(0.0f, std::max(l->away, glm::dot(m.firstMove[l->other], l->out))) + l->gap;
          uint32_t was, now;
          std::memcpy(&was, &l->limit, 4);
          std::memcpy(&now, &limit, 4);
          changed |= was ^ now;
          l->limit = limit;
        }
      if (changed)
        second.Add(static_cast<uint32_t>(b), lean + leanFirst[b], leanCount[b], m.want[b]);
      else
        m.want[b] = m.firstMove[b];
    }
    second.Flush();
  }
  for (size_t b = 0; b < nb; ++b) {
    Vec3 p = m.pos[b];
    if (m.invMass[b] > 0) p += m.want[b];
    if (!Finite(p)) p = m.pos0[b];  // a wild force must not poison the crowd
    m.pos[b] = m.posPre[b] = p;
  }
  m.pos0[nb] = m.pos[nb] = m.posPre[nb] = m.vel[nb] = Vec3(0);
  m.rot0[nb] = m.rot[nb] = Quat(1, 0, 0, 0);
  m.invMass[nb] = 0;
  m.lock[nb] = Vec3(0);
  m.bodyState[nb] = 0;

  // --- 3. proxies: read colliders and transforms (statics may have moved) ---
  const size_t n = m.meta.size();
  auto colliderAt = [&m](size_t i) { return m.meta[i].collider; };
  for (size_t i = 0; i < n; ++i) {
    PrefetchAhead(i, n, colliderAt);
    if (i + kAhead < n && m.meta[i + kAhead].rb) PrefetchLines(m.meta[i + kAhead].rb, 2);
    int32_t b = static_cast<int32_t>(nb);
    if (Rigidbody* rb = m.meta[i].rb; rb && rb->world_ == this) b = static_cast<int32_t>(m.bodySlots[rb->bodySlot_].dense);
    SyncProxy(m, static_cast<uint32_t>(i), b, true);
  }

  // --- 4. grid ---
  BuildGrid();

  // --- 5. candidate pairs ---
  FindPairs();

  // --- 6. solve, 7. write back ---
  Solve(dt);
  WriteBack();

  // --- 8. contacts to report ---
  CollectTracked();
  MergeTracked();

  stats_.colliders = static_cast<int>(n);
  stats_.bodies = static_cast<int>(nb);
  stats_.gridEntries = static_cast<int>(m.grid.entries().size());
  stats_.candidatePairs = static_cast<int>(m.solid.size() + m.trigger.size());
  stats_.trackedPairs = static_cast<int>(m.current.size());
  stats_.callbacks = 0;
  ++stats_.steps;

  DeliverTracked();
  m.stepping = false;
}

void PhysicsWorld::BuildGrid() {
  Impl& m = *impl_;
  const size_t n = m.meta.size();
  m.big.clear();
  m.escaped.clear();
  size_t count = 0;
  phys::CellRange used{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                       std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  Aabb bounds{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};
  float reach = 0;
  for (size_t i = 0; i < n; ++i) {
    if (m.flags[i] & Impl::kSkip) continue;
    const Aabb& f = m.fat[i];
    if (!m.grid.FitsOneCell(f)) {
      m.flags[i] |= Impl::kBig;
      m.big.push_back(static_cast<uint32_t>(i));
      m.range[i] = m.grid.RangeOf(f);
      continue;
    }
    const int32_t x = m.grid.CellOf(0.5f * (f.min.x + f.max.x)), z = m.grid.CellOf(0.5f * (f.min.z + f.max.z));
    m.range[i] = {x, z, x, z};
    reach = std::max({reach, 0.5f * (f.max.x - f.min.x), 0.5f * (f.max.z - f.min.z)});
    ++count;
    used = {std::min(used.x0, x), std::min(used.z0, z), std::max(used.x1, x), std::max(used.z1, z)};
    bounds.min = glm::min(bounds.min, f.min);
    bounds.max = glm::max(bounds.max, f.max);
  }
  m.grid.Reset(count, used);
  // Triggers whose layer does not meet itself (projectiles) are filed after
  // the other entries of their cell: a cell may hold dozens of them, which
  // need only look at the others (see FindPairs).
  uint32_t lateLayers = 0;
  auto late = [&m](size_t i) { return (m.flags[i] & Impl::kTrigger) && !(m.layerMask[i] & m.layerBit[i]); };
  for (size_t i = 0; i < n; ++i) {
    if (m.flags[i] & (Impl::kSkip | Impl::kBig)) continue;
    const bool l = late(i);
    if (l) lateLayers |= m.layerBit[i];
    m.grid.Count(m.range[i].x0, m.range[i].z0, l);
  }
  m.grid.Prepare();
  m.entryBody.resize(count);
  m.entryFlags.resize(count);
  m.entryBall.resize(count);
  for (size_t i = 0; i < n; ++i) {
    if (m.flags[i] & (Impl::kSkip | Impl::kBig)) continue;
    const Aabb& f = m.fat[i];
    const uint32_t k = m.grid.Fill(
        {f.min.x, f.min.z, f.max.x, f.max.z, f.min.y, f.max.y, static_cast<uint32_t>(i), m.range[i].x0, m.range[i].z0},
        m.layerBit[i], late(i));
    m.entryBody[k] = m.body[i];
    m.entryFlags[k] = m.flags[i];
    m.entryBall[k] = BallOf(m, static_cast<uint32_t>(i));
  }
  m.lateMeetLate = false;
  for (int layer = 0; layer < kLayerCount; ++layer)
    if ((lateLayers >> layer & 1u) && (m.matrix[layer] & lateLayers)) m.lateMeetLate = true;
  BuildWideGrid();
  m.gridBounds = bounds;
  m.smallReach = reach;
  m.gridCount = n;
  m.gridValid = true;
}

void PhysicsWorld::BuildWideGrid() {
  Impl& m = *impl_;
  phys::Grid& wide = m.wideGrid;
  wide.SetCellSize(Impl::kWideCells * m.grid.cellSize());
  m.huge.clear();
  m.wideItems.clear();
  m.wideLayers.clear();
  m.wideStatic.resize(m.big.size());
  phys::CellRange used{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                       std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  // One pass over the proxies (spread over memory), then only the entries
  // gathered here.
  for (size_t bi = 0; bi < m.big.size(); ++bi) {
    const uint32_t l = m.big[bi];
    const Aabb& f = m.fat[l];
    m.wideStatic[bi] = m.body[l] == static_cast<int32_t>(m.anchor);
    if (!wide.FitsOneCell(f)) {
      m.huge.push_back(static_cast<uint32_t>(bi));
      continue;
    }
    const int32_t x = wide.CellOf(0.5f * (f.min.x + f.max.x)), z = wide.CellOf(0.5f * (f.min.z + f.max.z));
    m.wideItems.push_back({f.min.x, f.min.z, f.max.x, f.max.z, f.min.y, f.max.y, static_cast<uint32_t>(bi), x, z});
    m.wideLayers.push_back(m.layerBit[l]);
    used = {std::min(used.x0, x), std::min(used.z0, z), std::max(used.x1, x), std::max(used.z1, z)};
  }
  // Pickups left all over the ground would make a table mostly of empty
  // cells for the few wide proxies: a hash then.
  wide.Reset(m.wideItems.size(), used, 64);
  for (const phys::GridEntry& e : m.wideItems) wide.Count(e.x, e.z);
  wide.Prepare();
  for (size_t k = 0; k < m.wideItems.size(); ++k) wide.Fill(m.wideItems[k], m.wideLayers[k]);
}

void PhysicsWorld::FindWidePairs() {
  Impl& m = *impl_;
  m.widePairs.clear();
  const phys::Grid& wide = m.wideGrid;
  const phys::GridEntry* entries = wide.entries().data();
  const size_t count = wide.entries().size();
  const uint32_t* big = m.big.data();
  // The pair rules FindPairs applies first, here before a pair is kept:
  // piles of pickups would otherwise fill the list with pairs of statics.
  auto add = [&](uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    const uint32_t p = big[a], q = big[b];
    if ((m.layerMask[p] & m.layerBit[q]) && m.body[p] != m.body[q]) m.widePairs.push_back(uint64_t(a) << 32 | b);
  };
  const uint8_t* still = m.wideStatic.data();
  auto isStatic = [&](uint32_t bi) { return still[bi] != 0; };
  const uint32_t* layerOf = wide.layerBits();  // beside the entries, so a test reads no proxy
  // Every entry of the cells x0..x1, z0..z1 of the wide grid.
  auto forCells = [&](int32_t x0, int32_t z0, int32_t x1, int32_t z1, auto&& f) {
    for (int32_t z = z0; z <= z1; ++z) {
      if (wide.dense()) {
        uint32_t first, last;
        wide.Run(x0, z, x1 - x0 + 1, first, last);
        for (uint32_t k = first; k < last; ++k) f(entries[k]);
        continue;
      }
      for (int32_t x = x0; x <= x1; ++x) {
        const uint32_t slot = wide.Slot(x, z);
        for (const phys::GridEntry *b = wide.begin(slot), *e = wide.end(slot); b != e; ++b)
          if (b->x == x && b->z == z) f(*b);
      }
    }
  };
  // Each fits one wide cell, so only the cells about its own can hold what
  // it meets. Statics never meet statics, so only the others look: at the
  // statics all round, and at the other moving ones after them in `big`.
  for (size_t i = 0; i < count; ++i) {
    const phys::GridEntry& a = entries[i];
    if (isStatic(a.proxy)) continue;
    // Layers that never meet (pickups and enemies) are passed over first.
    const uint32_t meets = m.layerMask[big[a.proxy]];
    forCells(a.x - 1, a.z - 1, a.x + 1, a.z + 1, [&](const phys::GridEntry& b) {
      if ((b.proxy > a.proxy || isStatic(b.proxy)) && (meets & layerOf[&b - entries]) && phys::Overlaps(a, b))
        add(a.proxy, b.proxy);
    });
  }
  // The huge ones: against the wide cells they cover (one more all round,
  // as an entry reaches half a cell past its own), and against each other.
  for (size_t hi = 0; hi < m.huge.size(); ++hi) {
    const uint32_t bi = m.huge[hi];
    const bool fixed = isStatic(bi);
    const Aabb& f = m.fat[big[bi]];
    const phys::GridEntry el{f.min.x, f.min.z, f.max.x, f.max.z, f.min.y, f.max.y, bi, 0, 0};
    auto test = [&](const phys::GridEntry& b) {
      if (!(fixed && isStatic(b.proxy)) && phys::Overlaps(el, b)) add(bi, b.proxy);
    };
    const phys::CellRange r = wide.RangeOf(f);
    if ((r.x1 - r.x0 + 3) * int64_t(r.z1 - r.z0 + 3) > static_cast<int64_t>(count)) {
      for (size_t k = 0; k < count; ++k) test(entries[k]);
    } else {
      forCells(r.x0 - 1, r.z0 - 1, r.x1 + 1, r.z1 + 1, test);
    }
    for (size_t hj = hi + 1; hj < m.huge.size(); ++hj)
      if (phys::Overlaps(f, m.fat[big[m.huge[hj]]])) add(bi, m.huge[hj]);
  }
  // In the order of a walk over every later entry of `big` for each one.
  phys::RadixSort<8>(m.widePairs, m.widePairsScratch, [](uint64_t k) { return k; });
}

void PhysicsWorld::FindPairs() {
  Impl& m = *impl_;
  const phys::Grid& grid = m.grid;
  const phys::GridEntry* entries = grid.entries().data();
  const size_t count = grid.entries().size();
  // Plain pointers: the byte-sized flags would otherwise make the compiler
  // reload every array after each store.
  const uint32_t* layerMask = m.layerMask.data();
  const uint32_t* layerBit = m.layerBit.data();
  const int32_t* body = m.body.data();
  const uint8_t* flags = m.flags.data();
  const int32_t* entryBody = m.entryBody.data();  // the same beside the grid's entries
  const uint8_t* entryFlags = m.entryFlags.data();
  // The pairs are written without a branch: each goes to the next place of
  // both lists, and the count of the list it belongs to moves on (whether
  // it is a trigger pair, a solid one or neither is close to a coin toss
  // in a crowd with projectiles). So both lists keep room for every pair a
  // run of tests could make, grown before the run.
  size_t nSolid = 0, nTrigger = 0;
  m.solid.resize(m.solid.capacity());
  m.trigger.resize(m.trigger.capacity());
  Impl::Candidate* solid = m.solid.data();
  Impl::Candidate* trigger = m.trigger.data();
  auto room = [&](size_t more) __attribute__((always_inline)) {
    if (nSolid + more > m.solid.size()) {
      m.solid.resize(std::max(2 * m.solid.size(), nSolid + more));
      solid = m.solid.data();
    }
    if (nTrigger + more > m.trigger.size()) {
      m.trigger.resize(std::max(2 * m.trigger.size(), nTrigger + more));
      trigger = m.trigger.data();
    }
  };
  // The rules of a pair whose layers meet: another body (which also drops
  // static-static), then trigger or solid.
  auto emit = [&](uint32_t p, uint32_t q, bool otherBody, uint8_t f, bool near = true) __attribute__((always_inline)) {
    solid[nSolid] = trigger[nTrigger] = {p, q};
    nSolid += otherBody & near & ((f & (Impl::kTrigger | Impl::kDynamic)) == Impl::kDynamic);
    nTrigger += otherBody & ((f & Impl::kTrigger) != 0);
  };
  const Impl::Ball* ball = m.entryBall.data();
  const float keepWithin = KeepWithin(settings_) + kFarMargin;
  auto near = [&](const Impl::Ball& A, const Impl::Ball& B) __attribute__((always_inline)) {
    const float dx = B.x - A.x, dy = B.y - A.y, dz = B.z - A.z;
    const float reach = A.r + B.r + keepWithin;
    return dx * dx + dy * dy + dz * dz < reach * reach;
  };
  auto consider = [&](uint32_t p, uint32_t q) __attribute__((always_inline)) {
    room(1);
    if (layerMask[p] & layerBit[q]) emit(p, q, body[p] != body[q], flags[p] | flags[q]);
  };
  size_t tests = 0;
  // Tests one entry against a run of others, four boxes at a time where the
  // processor has the instructions (the outcome is close to a coin toss, so
  // no branch per box), then the rules for the boxes that hit, in order.
  const float *X0 = grid.x0(), *Z0 = grid.z0(), *X1 = grid.x1(), *Z1 = grid.z1(), *Y0 = grid.y0(), *Y1 = grid.y1();
  const uint32_t* proxyOf = grid.proxies();
  // What a scan reads of the proxy it tests, once per proxy.
  struct Side {
    uint32_t meets;
    int32_t body;
    uint8_t flags;
    Impl::Ball ball;
  };
  auto scan = [&](const phys::GridEntry& a, const Side& side, const phys::GridEntry* b, const phys::GridEntry* e)
                  __attribute__((always_inline)) {
    tests += static_cast<size_t>(e - b);
    size_t k = static_cast<size_t>(b - entries);
    const size_t end = static_cast<size_t>(e - entries);
    room(end - k);
    const uint32_t meetsBits = side.meets;
    const int32_t ownBody = side.body;
    const uint8_t ownFlags = side.flags;
    const Impl::Ball own = side.ball;
    const uint32_t* layerOf = grid.layerBits();
#if defined(__SSE2__)
    const __m128 ax0 = _mm_set1_ps(a.x0), ax1 = _mm_set1_ps(a.x1), az0 = _mm_set1_ps(a.z0), az1 = _mm_set1_ps(a.z1),
                 ay0 = _mm_set1_ps(a.y0), ay1 = _mm_set1_ps(a.y1);
    // The layers too: about half the boxes that meet in a chapter's crowd
    // are projectiles among themselves, whose layers never meet.
    const __m128i meets = _mm_set1_epi32(static_cast<int>(meetsBits));
    const __m128i zero = _mm_setzero_si128();
    // The last one to three boxes too, as a four whose lanes past the end
    // are cut off (the grid's arrays may be read that far): a scan is often
    // short, and a branchy loop for its tail cost as much as the rest.
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    for (; k < end; k += 4) {
      __m128 hit = _mm_and_ps(_mm_cmple_ps(ax0, _mm_loadu_ps(X1 + k)), _mm_cmple_ps(_mm_loadu_ps(X0 + k), ax1));
      hit =
          _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(az0, _mm_loadu_ps(Z1 + k)), _mm_cmple_ps(_mm_loadu_ps(Z0 + k), az1)));
      hit =
          _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(ay0, _mm_loadu_ps(Y1 + k)), _mm_cmple_ps(_mm_loadu_ps(Y0 + k), ay1)));
      const __m128i layers = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(layerOf + k)), meets);
      hit = _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(layers, zero)), hit);
      const __m128i left = _mm_set1_epi32(static_cast<int>(end - k));
      hit = _mm_and_ps(hit, _mm_castsi128_ps(_mm_cmplt_epi32(lane, left)));
      for (unsigned bits = static_cast<unsigned>(_mm_movemask_ps(hit)); bits; bits &= bits - 1) {
        const size_t j = k + static_cast<size_t>(__builtin_ctz(bits));
        emit(a.proxy, proxyOf[j], entryBody[j] != ownBody, ownFlags | entryFlags[j], near(own, ball[j]));
      }
    }
#else
    for (; k < end; ++k)
      if ((a.x0 <= X1[k]) & (X0[k] <= a.x1) & (a.z0 <= Z1[k]) & (Z0[k] <= a.z1) && a.y0 <= Y1[k] && Y0[k] <= a.y1 &&
          (meetsBits & layerOf[k]))
        emit(a.proxy, proxyOf[k], entryBody[k] != ownBody, ownFlags | entryFlags[k], near(own, ball[k]));
#endif
  };
  if (grid.dense()) {
    // Small against small in a table: the rest of the own cell (with the
    // right neighbour) is one run of entries, the cells of the next row
    // another. A neighbour cell is only worth a look when the entry comes
    // within `reach` of its border: nothing filed there starts further in.
    //
    // A late entry (a projectile, see BuildGrid) meets no other late one
    // unless some late layers meet each other: the rest of its own cell
    // holds only late ones, and of the cells ahead it needs only the early
    // part. Every pair is still looked at once, from the side filed first.
    const float cell = grid.cellSize(), reach = m.smallReach;
    auto scanEarly = [&](const phys::GridEntry& a, const Side& side, int32_t x, int32_t z)
                         __attribute__((always_inline)) {
      if (!grid.Contains(x, z)) return;
      const uint32_t slot = grid.Slot(x, z);
      scan(a, side, entries + grid.First(slot), entries + grid.Split(slot));
    };
    for (size_t i = 0; i < count; ++i) {
      const phys::GridEntry& a = entries[i];
      const float left = static_cast<float>(a.x) * cell, right = left + cell;
      const float top = static_cast<float>(a.z + 1) * cell;
      const bool toRight = a.x1 >= right - reach, toLeft = a.x0 <= left + reach;
      const Side side{layerMask[a.proxy], entryBody[i], entryFlags[i], ball[i]};
      if (!m.lateMeetLate && i >= grid.Split(grid.Slot(a.x, a.z))) {
        if (toRight) scanEarly(a, side, a.x + 1, a.z);
        if (a.z1 >= top - reach) {
          if (toLeft) scanEarly(a, side, a.x - 1, a.z + 1);
          scanEarly(a, side, a.x, a.z + 1);
          if (toRight) scanEarly(a, side, a.x + 1, a.z + 1);
        }
        continue;
      }
      uint32_t first, last;
      grid.Run(a.x, a.z, toRight ? 2 : 1, first, last);
      scan(a, side, entries + i + 1, entries + last);
      if (a.z1 >= top - reach) {
        grid.Run(toLeft ? a.x - 1 : a.x, a.z + 1, 1 + toLeft + toRight, first, last);
        scan(a, side, entries + first, entries + last);
      }
    }
  } else {
    // The same in a hash: the rest of the own cell, then the four forward
    // neighbours, skipping entries of other cells that share a bucket.
    static constexpr int32_t kDx[4] = {1, -1, 0, 1}, kDz[4] = {0, 1, 1, 1};
    for (size_t i = 0; i < count; ++i) {
      const phys::GridEntry& a = entries[i];
      const uint32_t ownEnd = grid.SlotEnd(i);
      for (size_t j = i + 1; j < ownEnd; ++j) {
        const phys::GridEntry& b = entries[j];
        if (b.x == a.x && b.z == a.z && phys::Overlaps(a, b)) consider(a.proxy, b.proxy);
      }
      for (int k = 0; k < 4; ++k) {
        const int32_t x = a.x + kDx[k], z = a.z + kDz[k];
        const uint32_t slot = grid.Slot(x, z);
        for (const phys::GridEntry *b = grid.begin(slot), *e = grid.end(slot); b != e; ++b)
          if (b->x == x && b->z == z && phys::Overlaps(a, *b)) consider(a.proxy, b->proxy);
      }
      tests += ownEnd - i - 1;
    }
  }
  // Wide proxies: against the small ones in the cells they cover (one more
  // all round, as a small proxy reaches half a cell past its own), and
  // against each other.
  FindWidePairs();
  const uint64_t* widePair = m.widePairs.data();
  const uint64_t* widePairsEnd = widePair + m.widePairs.size();
  for (size_t bi = 0; bi < m.big.size(); ++bi) {
    const uint32_t l = m.big[bi];
    const Aabb& fl = m.fat[l];
    const phys::GridEntry el{fl.min.x, fl.min.z, fl.max.x, fl.max.z, fl.min.y, fl.max.y, l, 0, 0};
    const Side side{layerMask[l], body[l], flags[l], BallOf(m, l)};
    const phys::CellRange r{m.range[l].x0 - 1, m.range[l].z0 - 1, m.range[l].x1 + 1, m.range[l].z1 + 1};
    if (r.Count() > static_cast<int64_t>(count)) {
      scan(el, side, entries, entries + count);
    } else if (grid.dense()) {
      for (int32_t z = r.z0; z <= r.z1; ++z) {
        uint32_t first, last;
        grid.Run(r.x0, z, r.x1 - r.x0 + 1, first, last);
        scan(el, side, entries + first, entries + last);
      }
    } else {
      for (int32_t z = r.z0; z <= r.z1; ++z)
        for (int32_t x = r.x0; x <= r.x1; ++x) {
          const uint32_t slot = grid.Slot(x, z);
          for (const phys::GridEntry *b = grid.begin(slot), *e = grid.end(slot); b != e; ++b)
            if (b->x == x && b->z == z && phys::Overlaps(el, *b)) consider(l, b->proxy);
        }
    }
    for (; widePair != widePairsEnd && (*widePair >> 32) == bi; ++widePair)
      consider(l, m.big[static_cast<uint32_t>(*widePair)]);
  }
  m.solid.resize(nSolid);
  m.trigger.resize(nTrigger);
  stats_.boxTests = static_cast<int>(tests);
}

void PhysicsWorld::Solve(float dt) {
  Impl& m = *impl_;
  const size_t nc = m.solid.size();
  const size_t nb = m.pos.size();
  const float maxCorrection = std::max(0.0f, settings_.maxDepenetrationVelocity) * dt;
  const float touchSlop = settings_.contactOffset;
  const int passes = std::max(1, settings_.solverIterations);

  // Compact copies for the passes: bodies with their per-axis weights
  // (inverse mass times the axis locks).
  m.solverBodies.resize(nb);
  for (size_t b = 0; b < nb; ++b) m.solverBodies[b] = {m.pos[b], m.invMass[b], m.lock[b] * m.invMass[b], 0};
  // Pairs this far apart after the first pass cannot meet in this step.
  const float keepWithin = KeepWithin(settings_);
  // The first pass reads each candidate's shapes from the proxies and keeps
  // the ones within reach (most candidates of a crowd are not), with their
  // offsets and radii, for the passes after it; the per-contact arrays
  // below are those contacts' (index a, candidate active[a]).
  // Made as long as the candidates and cut to what the first pass kept:
  // written in place, without a check of the room per contact.
  phys::ResizeGrowing(m.active, nc);
  phys::ResizeGrowing(m.solverContacts, nc);
  phys::ResizeGrowing(m.touching, nc);
  phys::ResizeGrowing(m.normal, nc);
  phys::ResizeGrowing(m.gap, nc);
  phys::ResizeGrowing(m.touchList, nc);
  size_t kept = 0, touchingCount = 0;
  // One contact of one pass: `a` is its place in the kept list (after the
  // first pass).
  auto solveOne = [&](const Impl::SolverContact& c, uint32_t k, size_t a, bool first,
                      bool last) __attribute__((always_inline)) {
    Impl::SolverBody& A = m.solverBodies[c.ba];
    Impl::SolverBody& B = m.solverBodies[c.bb];
    const Vec3 ca = A.pos + c.offA;
    const Vec3 cb = B.pos + c.offB;
    Vec3 normal;
    float depth;
    if (c.spheres) {
      const Vec3 d = cb - ca;
      const float d2 = glm::dot(d, d);
      const float sum = c.ra + c.rb;
      const float reach = sum + keepWithin;
      if (d2 >= reach * reach) return;  // apart: the common case
      if (d2 > 1e-12f) {
        const float dist = std::sqrt(d2);
        normal = d / dist;
        depth = sum - dist;
      } else {
        const uint32_t p = m.solid[k].a, q = m.solid[k].b;
        normal = FallbackNormal(m.meta[p].slot, m.meta[q].slot);
        depth = sum;
      }
    } else {
      const uint32_t p = m.solid[k].a, q = m.solid[k].b;
      if (c.shapes == phys::kSphere * 3 + phys::kBox || c.shapes == phys::kBox * 3 + phys::kSphere) {
        // A body on a tile, the other common case: no shape copies.
        const bool sphereFirst = c.shapes == phys::kSphere * 3 + phys::kBox;
        const uint32_t box = sphereFirst ? q : p;
        phys::SphereBox(sphereFirst ? ca : cb, sphereFirst ? c.ra : c.rb, sphereFirst ? cb : ca, m.half[box],
                        m.axes[box], normal, depth);
        if (sphereFirst) normal = -normal;
        if (normal == Vec3(0)) normal = FallbackNormal(m.meta[p].slot, m.meta[q].slot);
      } else {
        phys::Collide(ShapeAt(m, p, ca), ShapeAt(m, q, cb), FallbackNormal(m.meta[p].slot, m.meta[q].slot), normal,
                      depth);
      }
      if (depth < -keepWithin) return;
    }
    const float w = A.invMass + B.invMass;
    if (w <= 0) return;
    if (first) {
      a = kept++;
      m.active[a] = k;
      m.solverContacts[a] = c;
      const bool touches = depth > -touchSlop;
      m.touching[a] = touches;
      m.normal[a] = normal;
      m.gap[a] = keepWithin;  // until the last pass says better
      if (touches) {
        m.touchList[touchingCount++] = static_cast<uint32_t>(a);
        // Remove the approaching part of the relative velocity, and as
        // much sliding as the friction of the pair allows for that impulse.
        const Vec3 rel = m.vel[c.bb] - m.vel[c.ba];
        const float vn = glm::dot(rel, normal);
        if (vn < 0) {
          const float j = -vn / w;
          Vec3 change = normal * j;
          const Vec3 tangent = rel - normal * vn;
          const float vt = glm::length(tangent);
          if (vt > 1e-6f) {
            const uint32_t p = m.solid[k].a, q = m.solid[k].b;
            const float mu = 0.5f * (m.friction[p] + m.friction[q]);
            const float jt = std::min(vt / w, std::max(0.0f, mu) * j);
            change -= tangent * (jt / vt);  // friction opposes the sliding
          }
          m.vel[c.ba] -= change * A.axisWeight;
          m.vel[c.bb] += change * B.axisWeight;
        }
      }
    }
    if (last && m.touching[a]) {
      // What this pass leaves of the contact, for the next step's moves.
      m.normal[a] = normal;
      m.gap[a] = depth > 0 ? -std::max(0.0f, depth - maxCorrection) : -depth;
    }
    if (depth <= 0) return;
    const float correction = std::min(depth, maxCorrection) / w;
    A.pos -= normal * correction * A.axisWeight;
    B.pos += normal * correction * B.axisWeight;
  };
  for (size_t k = 0; k < nc; ++k) {
    const uint32_t p = m.solid[k].a, q = m.solid[k].b;
    Impl::SolverContact c;
    c.ba = static_cast<uint32_t>(m.body[p]);
    c.bb = static_cast<uint32_t>(m.body[q]);
    c.offA = m.offset[p];
    c.offB = m.offset[q];
    c.ra = m.radius[p];
    c.rb = m.radius[q];
    c.shapes = static_cast<uint8_t>(m.type[p] * 3 + m.type[q]);
    c.spheres = c.shapes == phys::kSphere * 3 + phys::kSphere;
    solveOne(c, static_cast<uint32_t>(k), 0, true, passes == 1);
  }
  m.active.resize(kept);
  m.solverContacts.resize(kept);
  m.touching.resize(kept);
  m.normal.resize(kept);
  m.gap.resize(kept);
  m.touchList.resize(touchingCount);
  for (int pass = 1; pass < passes; ++pass) {
    const size_t count = m.active.size();
    for (size_t a = 0; a < count; ++a) solveOne(m.solverContacts[a], m.active[a], a, false, pass == passes - 1);
  }
  for (size_t b = 0; b < nb; ++b) m.pos[b] = m.solverBodies[b].pos;
  stats_.solidContacts = static_cast<int>(m.touchList.size());
}

void PhysicsWorld::WriteBack() {
  Impl& m = *impl_;
  const size_t nb = m.bodyMeta.size();
  auto bodyAt = [&m](size_t b) { return m.bodyMeta[b].rb; };
  for (size_t b = 0; b < nb; ++b) {
    PrefetchAhead(b, nb, bodyAt);
    Rigidbody& rb = *m.bodyMeta[b].rb;
    Transform& tf = rb.transform();
    const uint8_t state = m.bodyState[b];
    if (state & kBodyRotated) tf.SetRotation(m.rot[b]);
    if (state & kBodyKinematic) {
      if (state & kBodyMoved) tf.SetPosition(m.pos[b]);
      continue;
    }
    if (m.pos[b] != m.pos0[b]) tf.SetPosition(m.pos[b]);
    rb.velocity = m.vel[b];
  }
  RememberTouches();
  // Proxies follow their bodies; one pushed out of the bounds it was filed
  // under is listed, so that queries before the next build still find it.
  const size_t n = m.meta.size();
  for (size_t i = 0; i < n; ++i) {
    const int32_t b = m.body[i];
    if (static_cast<size_t>(b) == nb || (m.flags[i] & Impl::kSkip)) continue;
    const Vec3 d = m.pos[b] - m.posPre[b];
    if (d.x == 0 && d.y == 0 && d.z == 0) continue;
    m.center[i] += d;
    m.box[i].min += d;
    m.box[i].max += d;
    if (!(m.flags[i] & Impl::kBig) && !phys::Contains(m.fat[i], m.box[i])) m.escaped.push_back(static_cast<uint32_t>(i));
  }
}

void PhysicsWorld::RememberTouches() {
  Impl& m = *impl_;
  const size_t nb = m.bodyMeta.size();
  // How far each body went this step, read once per body here instead of
  // twice per touch below.
  m.moved.resize(nb + 1);
  for (size_t b = 0; b <= nb; ++b) m.moved[b] = m.pos[b] - m.pos0[b];
  const Impl::SolverContact* contacts = m.solverContacts.data();
  // The touching contacts only, in order, from the solver's list.
  const uint32_t* touchList = m.touchList.data();
  const uint32_t* candidateOf = m.active.data();
  const size_t nt = m.touchList.size();
  // Grouped by scratch body with a counting sort: count, then place. The
  // anchor's count goes to a place of its own past the end, unused.
  phys::AssignGrowing(m.keptStart, nb + 2, 0u);
  uint32_t* start = m.keptStart.data();
  for (size_t t = 0; t < nt; ++t) {
    const Impl::SolverContact& c = contacts[touchList[t]];
    ++start[c.ba + 1];
    ++start[c.bb + 1];
  }
  for (size_t b = 1; b <= nb; ++b) start[b] += start[b - 1];
  phys::AssignGrowing(m.keptCursor, m.keptStart.begin(), m.keptStart.begin() + static_cast<std::ptrdiff_t>(nb));
  uint32_t* cursor = m.keptCursor.data();
  phys::ResizeGrowing(m.lean, start[nb]);
  Impl::Lean* lean = m.lean.data();
  const float* invMass = m.invMass.data();
  m.staticSides.clear();
  for (size_t t = 0; t < nt; ++t) {
    const uint32_t a = touchList[t];
    const Impl::SolverContact& c = contacts[a];
    const uint32_t body[2] = {c.ba, c.bb};
    for (int s = 0; s < 2; ++s) {
      const uint32_t own = body[s];
      if (own == nb) continue;
      const uint32_t ob = body[1 - s];
      const uint32_t k = cursor[own]++;
      const Vec3 out = s == 0 ? m.normal[a] : -m.normal[a];
      const float away = glm::dot(m.moved[ob], out);
      const float gap = std::max(0.0f, m.gap[a]);
      const float share = YieldShare(invMass[own], invMass[ob]);
      lean[k] = {out, std::max(0.0f, away) + gap, share, away, gap, ob == nb ? -1 : static_cast<int32_t>(ob)};
      if (ob == nb) {
        // A static side: its collider may leave before the next step.
        const uint32_t cand = candidateOf[a];
        const uint32_t slot = m.meta[s == 0 ? m.solid[cand].b : m.solid[cand].a].slot;
        m.staticSides.push_back({k, slot, m.proxySlots[slot].generation});
      }
    }
  }
  phys::ResizeGrowing(m.keptInvMass, nb);
  std::copy(invMass, invMass + nb, m.keptInvMass.begin());
  m.keptBodies = nb;
}

// ---------------------------------------------------------------------------
// 5. Tracked pairs
// ---------------------------------------------------------------------------

void PhysicsWorld::CollectTracked() {
  Impl& m = *impl_;
  m.current.clear();
  auto add = [&m](uint32_t p, uint32_t q, uint8_t kind) {
    if (m.meta[q].serial < m.meta[p].serial) std::swap(p, q);
    Impl::PairRecord r;
    r.key = (uint64_t(m.meta[p].serial) << 33) | (uint64_t(m.meta[q].serial) << 1) | kind;
    const uint32_t side[2] = {p, q};
    for (int s = 0; s < 2; ++s) {
      const Impl::ProxyMeta& pm = m.meta[side[s]];
      r.c[s] = pm.collider;
      r.slot[s] = pm.slot;
      r.generation[s] = m.proxySlots[pm.slot].generation;
      GameObject* own = &pm.collider->gameObject();
      r.rbObject[s] = pm.rb && &pm.rb->gameObject() != own ? &pm.rb->gameObject() : nullptr;
    }
    r.kind = kind;
    m.current.push_back(r);
  };
  for (const Impl::Candidate& c : m.trigger) {
    Vec3 n;
    float depth;
    const uint32_t p = c.a, q = c.b;
    if (m.type[p] == phys::kSphere && m.type[q] == phys::kSphere) {
      const Vec3 d = m.center[q] - m.center[p];
      const float sum = m.radius[p] + m.radius[q];
      if (glm::dot(d, d) > sum * sum) continue;
    } else {
      phys::Collide(ShapeAt(m, p, m.center[p]), ShapeAt(m, q, m.center[q]), Vec3(1, 0, 0), n, depth);
      if (depth < 0) continue;
    }
    add(p, q, Impl::kTriggerKind);
  }
  if (settings_.collisionEvents)
    for (const uint32_t a : m.touchList) add(m.solid[m.active[a]].a, m.solid[m.active[a]].b, Impl::kCollision);
}

void PhysicsWorld::MergeTracked() {
  Impl& m = *impl_;
  const size_t nc = m.current.size();
  m.sortA.resize(nc);
  for (size_t j = 0; j < nc; ++j) m.sortA[j] = {m.current[j].key, static_cast<uint32_t>(j)};
  phys::RadixSort<8>(m.sortA, m.sortB, [](const Impl::SortItem& it) { return it.key; });

  // Last step's union against this step's pairs, both in key order: a key
  // in both stays, one only found now enters, one only known before exits.
  // Records that ended last step (exits, early ends) are dropped here.
  m.merged.clear();
  size_t i = 0, j = 0;
  const size_t np = m.pairs.size();
  while (i < np || j < nc) {
    if (i < np && (m.pairs[i].killed || m.pairs[i].state == Impl::kExit)) {
      ++i;
      continue;
    }
    if (j == nc || (i < np && m.pairs[i].key < m.sortA[j].key)) {
      Impl::PairRecord r = m.pairs[i++];
      r.state = Impl::kExit;
      m.merged.push_back(r);
    } else if (i == np || m.sortA[j].key < m.pairs[i].key) {
      Impl::PairRecord r = m.current[m.sortA[j++].index];
      r.state = Impl::kEnter;
      r.entered = 0;
      r.killed = false;
      m.merged.push_back(r);
    } else {
      Impl::PairRecord r = m.current[m.sortA[j++].index];
      r.state = Impl::kStay;
      r.entered = m.pairs[i++].entered;
      r.killed = false;
      m.merged.push_back(r);
    }
  }
  m.pairs.swap(m.merged);

  // Index of the records by proxy slot, so that a collider leaving the
  // world finds its own contacts without a scan.
  const size_t slots = m.proxySlots.size();
  phys::AssignGrowing(m.pairStart, slots + 1, 0u);
  for (const Impl::PairRecord& r : m.pairs) {
    ++m.pairStart[r.slot[0] + 1];
    ++m.pairStart[r.slot[1] + 1];
  }
  for (size_t s = 1; s <= slots; ++s) m.pairStart[s] += m.pairStart[s - 1];
  phys::AssignGrowing(m.pairCursor, m.pairStart.begin(), m.pairStart.end() - 1);
  m.pairIndex.resize(m.pairs.size() * 2);
  for (size_t k = 0; k < m.pairs.size(); ++k) {
    m.pairIndex[m.pairCursor[m.pairs[k].slot[0]]++] = static_cast<uint32_t>(k);
    m.pairIndex[m.pairCursor[m.pairs[k].slot[1]]++] = static_cast<uint32_t>(k);
  }
}

void PhysicsWorld::DeliverTracked() {
  Impl& m = *impl_;
  // Careful: callbacks may end records (a side deactivated) and add
  // colliders; `pairs` itself is never resized until the next step, so the
  // walk goes by index and re-reads the record after every delivery.
  for (size_t i = 0; i < m.pairs.size(); ++i) {
    const uint8_t state = m.pairs[i].state;
    for (int s = 0; s < 2; ++s) {
      const uint8_t bit = static_cast<uint8_t>(1u << s);
      Impl::PairRecord& r = m.pairs[i];
      if (state == Impl::kEnter) {
        if (r.killed) {
          // The first side's callback ended the contact (a bullet's target
          // died of it): the second side still met the first this step, so
          // it hears the enter, then the exit, if it is still there.
          Collider* late = r.c[s];
          if (s == 1 && late->registered() && late->gameObject().activeInHierarchy()) {
            Deliver(i, s, Impl::kEnter, false);
            Deliver(i, s, Impl::kExit, false);
          }
          break;
        }
        r.entered |= bit;
        Deliver(i, s, Impl::kEnter, true);
      } else if (state == Impl::kStay) {
        if (r.killed) break;
        if (r.entered & bit) Deliver(i, s, Impl::kStay, true);
      } else if (r.entered & bit) {
        r.entered &= static_cast<uint8_t>(~bit);
        Deliver(i, s, Impl::kExit, false);
      }
    }
  }
}

void PhysicsWorld::Deliver(size_t record, int side, uint8_t event, bool guarded) {
  Impl& m = *impl_;
  // Read in place: the list keeps its size until the next step, and a
  // record's sides never change (callbacks only end it).
  const Impl::PairRecord& r = m.pairs[record];
  Collider& self = *r.c[side];
  Collider& other = *r.c[1 - side];
  GameObject* const bodyObject = r.rbObject[side];
  const Hook hook = kHooks[r.kind][event];
  const Component::ContactHook bit = kHookBits[r.kind][event];
  ++m.deliveryDepth;
  ++stats_.callbacks;
  // Every component of the object that listens, re-checking after each
  // call: a callback may deactivate the object, end this contact or add
  // components. The ones that do not (the hook's default body ran once),
  // and objects none of whose components does, are passed over: the call
  // would do nothing.
  auto deliverTo = [&](GameObject& g) {
    if (!g.MayListen(bit)) return;
    for (size_t k = 0; k < g.components().size(); ++k) {
      if (!g.activeInHierarchy()) return;
      if (guarded && m.pairs[record].killed) return;
      Component* c = g.components()[k].get();
      if (c->ListensTo(bit)) (c->*hook)(other);
    }
  };
  deliverTo(self.gameObject());
  if (bodyObject) deliverTo(*bodyObject);
  --m.deliveryDepth;
}

void PhysicsWorld::EndContacts(uint32_t slot, uint32_t generation, bool deliverExits) {
  Impl& m = *impl_;
  if (static_cast<size_t>(slot) + 1 >= m.pairStart.size()) return;
  // The index is not rebuilt until the next step, so walking it while
  // exits run (and end more contacts) is safe.
  const uint32_t first = m.pairStart[slot], last = m.pairStart[slot + 1];
  for (uint32_t k = first; k < last; ++k) {
    const uint32_t i = m.pairIndex[k];
    Impl::PairRecord& r = m.pairs[i];
    const bool mine = (r.slot[0] == slot && r.generation[0] == generation) ||
                      (r.slot[1] == slot && r.generation[1] == generation);
    if (!mine || r.killed) continue;
    r.killed = true;
    if (!deliverExits) {
      r.entered = 0;
      continue;
    }
    for (int s = 0; s < 2; ++s) {
      const uint8_t bit = static_cast<uint8_t>(1u << s);
      if (!(m.pairs[i].entered & bit)) continue;
      m.pairs[i].entered &= static_cast<uint8_t>(~bit);
      Deliver(i, s, Impl::kExit, false);
    }
  }
}

}  // namespace eng
