// Private to engine/physics: the data of a PhysicsWorld.
//
// Proxies (one per registered collider) live in parallel arrays indexed by
// a dense index in registration order. A collider holds a slot handle with
// a generation; the slot table maps it to the dense index, so a stale handle
// (a collider that left and came back) is told apart from the current one.
// Leaving only marks the dense entry dead; the next step compacts the
// arrays (keeping order), which keeps queries between steps valid.
//
// Bodies work the same way; their per-step data (positions being solved,
// velocities, inverse masses) lives in scratch arrays with one extra entry
// at the end: the immovable anchor that every static collider hangs from,
// which keeps the solver's loops free of "has a body?" branches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/geometry.h"
#include "engine/physics/grid.h"
#include "engine/physics/physics.h"
#include "engine/physics/query_cache.h"

namespace eng {

struct PhysicsWorld::Impl {
  // --- proxy flags ---
  static constexpr uint8_t kDead = 1;      // left the world; compacted at the next step
  static constexpr uint8_t kTrigger = 2;
  static constexpr uint8_t kDynamic = 4;   // attached to a dynamic body this step
  static constexpr uint8_t kSkip = 8;      // non-finite pose: sits this step out
  static constexpr uint8_t kBig = 16;      // wider than a grid cell: kept in `big`

  struct Slot {
    uint32_t generation = 1;
    uint32_t dense = 0;
  };

  struct ProxyMeta {
    Collider* collider = nullptr;
    Rigidbody* rb = nullptr;  // attached body (on the object or an ancestor), registered or not
    uint32_t slot = 0;
    uint32_t serial = 0;
  };

  // --- proxies (dense) ---
  std::vector<ProxyMeta> meta;
  std::vector<uint8_t> flags;
  std::vector<uint32_t> layerBit;   // 1 << layer
  std::vector<uint32_t> layerMask;  // layers this proxy meets
  std::vector<int32_t> body;        // scratch body index this step (anchor for statics)
  std::vector<uint8_t> type;
  std::vector<Vec3> offset;         // centre minus its body's position
  std::vector<float> radius;
  std::vector<Vec3> half;           // box half extents
  std::vector<Vec3> seg;            // capsule half segment
  std::vector<glm::mat3> axes;      // box and capsule axes
  std::vector<Vec3> center;         // world centre after the last step (or at registration)
  std::vector<phys::Aabb> box;      // tight bounds of `center`
  std::vector<phys::Aabb> fat;      // bounds the grid was built with
  std::vector<float> friction;
  std::vector<phys::CellRange> range;  // the cell of a small proxy, the cells of a big one
  std::vector<uint32_t> stamp;      // query de-duplication
  std::vector<Slot> proxySlots;
  std::vector<uint32_t> freeProxySlots;
  size_t deadProxies = 0;

  template <class F>
  void ForEachProxyArray(F&& f) {
    f(meta), f(flags), f(layerBit), f(layerMask), f(body), f(type), f(offset), f(radius), f(half), f(seg), f(axes),
        f(center), f(box), f(fat), f(friction), f(range), f(stamp);
  }

  // --- bodies (dense) ---
  struct BodyMeta {
    Rigidbody* rb = nullptr;
    uint32_t slot = 0;
    bool dead = false;
  };
  std::vector<BodyMeta> bodyMeta;
  std::vector<Slot> bodySlots;
  std::vector<uint32_t> freeBodySlots;
  size_t deadBodies = 0;

  // --- per-step body scratch (bodyMeta.size() + 1 entries; the last is the anchor) ---
  std::vector<Vec3> pos0;     // read from the transform
  std::vector<Vec3> pos;      // being solved
  std::vector<Vec3> posPre;   // after integration, before the solve
  std::vector<Vec3> vel;
  std::vector<Quat> rot0, rot;
  std::vector<float> invMass;
  std::vector<Vec3> lock;     // 1 on free axes, 0 on frozen ones
  std::vector<uint8_t> bodyState;  // bit 0 kinematic, bit 1 rotated, bit 2 moved by MovePosition
  std::vector<Vec3> want;          // the step's move (MovePosition and velocity), then as it yields
  std::vector<Vec3> firstMove;     // after the first yielding pass
  std::vector<uint8_t> bent;       // whether the first pass bent it
  size_t anchor = 0;

  // --- broadphase ---
  phys::Grid grid;
  std::vector<uint32_t> big;      // proxies wider than a cell, kept out of the table
  // Most wide proxies are only a little wider than a cell (pickups, larger
  // enemies), and there can be hundreds: they are filed again in a grid of
  // cells kWideCells times wider, by their place in `big`, so that their
  // pairs cost what the small ones' do. Those wider still (tiles, walls)
  // are few and listed in `huge`, again by their place in `big`.
  static constexpr float kWideCells = 2;
  phys::Grid wideGrid;
  std::vector<uint32_t> huge;
  std::vector<phys::GridEntry> wideItems;  // the entries of wideGrid, in `big` order
  std::vector<uint32_t> wideLayers;        // and their layer bits
  std::vector<uint8_t> wideStatic;         // by place in `big`: no body (statics never meet)
  std::vector<uint64_t> widePairs, widePairsScratch;  // big index << 32 | later big index
  std::vector<uint32_t> escaped;  // proxies the solve pushed out of their grid bounds
  size_t gridCount = 0;           // proxies at the last build; later ones are fresh
  bool gridValid = false;
  phys::Aabb gridBounds;          // union of the table's entries (small proxies)
  float smallReach = 0;           // largest half width of a small proxy
  bool lateMeetLate = false;      // whether some layers of the grid's late entries meet each other

  // --- contacts of the step ---
  struct Candidate {
    uint32_t a, b;
  };
  std::vector<Candidate, phys::NoInitAllocator<Candidate>> solid;
  std::vector<Candidate, phys::NoInitAllocator<Candidate>> trigger;
  std::vector<int32_t> entryBody;  // by grid entry: its proxy's `body`
  std::vector<uint8_t> entryFlags; // and `flags`
  struct Ball {
    float x, y, z, r;  // a sphere's centre and radius; r huge for other shapes
  };
  std::vector<Ball> entryBall;
  struct SolverBody {
    Vec3 pos;
    float invMass;
    Vec3 axisWeight;  // inverse mass on free axes, 0 on locked ones
    float pad;
  };
  struct SolverContact {
    uint32_t ba, bb;
    Vec3 offA;
    float ra;
    Vec3 offB;
    float rb;
    bool spheres;
    uint8_t shapes;  // type of a * 3 + type of b
  };
  std::vector<SolverBody> solverBodies;
  // The contacts the first solver pass found within reach (the only ones
  // worth a pass after it), in candidate order, and what each leaves.
  std::vector<SolverContact> solverContacts;
  std::vector<uint32_t> active;     // the solid candidate of each
  std::vector<uint8_t> touching;    // whether it touched in the first pass
  std::vector<uint32_t> touchList;  // the touching ones, in order
  std::vector<Vec3> normal;         // of a touching one: its normal in the last pass
  std::vector<float> gap;           // of a touching one: separation left by the last pass

  // --- what a step leaves for the next one ---
  // A dynamic body's move yields to the bodies it touched in the last step
  // (see PhysicsWorld::PrepareYields). Each touch is kept twice, once from
  // each body's side, grouped by the body's scratch index of that step,
  // already in the form the next step's walks read; the next step only
  // follows the bodies that left since (the scratch arrays keep their
  // order when compacted) and drops the touches of those.
  struct Lean {
    Vec3 out;     // from this body toward the other
    float limit;  // max(0, away) + gap, the approach allowed
    float share;  // of the excess approach given up (1 toward heavier sides)
    float away;   // how far the other moved away from this one in that step
    float gap;    // separation left after that step (0 when still overlapping)
    int32_t other;  // scratch body of the other side, -1 for a static one
  };
  static constexpr int32_t kGoneSide = -2;  // a static side whose collider left
  struct StaticSide {
    uint32_t lean;                        // the touch
    uint32_t proxySlot, proxyGeneration;  // of the static side's collider
  };
  std::vector<Lean> lean;
  std::vector<uint32_t> keptStart;     // by scratch body of the step that kept them: its range
  std::vector<uint32_t> keptCursor;
  std::vector<float> keptInvMass;      // and its inverse mass then (the shares' either side)
  std::vector<StaticSide> staticSides;
  size_t keptBodies = 0;
  std::vector<int32_t> bodyRemap;      // scratch body of the last step -> this step's, -1 gone
  bool bodiesRemapped = false;
  // This step's view, by scratch body: its touches (none when it does not
  // yield) and its inverse mass when they were kept (0 for a body that
  // joined since).
  std::vector<uint32_t> leanFirst, leanCount;
  std::vector<float> leanOwnInvMass;
  std::vector<Vec3> moved;                     // scratch body -> its displacement this step

  // --- tracked pairs (enter / stay / exit) ---
  enum : uint8_t { kCollision = 0, kTriggerKind = 1 };
  enum : uint8_t { kEnter = 0, kStay = 1, kExit = 2 };
  struct PairRecord {
    uint64_t key = 0;  // lower serial, higher serial, kind
    Collider* c[2] = {nullptr, nullptr};
    GameObject* rbObject[2] = {nullptr, nullptr};  // body's object when it is not the collider's
    uint32_t slot[2] = {0, 0};
    uint32_t generation[2] = {0, 0};
    uint8_t kind = 0;
    uint8_t state = 0;
    uint8_t entered = 0;  // bit per side: enter delivered, exit not yet
    bool killed = false;  // ended early (a side left the world)
  };
  std::vector<PairRecord> current;  // found this step, unsorted
  std::vector<PairRecord> pairs;    // sorted union of this step: enters, stays, exits
  std::vector<PairRecord> merged;   // scratch for the merge
  struct SortItem {
    uint64_t key;
    uint32_t index;
  };
  std::vector<SortItem> sortA, sortB;
  std::vector<uint32_t> pairStart;  // per proxy slot: range in pairIndex
  std::vector<uint32_t> pairIndex;
  std::vector<uint32_t> pairCursor;

  // --- settings and state ---
  uint32_t matrix[kLayerCount];
  bool stepping = false;
  int deliveryDepth = 0;  // callbacks running (Step refuses to nest inside them)
  uint32_t queryStamp = 0;
  bool warnedNonFinite = false;
  std::vector<Collider*> scratchColliders;
  // OverlapSphere's results before they are put in serial order.
  struct QueryHit {
    uint32_t serial, proxy;
  };
  std::vector<QueryHit> queryHits, queryScratch;
  QueryCache queryCache;  // OverlapSphere's last answers (queries.cpp)

  Impl() {
    for (uint32_t& row : matrix) row = ~0u;
  }
};

}  // namespace eng
