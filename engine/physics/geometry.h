// Private to engine/physics: shapes in world space and the tests between
// them (contact normal and depth, sphere overlap, ray hits). Game code uses
// physics.h only.
//
// Normals of a contact point from the first shape to the second; depth is
// the penetration (positive) or, where it is cheap to know, minus the gap.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/math.h"

namespace eng::phys {

enum ShapeType : uint8_t { kSphere = 0, kBox = 1, kCapsule = 2 };

struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
};

inline bool Overlaps(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.z <= b.max.z && b.min.z <= a.max.z &&
         a.min.y <= b.max.y && b.min.y <= a.max.y;
}

inline bool Contains(const Aabb& outer, const Aabb& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         outer.max.x >= inner.max.x && outer.max.y >= inner.max.y && outer.max.z >= inner.max.z;
}

// A shape in world space. Sphere: c, r. Box: c, half extents h along the
// columns of axes. Capsule: the segment c - seg .. c + seg, radius r.
struct WorldShape {
  Vec3 c{0, 0, 0};
  float r = 0;
  Vec3 h{0, 0, 0};
  uint8_t type = kSphere;
  Vec3 seg{0, 0, 0};
  glm::mat3 axes{1.0f};
};

// Local description of a collider, as its fields give it.
struct LocalShape {
  uint8_t type = kSphere;
  Vec3 center{0, 0, 0};
  float radius = 0.5f;    // sphere, capsule
  Vec3 size{1, 1, 1};     // box
  float height = 2;       // capsule
  int direction = 1;      // capsule axis
};

// The world shape of a local one under a transform (position, rotation,
// lossy scale), with the scaling rules of the engine the game was written
// for: spheres by the largest scale component, boxes per axis, capsules by
// the larger cross-axis scale and along their own axis.
WorldShape MakeWorldShape(const LocalShape& s, Vec3 position, Quat rotation, Vec3 scale);

Aabb BoundsOf(const WorldShape& s);

// Contact between two shapes; `fallback` is the normal used when the two
// centres coincide. Always fills n and depth.
void Collide(const WorldShape& a, const WorldShape& b, Vec3 fallback, Vec3& n, float& depth);

// Sphere-sphere, the crowd's common case, inline.
inline void CollideSpheres(Vec3 ca, float ra, Vec3 cb, float rb, Vec3 fallback, Vec3& n, float& depth) {
  Vec3 d = cb - ca;
  float d2 = glm::dot(d, d);
  float sum = ra + rb;
  if (d2 > 1e-12f) {
    float dist = std::sqrt(d2);
    n = d / dist;
    depth = sum - dist;
  } else {
    n = fallback;
    depth = sum;
  }
}

// Sphere against a box given by centre, half extents and axes; n points
// from the box toward the sphere, and is zero when the centres coincide.
void SphereBox(Vec3 sphere, float r, Vec3 boxCenter, Vec3 half, const glm::mat3& axes, Vec3& n, float& depth);

// True when the sphere touches or overlaps the shape.
bool SphereOverlaps(Vec3 center, float radius, const WorldShape& s);

// First hit of the ray o + t d (d unit length) with 0 <= t <= maxT. A ray
// that starts inside the shape does not hit it.
bool Raycast(const WorldShape& s, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal);

}  // namespace eng::phys
