// Sphere overlap and ray queries, and the Physics helpers.
//
// Queries read the poses of the last step (and of colliders enabled since,
// as they were at enabling), like the engine the game was written for with
// automatic transform syncing off. Candidates come from the grid, from the
// proxies too big for it, from those enabled since the build and from those
// the solve pushed out of their cells; results are sorted by serial.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace eng {

using Impl = PhysicsWorld::Impl;

namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool HitsTriggers(const PhysicsSettings& s, QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::UseGlobal ? s.queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}

uint32_t NextStamp(Impl& m) {
  if (++m.queryStamp == 0) {
    std::fill(m.stamp.begin(), m.stamp.end(), 0u);
    m.queryStamp = 1;
  }
  return m.queryStamp;
}

phys::WorldShape ShapeOf(const Impl& m, uint32_t i) {
  phys::WorldShape w;
  w.c = m.center[i];
  w.r = m.radius[i];
  w.h = m.half[i];
  w.type = m.type[i];
  w.seg = m.seg[i];
  w.axes = m.axes[i];
  return w;
}

// Calls visit(i) once for every proxy whose grid cells meet `area` (plus the
// ones outside the table), until visit returns true. Each proxy is visited
// at most once per query.
template <class Visit>
void ForCandidates(Impl& m, const phys::Aabb& area, Visit&& visit) {
  const uint32_t stamp = NextStamp(m);
  const size_t n = m.meta.size();
  auto once = [&](uint32_t i) {
    if (m.stamp[i] == stamp) return false;
    m.stamp[i] = stamp;
    if (m.flags[i] & (Impl::kDead | Impl::kSkip)) return false;
    return visit(i);
  };
  // A small proxy is filed under the cell of the centre of its grid bounds,
  // and those bounds hold its bounds (unless the solve pushed it out: those
  // are listed apart). So only cells within the widest small proxy's half
  // width of the area can hold one that meets it, and its grid bounds must
  // meet the area too, which the entry beside it tells without a look at
  // the proxy. The margin covers the rounding of the centres.
  const float margin =
      m.smallReach + 0.01f +
      1e-6f * std::max({std::abs(area.min.x), std::abs(area.max.x), std::abs(area.min.z), std::abs(area.max.z)});
  const phys::CellRange r = m.grid.RangeOf({area.min - Vec3(margin), area.max + Vec3(margin)});
  if (!m.gridValid || r.Count() > static_cast<int64_t>(n) + 64) {
    for (uint32_t i = 0; i < n; ++i)
      if (once(i)) return;
    return;
  }
  const phys::GridEntry probe{area.min.x, area.min.z, area.max.x, area.max.z, area.min.y, area.max.y, 0, 0, 0};
  if (m.grid.dense()) {
    // A row of cells is one run of entries.
    const phys::GridEntry* entries = m.grid.entries().data();
    for (int32_t z = r.z0; z <= r.z1; ++z) {
      uint32_t first, last;
      m.grid.Run(r.x0, z, r.x1 - r.x0 + 1, first, last);
      for (uint32_t k = first; k < last; ++k)
        if (phys::Overlaps(probe, entries[k]) && once(entries[k].proxy)) return;
    }
  } else {
    for (int32_t z = r.z0; z <= r.z1; ++z)
      for (int32_t x = r.x0; x <= r.x1; ++x) {
        const uint32_t slot = m.grid.Slot(x, z);
        for (const phys::GridEntry* e = m.grid.begin(slot); e != m.grid.end(slot); ++e)
          if (e->x == x && e->z == z && phys::Overlaps(probe, *e) && once(e->proxy)) return;
      }
  }
  for (uint32_t i : m.big)
    if (once(i)) return;
  for (uint32_t i : m.escaped)
    if (once(i)) return;
  for (size_t i = m.gridCount; i < n; ++i)
    if (once(static_cast<uint32_t>(i))) return;
}

bool ValidSphere(const char* what, Vec3 center, float radius) {
  if (Finite(center) && std::isfinite(radius)) return true;
  Log::Error(what, ": centre or radius is not finite; nothing found");
  return false;
}

bool SameBits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// The answer kept for this very query, if it still holds: no step since
// (a step moves every proxy and compacts the arrays), no proxy joined since
// that the query would have looked at (a new one is appended), and none of
// the kept hits left (one that leaves is only marked dead until the next
// step, so the kept indices still name the same proxies). Anything else
// that joined or left cannot change the answer.
QueryCache::Entry* KeptAnswer(Impl& m, uint64_t steps, Vec3 center, float radius, uint32_t mask, bool triggers) {
  for (QueryCache::Entry& e : m.queryCache.entries) {
    if (!e.valid || e.steps != steps || e.mask != mask || e.triggers != triggers || !SameBits(e.radius, radius) ||
        !SameBits(e.center.x, center.x) || !SameBits(e.center.y, center.y) || !SameBits(e.center.z, center.z))
      continue;
    const size_t n = m.meta.size();
    bool holds = n >= e.proxies && m.deadProxies >= e.dead;
    for (size_t i = e.proxies; holds && i < n; ++i) {
      const uint8_t f = m.flags[i];
      if (!(f & Impl::kDead) && (mask & m.layerBit[i]) && (triggers || !(f & Impl::kTrigger))) holds = false;
    }
    if (holds && m.deadProxies != e.dead)
      for (uint32_t p : e.proxy)
        if (m.flags[p] & Impl::kDead) {
          holds = false;
          break;
        }
    if (!holds) {
      e.valid = false;
      return nullptr;
    }
    e.proxies = n;
    e.dead = m.deadProxies;
    e.lastUse = ++m.queryCache.clock;
    return &e;
  }
  return nullptr;
}

void KeepAnswer(Impl& m, uint64_t steps, Vec3 center, float radius, uint32_t mask, bool triggers,
                const std::vector<Impl::QueryHit>& hits, const std::vector<Collider*>& out) {
  if (hits.size() > QueryCache::kMaxHits) return;
  QueryCache::Entry* e = &m.queryCache.entries[0];
  for (QueryCache::Entry& x : m.queryCache.entries)
    if (!x.valid || x.lastUse < e->lastUse) e = &x;
  e->valid = true;
  e->center = center;
  e->radius = radius;
  e->mask = mask;
  e->triggers = triggers;
  e->steps = steps;
  e->proxies = m.meta.size();
  e->dead = m.deadProxies;
  e->lastUse = ++m.queryCache.clock;
  e->proxy.clear();  // the vectors keep their reserved room
  for (const Impl::QueryHit& h : hits) e->proxy.push_back(h.proxy);
  e->hits.assign(out.begin(), out.end());
}

}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out,
                                QueryTriggerInteraction triggers) const {
  out.clear();
  if (!ValidSphere("Physics.OverlapSphere", center, radius) || radius < 0) return 0;
  Impl& m = *impl_;
  const bool withTriggers = HitsTriggers(settings_, triggers);
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  if (const QueryCache::Entry* kept = KeptAnswer(m, stats_.steps, center, radius, mask, withTriggers)) {
    out.assign(kept->hits.begin(), kept->hits.end());
    return static_cast<int>(out.size());
  }
  const phys::Aabb area{center - Vec3(radius), center + Vec3(radius)};
  // Sorted by keys kept beside the hits: reading the serial from each
  // collider object costs a cache miss per comparison, and a query over a
  // crowd finds thousands (a homing bullet's search for its target).
  std::vector<Impl::QueryHit>& hits = m.queryHits;
  hits.clear();
  ForCandidates(m, area, [&](uint32_t i) {
    if (!(mask & m.layerBit[i])) return false;
    if (!withTriggers && (m.flags[i] & Impl::kTrigger)) return false;
    if (!phys::Overlaps(area, m.box[i])) return false;
    bool overlaps;
    if (m.type[i] == phys::kSphere) {
      // The crowd's case, without copying the shape.
      const Vec3 d = center - m.center[i];
      const float sum = radius + m.radius[i];
      overlaps = glm::dot(d, d) <= sum * sum;
    } else {
      overlaps = phys::SphereOverlaps(center, radius, ShapeOf(m, i));
    }
    if (overlaps) hits.push_back({m.meta[i].serial, i});
    return false;
  });
  // Serials are unique, so any sort gives this order; a query over a crowd
  // finds thousands, which a radix sort orders several times faster.
  phys::RadixSort<4>(hits, m.queryScratch, [](const Impl::QueryHit& h) { return h.serial; });
  for (const Impl::QueryHit& h : hits) out.push_back(m.meta[h.proxy].collider);
  KeepAnswer(m, stats_.steps, center, radius, mask, withTriggers, hits, out);
  return static_cast<int>(out.size());
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction triggers) const {
  if (!ValidSphere("Physics.CheckSphere", center, radius) || radius < 0) return false;
  Impl& m = *impl_;
  const bool withTriggers = HitsTriggers(settings_, triggers);
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  const phys::Aabb area{center - Vec3(radius), center + Vec3(radius)};
  bool found = false;
  ForCandidates(m, area, [&](uint32_t i) {
    if (!(mask & m.layerBit[i])) return false;
    if (!withTriggers && (m.flags[i] & Impl::kTrigger)) return false;
    if (!phys::Overlaps(area, m.box[i])) return false;
    found = phys::SphereOverlaps(center, radius, ShapeOf(m, i));
    return found;
  });
  return found;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                           QueryTriggerInteraction triggers) const {
  hit = RaycastHit{};
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Log::Error("Physics.Raycast: origin, direction or distance is not finite; nothing hit");
    return false;
  }
  const float len = glm::length(direction);
  if (len < 1e-12f || maxDistance < 0) return false;
  const Vec3 d = direction / len;
  Impl& m = *impl_;
  const size_t n = m.meta.size();
  const bool withTriggers = HitsTriggers(settings_, triggers);
  const uint32_t mask = static_cast<uint32_t>(layerMask);

  float best = maxDistance;
  uint32_t bestSerial = 0;
  int32_t bestIndex = -1;
  Vec3 bestNormal{0, 0, 0};
  const uint32_t stamp = NextStamp(m);
  auto test = [&](uint32_t i) {
    if (m.stamp[i] == stamp) return;
    m.stamp[i] = stamp;
    if (m.flags[i] & (Impl::kDead | Impl::kSkip)) return;
    if (!(mask & m.layerBit[i])) return;
    if (!withTriggers && (m.flags[i] & Impl::kTrigger)) return;
    float t;
    Vec3 normal;
    if (!phys::Raycast(ShapeOf(m, i), origin, d, best, t, normal)) return;
    const uint32_t serial = m.meta[i].serial;
    if (bestIndex < 0 || t < best || (t == best && serial < bestSerial)) {
      best = t;
      bestSerial = serial;
      bestIndex = static_cast<int32_t>(i);
      bestNormal = normal;
    }
  };

  if (!m.gridValid) {
    for (uint32_t i = 0; i < n; ++i) test(i);
  } else {
    for (uint32_t i : m.big) test(i);
    for (uint32_t i : m.escaped) test(i);
    for (size_t i = m.gridCount; i < n; ++i) test(static_cast<uint32_t>(i));

    // Walk the cells the ray crosses on the XZ plane, nearest first, and
    // stop once the best hit lies before the next cell: anything nearer is
    // filed under a cell already seen.
    const phys::Aabb& wb = m.gridBounds;
    float t0 = 0, t1 = best;
    bool inside = wb.min.x <= wb.max.x;
    for (int axis : {0, 2}) {
      if (!inside) break;
      if (std::abs(d[axis]) < 1e-12f) {
        inside = origin[axis] >= wb.min[axis] && origin[axis] <= wb.max[axis];
        continue;
      }
      float a = (wb.min[axis] - origin[axis]) / d[axis], b = (wb.max[axis] - origin[axis]) / d[axis];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      inside = t0 <= t1;
    }
    if (inside) {
      const float cell = m.grid.cellSize();
      const float span = std::min(t1, 1e30f) - t0;
      const float crossings = (std::abs(d.x) + std::abs(d.z)) * span / cell + 2;
      if (crossings > static_cast<float>(n) + 64) {
        for (uint32_t i = 0; i < n; ++i) test(i);
      } else {
        const Vec3 start = origin + d * t0;
        int32_t cx = m.grid.CellOf(start.x), cz = m.grid.CellOf(start.z);
        const int32_t stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
        const float inf = std::numeric_limits<float>::infinity();
        auto firstCrossing = [&](int axis, int32_t c, int32_t step) {
          if (std::abs(d[axis]) < 1e-12f) return inf;
          const float boundary = static_cast<float>(step > 0 ? c + 1 : c) * cell;
          return (boundary - origin[axis]) / d[axis];
        };
        float nextX = firstCrossing(0, cx, stepX), nextZ = firstCrossing(2, cz, stepZ);
        const float deltaX = std::abs(d.x) < 1e-12f ? inf : cell / std::abs(d.x);
        const float deltaZ = std::abs(d.z) < 1e-12f ? inf : cell / std::abs(d.z);
        for (int guard = 0; guard < (1 << 20); ++guard) {
          // What the ray meets in this cell is filed here or in a neighbour.
          for (int32_t z = cz - 1; z <= cz + 1; ++z)
            for (int32_t x = cx - 1; x <= cx + 1; ++x) {
              if (!m.grid.Contains(x, z)) continue;
              const uint32_t slot = m.grid.Slot(x, z);
              for (const phys::GridEntry* e = m.grid.begin(slot); e != m.grid.end(slot); ++e)
                if (e->x == x && e->z == z) test(e->proxy);
            }
          const float exit = std::min(nextX, nextZ);
          if (exit > t1 || exit > best) break;
          if (nextX < nextZ) {
            cx += stepX;
            nextX += deltaX;
          } else {
            cz += stepZ;
            nextZ += deltaZ;
          }
        }
      }
    }
  }
  if (bestIndex < 0) return false;
  hit.point = origin + d * best;
  hit.normal = bestNormal;
  hit.distance = best;
  hit.collider = m.meta[static_cast<uint32_t>(bestIndex)].collider;
  return true;
}

// ---------------------------------------------------------------------------
// The Physics helpers
// ---------------------------------------------------------------------------

namespace Physics {

namespace {
PhysicsWorld* WorldOrWarn(const char* what) {
  PhysicsWorld* w = PhysicsWorld::Get();
  static bool warned = false;
  if (!w && !warned) {
    warned = true;
    Log::Warning(what, ": no PhysicsWorld exists for this engine; queries find nothing");
  }
  return w;
}
}  // namespace

PhysicsWorld* World() {
  return PhysicsWorld::Get();
}

Vec3 gravity() {
  PhysicsWorld* w = World();
  return w ? w->settings().gravity : PhysicsSettings{}.gravity;
}

void SetGravity(Vec3 g) {
  if (PhysicsWorld* w = WorldOrWarn("Physics.SetGravity")) w->settings().gravity = g;
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = WorldOrWarn("Physics.IgnoreLayerCollision")) w->SetLayerCollision(a, b, !ignore);
}

bool GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = World();
  return w ? !w->GetLayerCollision(a, b) : false;
}

int OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out,
                  QueryTriggerInteraction triggers) {
  out.clear();
  PhysicsWorld* w = WorldOrWarn("Physics.OverlapSphere");
  return w ? w->OverlapSphere(center, radius, layerMask, out, triggers) : 0;
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, out, triggers);
  return out;
}

bool CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = WorldOrWarn("Physics.CheckSphere");
  return w && w->CheckSphere(center, radius, layerMask, triggers);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
             QueryTriggerInteraction triggers) {
  hit = RaycastHit{};
  PhysicsWorld* w = WorldOrWarn("Physics.Raycast");
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
  return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

}  // namespace Physics

}  // namespace eng
