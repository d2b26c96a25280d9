#include "engine/render/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

constexpr int kSegments = 16;  // around the y axis

struct ProfilePoint {
  float r, y;    // distance from the axis, height
  float nr, ny;  // normal in the same plane
};

// Revolves a profile that runs from the bottom of the solid to its top
// (over the outside) around the y axis.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments = kSegments) {
  uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(a), s = std::sin(a);
      m.vertices.push_back({{p.r * c, p.y, p.r * s}, Normalized(Vec3(p.nr * c, p.ny, p.nr * s))});
    }
  }
  int stride = segments + 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    // Two rings at one place only change the normal (a hard edge): no faces between them.
    if (profile[i].r == profile[i + 1].r && profile[i].y == profile[i + 1].y) continue;
    for (int j = 0; j < segments; ++j) {
      auto at = [&](size_t ring, int k) { return static_cast<uint16_t>(base + ring * static_cast<size_t>(stride) + static_cast<size_t>(k)); };
      uint16_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j), d = at(i + 1, j + 1);
      // A ring on the axis collapses to a point: skip the triangle that would be flat.
      if (profile[i].r > 1e-6f) m.indices.insert(m.indices.end(), {a, c, b});
      if (profile[i + 1].r > 1e-6f) m.indices.insert(m.indices.end(), {b, c, d});
    }
  }
}

void Hemisphere(std::vector<ProfilePoint>& out, float centerY, float radius, float from, float to, int steps) {
  for (int k = 0; k <= steps; ++k) {
    float t = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
    float c = std::cos(t), s = std::sin(t);
    out.push_back({radius * c, centerY + radius * s, c, s});
  }
}

void Face(MeshData& m, Vec3 n, Vec3 u, Vec3 v) {
  // Corners in counter-clockwise order seen from the side `n` points to.
  uint16_t base = static_cast<uint16_t>(m.vertices.size());
  Vec3 c = n * 0.5f;
  u *= 0.5f;
  v *= 0.5f;
  for (Vec3 p : {c - u - v, c + u - v, c + u + v, c - u + v}) m.vertices.push_back({p, n});
  m.indices.insert(m.indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                     static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
}

MeshData Build(Shape shape) {
  MeshData m;
  const float h = kPi / 2;
  switch (shape) {
    case Shape::Box:
      Face(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
      Face(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
      Face(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
      Face(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
      Face(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
      Face(m, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
      break;
    case Shape::Sphere: {
      std::vector<ProfilePoint> p;
      Hemisphere(p, 0, 0.5f, -h, h, 10);
      Lathe(m, p);
      break;
    }
    case Shape::Capsule: {
      std::vector<ProfilePoint> p;
      Hemisphere(p, -0.5f, 0.5f, -h, 0, 5);
      Hemisphere(p, 0.5f, 0.5f, 0, h, 5);
      Lathe(m, p);
      break;
    }
    case Shape::Cylinder:
      Lathe(m, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}, {0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}, {0.5f, 1, 0, 1}, {0, 1, 0, 1}});
      break;
    case Shape::Cone: {
      Vec2 side = glm::normalize(Vec2(1, 0.5f));
      Lathe(m, {{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, side.x, side.y}, {0, 0.5f, side.x, side.y}});
      break;
    }
    case Shape::Torus: {
      const float major = 0.35f, minor = 0.15f;
      std::vector<ProfilePoint> p;
      const int steps = 10;
      for (int k = 0; k <= steps; ++k) {
        // Bottom of the tube, its outside, top, inside, and back.
        float a = -h + 2 * kPi * static_cast<float>(k) / steps;
        p.push_back({major + minor * std::cos(a), minor * std::sin(a), std::cos(a), std::sin(a)});
      }
      Lathe(m, p, 20);
      break;
    }
    case Shape::Quad:
      Face(m, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
      for (auto& v : m.vertices) v.position.z = 0;
      break;
    case Shape::Plane:
      Face(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
      for (auto& v : m.vertices) v.position.y = 0;
      break;
    case Shape::Count:
      break;
  }
  for (const MeshVertex& v : m.vertices) m.boundingRadius = std::max(m.boundingRadius, Magnitude(v.position));
  return m;
}

}  // namespace

const MeshData& GetMesh(Shape shape) {
  static const auto meshes = [] {
    std::array<MeshData, static_cast<size_t>(Shape::Count)> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = Build(static_cast<Shape>(i));
    return all;
  }();
  return meshes[std::min(static_cast<size_t>(shape), meshes.size() - 1)];
}

}  // namespace eng
