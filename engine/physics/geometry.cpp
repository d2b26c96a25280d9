/*
 * Builds world-space shapes from collider descriptions and computes pair contacts, sphere overlaps
 * and ray hits on them. MakeWorldShape comes first: the other functions switch on the type it sets
 * and read only the fields that type fills. Capsules are mostly reduced to a sphere at the
 * relevant point of their segment, so contacts end in the sphere-sphere, sphere-box or box-box
 * routine. Collide turns each result so that the normal runs from its first shape to its second.
 * Nothing is kept between calls.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <limits>

namespace eng::phys {

namespace {

constexpr float kEps = 1e-6f;

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Projects p onto the line and clamps to the ends. For a = (0,0,0), b = (4,0,0), p = (6,1,0), t is
// 24/16 = 1.5, clamped to 1, which gives b.
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A capsule no taller than its diameter has a zero-length segment; this avoids dividing by zero.
  if (len2 < 1e-12f) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Closest points of segments p1q1 and p2q2 (the classic clamped solution).
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) {
    c1 = p1;
    c2 = p2;
    return;
  }
  // The first segment is a point, so s stays 0 and only t needs solving.
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      // Near zero when the segments are parallel. Many pairs are then equally close, so s starts
      // at 0 and t follows from it.
      float denom = a * e - b * b;
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the second point, so the best s has to be solved again for that end. For
      // (0,0,0)-(4,0,0) against (1,3,0)-(1,1,0), s is 0.25 and t is 1.5; t becomes 1, s stays
      // 0.25, and the points are (1,0,0) and (1,1,0).
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

Vec3 ClosestOnBox(const WorldShape& box, Vec3 p) {
  // The axes are orthonormal, so the transpose is the inverse rotation. A point inside the box
  // comes back unchanged apart from rounding.
  Vec3 local = glm::transpose(box.axes) * (p - box.c);
  Vec3 q = glm::clamp(local, -box.h, box.h);
  return box.c + box.axes * q;
}

// Sphere (cs, r) against a box; n points from the box toward the sphere.
void SphereBox(Vec3 cs, float r, const WorldShape& box, Vec3 fallback, Vec3& n, float& depth) {
  Vec3 local = glm::transpose(box.axes) * (cs - box.c);
  Vec3 q = glm::clamp(local, -box.h, box.h);
  Vec3 diff = local - q;
  float d2 = glm::dot(diff, diff);
  if (d2 > 1e-12f) {
    float dist = std::sqrt(d2);
    n = box.axes * (diff / dist);
    depth = r - dist;
    return;
  }
  // Centre inside the box: leave through the nearest face.
  int axis = 0;
  float best = std::numeric_limits<float>::max();
  // With half extents 1, r = 0.25 and the centre at (0.5, 0, 0), the gaps are 0.5, 1 and 1. The
  // sphere leaves along +x with depth 0.25 + 0.5 = 0.75.
  for (int i = 0; i < 3; ++i) {
    float gap = box.h[i] - std::abs(local[i]);
    if (gap < best) {
      best = gap;
      axis = i;
    }
  }
  // No gap compared smaller, as happens when the coordinates are NaN, so no face was chosen.
  if (best == std::numeric_limits<float>::max()) {
    n = fallback;
    depth = r;
    return;
  }
  float sign = local[axis] < 0 ? -1.0f : 1.0f;
  // On the middle plane both faces are equally near; the fallback picks the side so the result is
  // repeatable.
  if (local[axis] == 0) sign = glm::dot(fallback, box.axes[axis]) < 0 ? -1.0f : 1.0f;
  n = box.axes[axis] * sign;
  depth = r + best;
}

// The point of a capsule's segment nearest to a box, by alternating
// closest-point steps (both are convex, so this settles in a few rounds).
Vec3 SegmentPointNearBox(Vec3 p0, Vec3 p1, const WorldShape& box) {
  // If this first point already lies inside the box, its closest box point is itself and the loop
  // stops at once, leaving SphereBox to handle the inside case.
  Vec3 p = ClosestOnSegment(p0, p1, box.c);
  for (int i = 0; i < 4; ++i) {
    Vec3 q = ClosestOnBox(box, p);
    Vec3 next = ClosestOnSegment(p0, p1, q);
    if (glm::dot(next - p, next - p) < 1e-12f) break;
    p = next;
  }
  return p;
}

// Separating-axis test of two boxes; depth is the smallest overlap over the
// fifteen axes (negative: the largest gap), n that axis from a toward b.
void BoxBox(const WorldShape& a, const WorldShape& b, Vec3 fallback, Vec3& n, float& depth) {
  Vec3 t = b.c - a.c;
  float bestDepth = std::numeric_limits<float>::max();
  Vec3 bestAxis = fallback;
  auto test = [&](Vec3 axis) {
    float len2 = glm::dot(axis, axis);
    // Parallel edges have a cross product near zero, which gives no axis; the face axes already
    // cover that case.
    if (len2 < 1e-10f) return;
    axis /= std::sqrt(len2);
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      // Sums the half extents projected on the axis, giving each box's half-width along it.
      ra += a.h[i] * std::abs(glm::dot(a.axes[i], axis));
      rb += b.h[i] * std::abs(glm::dot(b.axes[i], axis));
    }
    float dist = glm::dot(t, axis);
    float overlap = ra + rb - std::abs(dist);
    // The strict comparison lets the earlier axis win a tie, so face axes, tested first, are
    // preferred to edge pairs. Boxes of half extent 1 set 1.5 apart on x overlap by 0.5 there and
    // 2 on y and z, giving +x and 0.5.
    if (overlap < bestDepth) {
      bestDepth = overlap;
      bestAxis = dist < 0 ? -axis : axis;
      if (dist == 0) bestAxis = glm::dot(axis, fallback) < 0 ? -axis : axis;
    }
  };
  for (int i = 0; i < 3; ++i) test(a.axes[i]);
  for (int i = 0; i < 3; ++i) test(b.axes[i]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) test(glm::cross(a.axes[i], b.axes[j]));
  n = bestAxis;
  depth = bestDepth;
}

// Solves the quadratic with leading coefficient 1, which needs d to be unit length. From (-3,0,0)
// along +x at a unit sphere on the origin: b = -3, cc = 8, disc = 1, so t = 3 - 1 = 2.
bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return false;  // starts inside
  if (b > 0) return false;    // pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  float hit = -b - std::sqrt(disc);
  if (hit < 0 || hit > maxT) return false;
  t = hit;
  // A radius near zero cannot be divided by, so the normal faces back along the ray.
  normal = r > kEps ? (o + d * hit - c) / r : -d;
  return true;
}

// Clips the ray against three pairs of planes in box space; the last pair entered supplies the
// face. From x = 3 along -x with half extent 1, t1 = 4 and t2 = 2 swap, so t = 2 on the +x face.
bool RayBox(const WorldShape& box, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  glm::mat3 inv = glm::transpose(box.axes);
  Vec3 lo = inv * (o - box.c);
  Vec3 ld = inv * d;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these planes is either between them throughout or misses; dividing would
    // give infinities or NaN.
    if (std::abs(ld[i]) < 1e-12f) {
      if (lo[i] < -box.h[i] || lo[i] > box.h[i]) return false;
      continue;
    }
    float inv_d = 1.0f / ld[i];
    float t1 = (-box.h[i] - lo[i]) * inv_d;
    float t2 = (box.h[i] - lo[i]) * inv_d;
    float sign = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  if (enterAxis < 0 || tEnter < 0 || tEnter > maxT) return false;  // inside, behind or too far
  t = tEnter;
  normal = box.axes[enterAxis] * enterSign;
  return true;
}

// Tries the cylindrical side first, then a sphere at each end, and keeps the nearest hit.
bool RayCapsule(const WorldShape& cap, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  Vec3 p0 = cap.c - cap.seg, p1 = cap.c + cap.seg;
  float r = cap.r;
  Vec3 nearest = ClosestOnSegment(p0, p1, o);
  if (glm::dot(o - nearest, o - nearest) <= r * r) return false;  // starts inside
  float best = std::numeric_limits<float>::infinity();
  Vec3 bestN{0, 0, 0};
  float len = glm::length(p1 - p0);
  if (len > kEps) {
    Vec3 u = (p1 - p0) / len;
    Vec3 m = o - p0;
    float md = glm::dot(m, u), nd = glm::dot(d, u);
    // Removing the parts along the axis leaves a ray against a circle. d is no longer unit length
    // here, hence the a in the quadratic.
    Vec3 dp = d - u * nd, mp = m - u * md;
    float a = glm::dot(dp, dp), b = glm::dot(mp, dp), c = glm::dot(mp, mp) - r * r;
    if (a > 1e-12f) {
      float disc = b * b - a * c;
      if (disc >= 0) {
        float hit = (-b - std::sqrt(disc)) / a;
        float s = md + hit * nd;
        // A hit beyond either end of the segment is not on the side; the end spheres decide there.
        if (hit >= 0 && s >= 0 && s <= len) {
          best = hit;
          Vec3 point = o + d * hit;
          bestN = (point - (p0 + u * s)) / r;
        }
      }
    }
  }
  float th;
  Vec3 nh;
  // Passing the best distance so far as the limit keeps a farther cap from replacing a nearer hit.
  if (RaySphere(p0, r, o, d, std::min(maxT, best), th, nh) && th < best) {
    best = th;
    bestN = nh;
  }
  if (RaySphere(p1, r, o, d, std::min(maxT, best), th, nh) && th < best) {
    best = th;
    bestN = nh;
  }
  // Also the range check for the side hit, which was not held to maxT earlier. With no hit best is
  // still infinite; the negated form rejects NaN too.
  if (!(best <= maxT)) return false;
  t = best;
  normal = bestN;
  return true;
}

}  // namespace

void SphereBox(Vec3 sphere, float r, Vec3 boxCenter, Vec3 half, const glm::mat3& axes, Vec3& n, float& depth) {
  const Vec3 local = glm::transpose(axes) * (sphere - boxCenter);
  const Vec3 q = glm::clamp(local, -half, half);
  const Vec3 diff = local - q;
  const float d2 = glm::dot(diff, diff);
  if (d2 > 1e-12f) {
    const float dist = std::sqrt(d2);
    n = axes * (diff / dist);
    depth = r - dist;
    return;
  }
  // Centre inside the box: leave through the nearest face.
  int axis = 0;
  float best = half.x - std::abs(local.x);
  for (int i = 1; i < 3; ++i) {
    const float gap = half[i] - std::abs(local[i]);
    if (gap < best) {
      best = gap;
      axis = i;
    }
  }
  depth = r + best;
  // Zero when the centre lies exactly on the middle plane of the chosen axis, even if it is off
  // centre on the others. The caller must then supply a direction.
  n = local[axis] == 0 ? Vec3(0) : axes[axis] * (local[axis] < 0 ? -1.0f : 1.0f);
}

WorldShape MakeWorldShape(const LocalShape& s, Vec3 position, Quat rotation, Vec3 scale) {
  WorldShape w;
  w.type = s.type;
  Vec3 absScale = glm::abs(scale);
  // The offset keeps the sign of the scale while sizes use its absolute value, so mirroring moves
  // the shape without making extents negative: scale x of -2 puts a centre of 1 at -2.
  w.c = position + rotation * (scale * s.center);
  switch (s.type) {
    case kSphere:
      w.r = std::abs(s.radius) * MaxAbs(scale);
      break;
    case kBox:
      w.h = glm::abs(s.size) * 0.5f * absScale;
      w.axes = glm::mat3_cast(rotation);
      break;
    case kCapsule: {
      // Clamped because it indexes the scale and axes below.
      int dir = std::clamp(s.direction, 0, 2);
      float along = absScale[dir];
      float cross = std::max(absScale[(dir + 1) % 3], absScale[(dir + 2) % 3]);
      w.r = std::abs(s.radius) * cross;
      // The height includes both caps. Radius 0.5 and height 2 at scale 1 leave half = 0.5; at
      // scale (3,1,1) along y the radius is 1.5, 1 - 1.5 clamps to 0, and the capsule becomes a
      // sphere.
      float half = std::max(0.0f, std::abs(s.height) * 0.5f * along - w.r);
      w.axes = glm::mat3_cast(rotation);
      w.seg = w.axes[dir] * half;
      break;
    }
  }
  return w;
}

Aabb BoundsOf(const WorldShape& s) {
  Vec3 e;
  switch (s.type) {
    case kSphere:
      e = Vec3(s.r);
      break;
    case kBox: {
      glm::mat3 a = s.axes;
      // Absolute values add up the reach of the farthest corner: half extents of 1 turned 45
      // degrees about y reach 0.707 + 0.707 = 1.414 on x.
      e = glm::abs(a[0]) * s.h.x + glm::abs(a[1]) * s.h.y + glm::abs(a[2]) * s.h.z;
      break;
    }
    default:
      e = glm::abs(s.seg) + Vec3(s.r);
      break;
  }
  return {s.c - e, s.c + e};
}

void Collide(const WorldShape& a, const WorldShape& b, Vec3 fallback, Vec3& n, float& depth) {
  // Packs the ordered pair in base 3, so each combination has its own value: box and capsule give
  // 1 * 3 + 2 = 5.
  switch (a.type * 3 + b.type) {
    case kSphere * 3 + kSphere:
      CollideSpheres(a.c, a.r, b.c, b.r, fallback, n, depth);
      return;
    case kSphere * 3 + kBox:
      // SphereBox points from the box to the sphere, the reverse of what is wanted here. The
      // fallback goes in negated so that it comes out right once n is flipped.
      SphereBox(a.c, a.r, b, -fallback, n, depth);
      n = -n;
      return;
    case kBox * 3 + kSphere:
      SphereBox(b.c, b.r, a, fallback, n, depth);
      return;
    case kBox * 3 + kBox:
      BoxBox(a, b, fallback, n, depth);
      return;
    case kCapsule * 3 + kSphere: {
      Vec3 p = ClosestOnSegment(a.c - a.seg, a.c + a.seg, b.c);
      CollideSpheres(p, a.r, b.c, b.r, fallback, n, depth);
      return;
    }
    case kSphere * 3 + kCapsule: {
      Vec3 p = ClosestOnSegment(b.c - b.seg, b.c + b.seg, a.c);
      CollideSpheres(a.c, a.r, p, b.r, fallback, n, depth);
      return;
    }
    case kCapsule * 3 + kCapsule: {
      Vec3 pa, pb;
      ClosestSegmentSegment(a.c - a.seg, a.c + a.seg, b.c - b.seg, b.c + b.seg, pa, pb);
      CollideSpheres(pa, a.r, pb, b.r, fallback, n, depth);
      return;
    }
    case kCapsule * 3 + kBox: {
      Vec3 p = SegmentPointNearBox(a.c - a.seg, a.c + a.seg, b);
      SphereBox(p, a.r, b, -fallback, n, depth);
      n = -n;
      return;
    }
    case kBox * 3 + kCapsule: {
      Vec3 p = SegmentPointNearBox(b.c - b.seg, b.c + b.seg, a);
      SphereBox(p, b.r, a, fallback, n, depth);
      return;
    }
    default:
      // An unknown type is reported as separated, with a depth of -1.
      n = fallback;
      depth = -1;
      return;
  }
}

// Compares squared distances to avoid square roots.
bool SphereOverlaps(Vec3 center, float radius, const WorldShape& s) {
  switch (s.type) {
    case kSphere: {
      float sum = radius + s.r;
      return glm::dot(center - s.c, center - s.c) <= sum * sum;
    }
    case kBox: {
      Vec3 q = ClosestOnBox(s, center);
      return glm::dot(center - q, center - q) <= radius * radius;
    }
    default: {
      Vec3 p = ClosestOnSegment(s.c - s.seg, s.c + s.seg, center);
      float sum = radius + s.r;
      return glm::dot(center - p, center - p) <= sum * sum;
    }
  }
}

// t and normal are written only on a hit, so after false they keep the caller's values.
bool Raycast(const WorldShape& s, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  switch (s.type) {
    case kSphere:
      return RaySphere(s.c, s.r, o, d, maxT, t, normal);
    case kBox:
      return RayBox(s, o, d, maxT, t, normal);
    default:
      return RayCapsule(s, o, d, maxT, t, normal);
  }
}

}  // namespace eng::phys
