// MeshRenderer: draws one procedural low-poly shape at its object's
// transform. The renderer groups every visible MeshRenderer of the same
// shape into one instanced draw, so a thousand enemies cost as many draw
// calls as fifty.
//
// Unit shapes (before `meshScale` and the transform's scale):
//   Box       1 x 1 x 1 cube centred on the origin
//   Sphere    diameter 1, centred
//   Capsule   diameter 1, height 2 (y from -1 to 1), like the usual engine capsule
//   Cylinder  diameter 1, height 2 (y from -1 to 1)
//   Cone      base diameter 1 at y = -0.5, apex at y = 0.5
//   Torus     ring of diameter 1 around y, tube diameter 0.3
//   Quad      1 x 1 in the xy plane, facing -z (toward a camera that looks along +z)
//   Plane     1 x 1 in the xz plane at y = 0, facing +y: one ground tile
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"

namespace eng {

enum class Shape : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Torus, Quad, Plane, Count };

// Procedural surface pattern, drawn from the world position in the
// fragment shader (ground tiles): `color` and `color2` alternate.
enum class Pattern : uint8_t {
  None = 0,     // plain `color`
  Checker = 1,  // squares of `patternScale` world units
  Stripes = 2,  // diagonal stripes `patternScale` units wide
  Noise = 3,    // soft value noise blotches of about `patternScale` units
  Grid = 4,     // `color` with thin `color2` lines every `patternScale` units
};

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(Shape s, Vec4 c = {1, 1, 1, 1}) : shape(s), color(c) {}
  ~MeshRenderer() override;

  Shape shape = Shape::Box;
  Vec4 color{1, 1, 1, 1};  // alpha below 1 draws in the transparent pass
  // Placement of the mesh relative to the transform (a body raised above
  // its feet, a flattened head), in the object's local units.
  Vec3 meshOffset{0, 0, 0};
  Vec3 meshScale{1, 1, 1};
  Quat meshRotation{1, 0, 0, 0};
  // A soft dark disc under the object on the ground plane (y = 0), sized
  // from the mesh's footprint times `shadowScale`.
  bool castShadow = false;
  float shadowScale = 1;
  bool visible = true;
  // Unlit meshes ignore the light (glowing bullets, pickups).
  bool unlit = false;
  Pattern pattern = Pattern::None;
  Vec4 color2{0, 0, 0, 1};
  float patternScale = 1;

  // A white hit flash that fades out over `seconds` of game time: it
  // freezes with the rest of the game while the time scale is 0.
  void Flash(float seconds = 0.1f);
  // 0..1 strength of the flash at game time `now` (seconds).
  float FlashAmount(double now) const;

  void OnEnable() override { RenderRegistry<MeshRenderer>::Add(*this); }
  void OnDisable() override { RenderRegistry<MeshRenderer>::Remove(*this); }

 private:
  friend class RenderRegistry<MeshRenderer>;
  int32_t registryIndex_ = -1;
  double flashEnd_ = -1;
  float flashDuration_ = 0;
};

}  // namespace eng
