// The procedural shapes: sizes as documented and faces that point out.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/meshes.h"
#include "engine/render/render_list.h"

namespace eng::test {
namespace {

// Checks the procedural meshes against a table with one row of expected bounds per shape. Each row
// is fed to two parameterised tests that fetch the mesh with GetMesh: one compares its extent and
// bounding radius, the other its winding, normals and triangle count. The directions of the two
// flat shapes are pinned by a test of their own, since bounds alone cannot tell front from back.
struct ShapeCase {
  Shape shape;
  const char* name;
  Vec3 min, max;  // bounds
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ShapeCase;
// failures then show the name instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshTest, HasTheDocumentedSize) {
  const ShapeCase& c = GetParam();
  const MeshData& m = GetMesh(c.shape);
  // The bounds start inside out, so the first vertex replaces both.
  Vec3 lo{1e9f}, hi{-1e9f};
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], c.min[k], 0.02f) << "axis " << k;
    EXPECT_NEAR(hi[k], c.max[k], 0.02f) << "axis " << k;
  }
  float farthest = 0;
  for (const MeshVertex& v : m.vertices) farthest = std::max(farthest, Magnitude(v.position));
  // The radius is measured from the mesh's origin to its farthest vertex; for the box that is the
  // square root of 0.75, about 0.866.
  EXPECT_FLOAT_EQ(m.boundingRadius, farthest);
}

TEST_P(MeshTest, EveryTriangleFacesOutwardWithUnitNormals) {
  const MeshData& m = GetMesh(GetParam().shape);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_GT(m.indices.size(), 0u);
  EXPECT_EQ(RenderList::TriangleCount(GetParam().shape), static_cast<int>(m.indices.size() / 3));
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    // The cross product points to the side from which the triangle is wound, and its length is
    // twice the area.
    Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle without area has no direction, so the winding check below would mean nothing.
    ASSERT_GT(Magnitude(face), 1e-7f) << "degenerate triangle " << i / 3;
    // Outward is judged by the vertex normals, not by the direction from the centre, which would
    // fail on the inside of the torus. Only the sign of the dot product counts, so the sum needs
    // no normalising.
    Vec3 shading = a.normal + b.normal + c.normal;
    EXPECT_GT(glm::dot(face, shading), 0) << "triangle " << i / 3 << " is wound inward";
    for (const MeshVertex* v : {&a, &b, &c}) EXPECT_NEAR(Magnitude(v->normal), 1, 1e-4f);
  }
}

// The row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshTest,
    ::testing::Values(ShapeCase{Shape::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{Shape::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{Shape::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{Shape::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{Shape::Cone, "Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{Shape::Torus, "Torus", {-0.5f, -0.15f, -0.5f}, {0.5f, 0.15f, 0.5f}},
                      ShapeCase{Shape::Quad, "Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                      ShapeCase{Shape::Plane, "Plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshFacingTest, TheQuadFacesTheCameraAndThePlaneFacesUp) {
  for (const MeshVertex& v : GetMesh(Shape::Quad).vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
  for (const MeshVertex& v : GetMesh(Shape::Plane).vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
}

}  // namespace
}  // namespace eng::test
