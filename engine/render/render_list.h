// RenderList: everything one frame draws, gathered on the CPU in a single
// walk of the scene and grouped into the exact draw calls the GPU backend
// issues, so a headless run can count them.
//
// Draw order (each step is one instanced draw when it has anything):
//   1. ground tiles (Plane meshes)
//   2. blob shadows
//   3. every other opaque shape, one draw per shape
//   4. transparent meshes, one draw per shape
//   5. particles and trails (depth-tested, not depth-writing)
//   6. world-space canvases and world texts (over the scene)
//   7. screen-space canvases, by sorting order, in hierarchy order
//   8. the diagnostics overlay
//
// Buffers are cleared, never freed, between frames: once a scene has
// reached its peak the list builds without touching the heap.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

class SpriteAtlas;
class Canvas;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;    // meshes and quads drawn
  int triangles = 0;
  int liveObjects = 0;  // scene objects alive in the engine
  int meshes = 0;       // mesh instances (of `instances`)
  int culled = 0;       // mesh renderers outside the view
};

// Per-instance data of a mesh, in the layout of the backend's instance
// attributes: the 3 x 4 model matrix as rows, colours, and
// (flash, pattern, patternScale, unlit).
struct MeshInstance {
  Vec4 row0, row1, row2;
  Vec4 color;
  Vec4 color2;
  Vec4 params;
};

// What the quad shader does with a quad.
enum class QuadMode : uint8_t {
  Panel = 0,     // colour, rounded corners, optional radial fill
  Sprite = 1,    // sprite atlas texel times colour, rounded corners, radial fill
  Glyph = 2,     // glyph atlas distance field, optional outline (color2)
  SoftDisc = 3,  // round blob fading to its rim (shadows, particles)
};

// One quad with arbitrary corners (rectangles, rotated widgets, tapered
// trail segments). Corner names are (u, v): c00 bottom-left, c11 top-right.
struct QuadInstance {
  Vec3 c00, c10, c01, c11;
  Vec4 uv;     // uvMin.x, uvMin.y (top-left of the picture), uvMax.x, uvMax.y
  Vec4 color;
  Vec4 shape;  // half width, half height (rect units), corner radius, mode
  Vec4 fill;   // radial fill on (1/0), amount 0..1, clockwise (1/0), glyph outline width
  Vec4 color2; // glyph outline colour
};

enum class DrawKind : uint8_t { Meshes, Quads };

struct DrawCommand {
  DrawKind kind = DrawKind::Quads;
  Shape shape = Shape::Box;  // meshes
  bool depthTest = true;
  bool depthWrite = true;
  bool blend = false;
  uint32_t first = 0;  // index into meshInstances() or quadInstances()
  uint32_t count = 0;
  Mat4 viewProjection{1.0f};
  Rect viewport;  // framebuffer pixels
};

// What the whole frame shares.
struct FrameGlobals {
  Vec2 framebuffer{0, 0};
  Letterbox letterbox;  // the game area
  bool hasCamera = false;
  Rect cameraViewport;
  Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  Vec3 cameraPosition{0, 0, 0};
  Vec4 clearColor{0, 0, 0, 1};
  Vec4 barColor{0.04f, 0.04f, 0.05f, 1};  // outside the game area
  LightSettings light;
  float time = 0;  // game seconds, for shader animation
};

struct RenderOptions {
  bool overlay = false;        // the diagnostics panel
  std::string_view overlayText;  // its lines, '\n' separated
};

class RenderList {
 public:
  // Walks the scene of `engine` and fills the list for a framebuffer of
  // `framebuffer` pixels.
  void Build(Engine& engine, Vec2 framebuffer, const SpriteAtlas& sprites, const RenderOptions& options = {});

  const FrameGlobals& globals() const { return globals_; }
  std::span<const DrawCommand> commands() const { return commands_; }
  const std::vector<MeshInstance>& meshInstances() const { return meshInstances_; }
  const std::vector<QuadInstance>& quadInstances() const { return quadInstances_; }
  const RenderStats& stats() const { return stats_; }

  // Bytes reserved by every buffer of the list; steady once the scene stops growing.
  size_t CapacityBytes() const;

  // Triangles of one instance of a shape (as the backend's meshes have).
  static int TriangleCount(Shape shape);

 private:
  struct UiContext;
  void CollectCamera(Engine& engine);
  void CollectMeshes(Engine& engine, double now);
  void CollectEffects(Engine& engine, double now);
  void CollectWorldTexts(Engine& engine);
  void CollectCanvases(Engine& engine, const SpriteAtlas& sprites);
  void WalkUi(GameObject& object, const UiContext& ctx, const SpriteAtlas& sprites, std::vector<QuadInstance>& out);
  void EmitImage(const class Image& image, const UiContext& ctx, const SpriteAtlas& sprites,
                 std::vector<QuadInstance>& out);
  void EmitText(const class Text& text, const UiContext& ctx, std::vector<QuadInstance>& out);
  void EmitOverlay(std::string_view text);
  void AddMeshCommand(Shape shape, std::vector<MeshInstance>& bucket, bool transparent);
  void AddQuadCommand(std::vector<QuadInstance>& bucket, const Mat4& viewProjection, Rect viewport, bool depthTest,
                      bool blend = true);

  FrameGlobals globals_;
  RenderStats stats_;
  std::vector<DrawCommand> commands_;
  std::vector<MeshInstance> meshInstances_;
  std::vector<QuadInstance> quadInstances_;
  // Per-frame buckets, concatenated into the arrays above in draw order.
  std::array<std::vector<MeshInstance>, static_cast<size_t>(Shape::Count)> opaque_, transparent_;
  std::vector<QuadInstance> shadows_, effects_, worldOverlay_, screen_, overlay_;
  struct ScreenRun {
    uint32_t first, count;  // in screen_
    Mat4 viewProjection;
  };
  std::vector<ScreenRun> screenRuns_;
  std::vector<Canvas*> canvases_;
  std::vector<GlyphQuad> glyphs_;
  std::array<Vec4, 6> frustum_{};
  Camera* camera_ = nullptr;
};

}  // namespace eng
