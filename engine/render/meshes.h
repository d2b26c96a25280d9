// The procedural low-poly meshes behind MeshRenderer's shapes (sizes in
// mesh_renderer.h). Triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // three per triangle
  float boundingRadius = 0;       // around the origin
};

// Built once per shape and kept.
const MeshData& GetMesh(Shape shape);

}  // namespace eng
