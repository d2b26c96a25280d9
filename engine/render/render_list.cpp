// Building the frame's draw list.
//
//   1. camera, frustum and the frame's globals
//   2. meshes (instance buckets per shape) and their blob shadows
//   3. particles and trails
//   4. world texts and world-space canvases
//   5. screen-space canvases (images, texts, buttons, sliders)
//   6. the diagnostics overlay
//   7. assembling the commands in draw order
#include "engine/render/render_list.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/effects.h"
#include "engine/render/meshes.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/widgets.h"

namespace eng {

namespace {

// World height at which CollectMeshes lays the blob discs and tests them against the frustum.
constexpr float kShadowHeight = 0.02f;
constexpr float kPressedScale = 0.95f;
constexpr float kPressedShade = 0.85f;
constexpr float kDisabledShade = 0.75f;

// GLM stores matrices by column, so m[c][r] is column c, row r, and a row has to be gathered
// across all four columns.
Vec4 Row(const Mat4& m, int r) {
  return {m[0][r], m[1][r], m[2][r], m[3][r]};
}

// Takes absolute values because a mirrored object has a negative scale, which must still enlarge
// its culling radius.
float MaxAbs(Vec3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

QuadInstance FlatQuad(Vec3 c00, Vec3 c10, Vec3 c01, Vec3 c11, Vec4 color, QuadMode mode) {
  QuadInstance q;
  q.c00 = c00;
  q.c10 = c10;
  q.c01 = c01;
  q.c11 = c11;
  q.uv = {0, 0, 1, 1};
  q.color = color;
  q.shape = {0, 0, 0, static_cast<float>(mode)};
  q.fill = {0, 1, 1, 0};
  q.color2 = {0, 0, 0, 0};
  return q;
}

// The shadow and particle quads say how hard the disc's rim is in shape.x.
QuadInstance Disc(Vec3 c00, Vec3 c10, Vec3 c01, Vec3 c11, Vec4 color, float hardness) {
  QuadInstance q = FlatQuad(c00, c10, c01, c11, color, QuadMode::SoftDisc);
  q.shape.x = hardness;
  return q;
}

}  // namespace

// 2D affine map inside a canvas (rotations and pressed-button shrink of
// ancestors), then the canvas' own placement: the screen rectangle, or
// the world through Canvas::WorldPoint.
struct RenderList::UiContext {
  // A canvas point p lands at m * p + t. WalkUi copies the context at each object, so a change
  // reaches that object and its descendants but not its siblings.
  glm::mat2 m{1.0f};
  Vec2 t{0, 0};
  Vec4 tint{1, 1, 1, 1};
  const Canvas* canvas = nullptr;
  bool world = false;
  const Slider* slider = nullptr;  // nearest slider above, for its "Fill"

  Vec2 Map(Vec2 p) const { return m * p + t; }
  // Screen canvases stay in canvas units here. The scale and offset to pixels are part of the
  // run's viewProjection, built in CollectCanvases.
  Vec3 Place(Vec2 p) const {
    Vec2 q = Map(p);
    return world ? canvas->WorldPoint(q) : Vec3(q, 0);
  }
  // The same context, then a transform about `center` (scale s, rotation r degrees).
  UiContext Around(Vec2 center, float s, float degrees) const {
    UiContext c = *this;
    float a = degrees * kDeg2Rad;
    // mat2 takes its columns in turn, so positive degrees turn counter-clockwise with y pointing
    // up.
    glm::mat2 local = glm::mat2(std::cos(a), std::sin(a), -std::sin(a), std::cos(a)) * s;
    // p -> m * (center + local * (p - center)) + t
    c.m = m * local;
    // Chosen so that `center` stays where it was. From an identity context with s = 0.95 and
    // center (100, 50), t becomes (5, 2.5), and the center maps to 95 + 5 = 100 and 47.5 + 2.5 =
    // 50.
    c.t = m * (center - local * center) + t;
    return c;
  }
};

int RenderList::TriangleCount(Shape shape) {
  // Three indices make a triangle: a box has 6 faces of 6 indices, 36 in all, giving 12.
  return static_cast<int>(GetMesh(shape).indices.size() / 3);
}

size_t RenderList::CapacityBytes() const {
  // Adds up capacity, not size, because clearing a vector keeps its memory: the result is what the
  // lists hold on to between frames.
  size_t bytes = commands_.capacity() * sizeof(DrawCommand) + meshInstances_.capacity() * sizeof(MeshInstance) +
                 quadInstances_.capacity() * sizeof(QuadInstance) + canvases_.capacity() * sizeof(Canvas*) +
                 screenRuns_.capacity() * sizeof(ScreenRun) + glyphs_.capacity() * sizeof(GlyphQuad);
  for (const auto& b : opaque_) bytes += b.capacity() * sizeof(MeshInstance);
  for (const auto& b : transparent_) bytes += b.capacity() * sizeof(MeshInstance);
  for (const auto* b : {&shadows_, &effects_, &worldOverlay_, &screen_, &overlay_})
    bytes += b->capacity() * sizeof(QuadInstance);
  return bytes;
}

// Each frame is gathered into buckets first, then the buckets are appended to the flat instance
// arrays, with each command holding a first/count range into them. The camera must come first,
// since the collectors read its frustum, axes and position.
void RenderList::Build(Engine& engine, Vec2 framebuffer, const SpriteAtlas& sprites, const RenderOptions& options) {
  // Clearing keeps the capacity, so a frame no larger than earlier ones reuses their memory. The
  // canvas lists and screenRuns_ are cleared in CollectCanvases instead, which runs with or
  // without a camera.
  commands_.clear();
  meshInstances_.clear();
  quadInstances_.clear();
  for (auto& b : opaque_) b.clear();
  for (auto& b : transparent_) b.clear();
  for (auto* b : {&shadows_, &effects_, &worldOverlay_, &screen_, &overlay_}) b->clear();
  stats_ = {};
  stats_.liveObjects = static_cast<int>(engine.ObjectCount());

  globals_ = {};
  globals_.framebuffer = framebuffer;
  globals_.letterbox = ComputeLetterbox(framebuffer);
  globals_.light = Light::For(engine);
  // Wrapped every hour before narrowing to float, so that long sessions keep fine time steps:
  // 7325.5 s becomes 125.5. Just below 3600 a float still resolves about a quarter of a
  // millisecond.
  globals_.time = static_cast<float>(std::fmod(engine.time().time, 3600.0));
  // Stands when there is no camera; CollectCamera replaces it with the camera's background colour.
  globals_.clearColor = globals_.barColor;

  CollectCamera(engine);
  double now = engine.time().time;
  // The world collectors use camera_ or the frustum without checking, so they must not run without
  // a camera. Canvases and the overlay still draw.
  if (camera_) {
    CollectMeshes(engine, now);
    CollectEffects(engine, now);
    CollectWorldTexts(engine);
  }
  CollectCanvases(engine, sprites);
  if (options.overlay) EmitOverlay(options.overlayText);

  // --- 7. commands in draw order ---
  if (camera_) {
    // Opaque planes alone go first; transparent ones wait for the transparent pass with the other
    // shapes.
    AddMeshCommand(Shape::Plane, opaque_[static_cast<size_t>(Shape::Plane)], false);
    // Straight after the ground and before anything stands on it, so the
    // blobs need no depth test (and cannot fight the ground's depth).
    AddQuadCommand(shadows_, globals_.viewProjection, globals_.cameraViewport, false);
    for (size_t s = 0; s < opaque_.size(); ++s)
      if (static_cast<Shape>(s) != Shape::Plane) AddMeshCommand(static_cast<Shape>(s), opaque_[s], false);
    // Transparent meshes come after the opaque ones because they blend over what is already there.
    // They test depth, so a solid object in front still hides them, but do not write it.
    for (size_t s = 0; s < transparent_.size(); ++s) AddMeshCommand(static_cast<Shape>(s), transparent_[s], true);
    // Particles and trails are depth tested and vanish behind solid meshes. World texts and world
    // canvases are not, so they show through whatever stands before them.
    AddQuadCommand(effects_, globals_.viewProjection, globals_.cameraViewport, true);
    AddQuadCommand(worldOverlay_, globals_.viewProjection, globals_.cameraViewport, false);
  }
  // Screen canvases were emitted straight into their commands (one per
  // run of canvases sharing a placement); move them after the world.
  // They sit in screen_ with their command ranges recorded in order.
  {
    // Taken after the world quads are in place, because the runs count from the start of screen_.
    // With 300 quads already stored, a run starting at 20 becomes first = 320.
    uint32_t base = static_cast<uint32_t>(quadInstances_.size());
    quadInstances_.insert(quadInstances_.end(), screen_.begin(), screen_.end());
    for (const ScreenRun& run : screenRuns_) {
      DrawCommand c;
      c.kind = DrawKind::Quads;
      c.depthTest = false;
      c.depthWrite = false;
      c.blend = true;
      c.first = base + run.first;
      c.count = run.count;
      c.viewProjection = run.viewProjection;
      c.viewport = {{0, 0}, framebuffer};
      commands_.push_back(c);
    }
  }
  // One unit is one pixel, with the origin at the bottom left and y up. This command is added last
  // so the overlay covers the canvases too.
  Mat4 pixels = glm::ortho(0.0f, framebuffer.x, 0.0f, framebuffer.y, -1.0f, 1.0f);
  AddQuadCommand(overlay_, pixels, {{0, 0}, framebuffer}, false);

  // Counted once the command list is complete. Ten boxes add 10 instances and 120 triangles; ten
  // quads add 20 triangles.
  stats_.drawCalls = static_cast<int>(commands_.size());
  for (const DrawCommand& c : commands_) {
    stats_.instances += static_cast<int>(c.count);
    stats_.triangles += static_cast<int>(c.count) * (c.kind == DrawKind::Meshes ? TriangleCount(c.shape) : 2);
    if (c.kind == DrawKind::Meshes) stats_.meshes += static_cast<int>(c.count);
  }
}

// An empty bucket adds no command, so shapes that are absent from the view cost no draw call.
void RenderList::AddMeshCommand(Shape shape, std::vector<MeshInstance>& bucket, bool transparent) {
  if (bucket.empty()) return;
  DrawCommand c;
  c.kind = DrawKind::Meshes;
  c.shape = shape;
  c.depthTest = true;
  c.depthWrite = !transparent;
  c.blend = transparent;
  // Must be read before the insert below, while the array's size is still the index of this
  // bucket's first instance.
  c.first = static_cast<uint32_t>(meshInstances_.size());
  c.count = static_cast<uint32_t>(bucket.size());
  c.viewProjection = globals_.viewProjection;
  c.viewport = globals_.cameraViewport;
  meshInstances_.insert(meshInstances_.end(), bucket.begin(), bucket.end());
  commands_.push_back(c);
}

// Quads do not write depth, so overlapping ones are layered purely by their order in the bucket
// and by the order of the commands.
void RenderList::AddQuadCommand(std::vector<QuadInstance>& bucket, const Mat4& viewProjection, Rect viewport,
                                bool depthTest, bool blend) {
  if (bucket.empty()) return;
  DrawCommand c;
  c.kind = DrawKind::Quads;
  c.depthTest = depthTest;
  c.depthWrite = false;
  c.blend = blend;
  c.first = static_cast<uint32_t>(quadInstances_.size());
  c.count = static_cast<uint32_t>(bucket.size());
  c.viewProjection = viewProjection;
  c.viewport = viewport;
  quadInstances_.insert(quadInstances_.end(), bucket.begin(), bucket.end());
  commands_.push_back(c);
}

// --- 1. camera ------------------------------------------------------------------------------

void RenderList::CollectCamera(Engine& engine) {
  camera_ = Camera::MainOf(engine);
  if (!camera_) return;
  Rect vp = camera_->pixelRect(globals_.framebuffer);
  // A viewport of no height would divide by zero, so it falls back to a square aspect.
  float aspect = vp.size().y > 0 ? vp.size().x / vp.size().y : 1.0f;
  globals_.hasCamera = true;
  globals_.cameraViewport = vp;
  globals_.view = camera_->drawViewMatrix();
  globals_.projection = camera_->projectionMatrix(aspect);
  globals_.viewProjection = globals_.projection * globals_.view;
  globals_.cameraPosition = camera_->transform().position();
  globals_.clearColor = camera_->backgroundColor;
  const Mat4& m = globals_.viewProjection;
  Vec4 r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
  // A point is inside the clip volume while -w <= x <= w, and likewise for y and z. Row 3 plus row
  // 0 is therefore x + w, which is negative beyond the left edge, and row 3 minus row 0 is the
  // right edge. The other pairs do the same for y and z, and all six normals point inward.
  frustum_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // With a unit normal, dot(normal, point) + w is a distance in world units and can be compared
  // directly with a radius. The floor avoids dividing by zero for a degenerate matrix.
  for (Vec4& p : frustum_) p /= std::max(1e-6f, glm::length(Vec3(p)));
}

// --- 2. meshes --------------------------------------------------------------------------------

void RenderList::CollectMeshes(Engine& engine, double now) {
  for (MeshRenderer* r : RenderRegistry<MeshRenderer>::All()) {
    GameObject& g = r->gameObject();
    // The registry is shared by every engine alive, so components of other engines have to be
    // passed over here.
    if (&g.engine() != &engine || !r->visible || !g.activeInHierarchy()) continue;
    const Transform& t = g.transform();
    Vec3 position = t.position();
    Vec3 scale = t.lossyScale();
    // Read from right to left: scale, then rotate, then move. The mesh's own placement in `local`
    // is applied before all of this, which is why meshOffset is in the object's units and turns
    // with it.
    Mat4 model = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(t.rotation()) * glm::scale(Mat4(1.0f), scale);
    Mat4 local = glm::translate(Mat4(1.0f), r->meshOffset) * glm::mat4_cast(r->meshRotation) *
                 glm::scale(Mat4(1.0f), r->meshScale);
    model = model * local;
    // The fourth column is where the mesh's origin ends up, with meshOffset included.
    Vec3 center = Vec3(model[3]);
    // Multiplying the largest factors never underestimates the size, whichever way the mesh is
    // rotated. A capsule (radius 1) with scale (2, 1, 1) and meshScale (1, 3, 1) gets 6, more than
    // it needs, so at worst a mesh just outside the view is drawn.
    float radius = GetMesh(r->shape).boundingRadius * MaxAbs(scale) * MaxAbs(r->meshScale);
    bool inside = true;
    // The bounding sphere is out of view once it lies wholly behind any one plane.
    for (const Vec4& p : frustum_)
      if (glm::dot(Vec3(p), center) + p.w < -radius) inside = false;
    // Handled before the mesh is culled, because an object above the top of the view can still
    // have its blob in sight.
    if (r->castShadow && r->shape != Shape::Plane) {
      // The blob sits under the mesh on the ground and fades as it rises.
      float footprint = 0.5f * std::max(std::abs(scale.x * r->meshScale.x), std::abs(scale.z * r->meshScale.z)) *
                        r->shadowScale * 1.5f;
      // A centre no higher than the footprint counts as resting on the ground. A unit sphere with
      // shadowScale 1 has footprint 0.75; with its centre at y = 3.75 the lift is 3 and alpha is
      // 0.55 * 0.5 = 0.275. At a lift of 6 the blob is gone.
      float lift = std::max(0.0f, center.y - footprint);
      float alpha = 0.55f * Clamp01(1 - lift / 6);
      bool shadowInside = true;
      Vec3 s{center.x, kShadowHeight, center.z};
      for (const Vec4& p : frustum_)
        if (glm::dot(Vec3(p), s) + p.w < -footprint) shadowInside = false;
      if (alpha > 0.01f && shadowInside) {
        float f = footprint;
        shadows_.push_back(Disc({s.x - f, s.y, s.z - f}, {s.x + f, s.y, s.z - f}, {s.x - f, s.y, s.z + f},
                                {s.x + f, s.y, s.z + f}, {0.04f, 0.05f, 0.08f, alpha}, 0.45f));
      }
    }
    // Counts meshes left out of the frame; such a mesh may still have added its shadow above.
    if (!inside) {
      ++stats_.culled;
      continue;
    }
    MeshInstance inst;
    // The last row of a move, rotate and scale matrix is 0 0 0 1, so three rows carry the whole
    // placement.
    inst.row0 = Row(model, 0);
    inst.row1 = Row(model, 1);
    inst.row2 = Row(model, 2);
    inst.color = r->color;
    inst.color2 = r->color2;
    // The floor keeps a zero or negative pattern size from reaching the shader.
    inst.params = {r->FlashAmount(now), static_cast<float>(r->pattern), std::max(1e-3f, r->patternScale),
                   r->unlit ? 1.0f : 0.0f};
    auto& bucket = r->color.w < 0.999f ? transparent_ : opaque_;
    bucket[static_cast<size_t>(r->shape)].push_back(inst);
  }
}

// --- 3. particles and trails ----------------------------------------------------------------------

void RenderList::CollectEffects(Engine& engine, double now) {
  // Corners are built along the camera's axes, so each disc faces the view however the camera
  // turns.
  Vec3 right = camera_->right(), up = camera_->up();
  for (BurstEffect* b : RenderRegistry<BurstEffect>::All()) {
    if (&b->gameObject().engine() != &engine || !b->gameObject().activeInHierarchy()) continue;
    for (const BurstEffect::Particle& p : b->particles()) {
      // Expired particles can still be in the list and are skipped here.
      if (p.age >= p.lifetime) continue;
      float h = b->SizeOf(p) * 0.5f;
      Vec4 color{p.color.x, p.color.y, p.color.z, b->AlphaOf(p)};
      if (h <= 0 || color.w <= 0.004f) continue;
      Vec3 rx = right * h, uy = up * h;
      effects_.push_back(
          Disc(p.position - rx - uy, p.position + rx - uy, p.position - rx + uy, p.position + rx + uy, color, 0.6f));
    }
  }
  for (TrailRenderer* tr : RenderRegistry<TrailRenderer>::All()) {
    GameObject& g = tr->gameObject();
    // Refusing a time of 0 or less also protects the division in `age` below.
    if (&g.engine() != &engine || !g.activeInHierarchy() || tr->time <= 0) continue;
    int n = tr->positionCount();
    // With the object as an extra point, n stored positions give n segments, so a single one is
    // enough.
    if (n < 1) continue;
    // Points oldest first, then the object itself as the head.
    auto point = [&](int i) { return i < n ? tr->GetPosition(i) : g.transform().position(); };
    // 0 at the object and 1 at a point about to expire; it drives both width and colour.
    auto age = [&](int i) { return i < n ? Clamp01(tr->AgeOf(i, now) / tr->time) : 0.0f; };
    // Unit vector across the trail at point i, at right angles to its direction and to the line to
    // the camera, so the ribbon shows its broad side. The direction runs between both neighbours,
    // clamped at the ends. If the trail points straight at the camera or the neighbours coincide,
    // the cross product vanishes and the camera's right is used.
    auto side = [&](int i) {
      Vec3 a = point(std::max(0, i - 1)), b = point(std::min(n, i + 1));
      Vec3 dir = b - a;
      Vec3 toCamera = globals_.cameraPosition - point(i);
      Vec3 s = glm::cross(dir, toCamera);
      float len = glm::length(s);
      return len > 1e-6f ? s / len : right;
    };
    // Each segment starts with the side vector its predecessor ended with, so neighbouring quads
    // share an edge and bends show no gaps.
    Vec3 prevSide = side(0);
    for (int i = 0; i < n; ++i) {
      Vec3 nextSide = side(i + 1);
      float a0 = age(i), a1 = age(i + 1);
      // Half the width, since the quad reaches out to both sides. With startWidth 0.4, endWidth 0
      // and age 0.5, the full width is 0.2 and w0 is 0.1.
      float w0 = (tr->startWidth + (tr->endWidth - tr->startWidth) * a0) * 0.5f;
      float w1 = (tr->startWidth + (tr->endWidth - tr->startWidth) * a1) * 0.5f;
      Vec3 p0 = point(i), p1 = point(i + 1);
      // The comparison is squared: points closer than 0.0001 units give no quad, as when the
      // object rests on its newest point.
      if (SqrMagnitude(p1 - p0) < 1e-8f) {
        prevSide = nextSide;
        continue;
      }
      // A quad has a single colour, so the segment takes the one at its mean age.
      Vec4 color = tr->startColor + (tr->endColor - tr->startColor) * ((a0 + a1) * 0.5f);
      effects_.push_back(FlatQuad(p0 - prevSide * w0, p0 + prevSide * w0, p1 - nextSide * w1, p1 + nextSide * w1, color,
                                  QuadMode::Panel));
      prevSide = nextSide;
    }
  }
}

// --- 4. world texts and world canvases --------------------------------------------------------------

void RenderList::CollectWorldTexts(Engine& engine) {
  Font& font = Font::Get();
  Vec3 right = camera_->right(), up = camera_->up();
  for (WorldText* w : RenderRegistry<WorldText>::All()) {
    GameObject& g = w->gameObject();
    if (&g.engine() != &engine || !g.activeInHierarchy() || w->text.empty() || w->color.w <= 0.004f) continue;
    float scale = std::abs(g.transform().lossyScale().x);
    float size = w->size * scale;
    if (size <= 0) continue;
    TextLayoutOptions o;
    o.fontSize = size;
    o.face = w->bold ? FontFace::Bold : FontFace::Regular;
    o.align = w->alignment == TextAnchor::Left ? 0.0f : w->alignment == TextAnchor::Right ? 1.0f : 0.5f;
    // glyphs_ is scratch space shared with EmitText and EmitOverlay, emptied before each layout
    // and used up before the next.
    glyphs_.clear();
    TextMetrics m = font.Layout(w->text, o, 0, glyphs_);
    // Left-aligned text starts at the object, right-aligned ends there;
    // every block is centred vertically on it.
    Vec2 shift{0, m.size.y * 0.5f};
    Vec3 origin = g.transform().position();
    Vec4 outline = w->outlineColor;
    // The rim fades with its text: an outline alpha of 0.8 on text at 0.5 gives 0.4.
    outline.w *= w->color.w;
    for (const GlyphQuad& q : glyphs_) {
      Vec2 a = q.min + shift, b = q.max + shift;
      QuadInstance inst =
          FlatQuad(origin + right * a.x + up * a.y, origin + right * b.x + up * a.y, origin + right * a.x + up * b.y,
                   origin + right * b.x + up * b.y, w->color, QuadMode::Glyph);
      inst.uv = {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y};
      inst.fill.w = outline.w > 0.004f ? 0.22f : 0.0f;
      inst.color2 = outline;
      worldOverlay_.push_back(inst);
    }
  }
}

// --- 5. canvases ----------------------------------------------------------------------------------------

void RenderList::CollectCanvases(Engine& engine, const SpriteAtlas& sprites) {
  canvases_.clear();
  screen_.clear();
  screenRuns_.clear();
  for (Canvas* c : Canvas::Active()) {
    if (&c->gameObject().engine() != &engine) continue;
    // A canvas inside another canvas is drawn by the outer walk's rules
    // when it is its own root only.
    const Transform* p = c->transform().parent();
    for (; p; p = p->parent())
      if (p->gameObject().GetComponent<Canvas>()) break;
    if (!p) canvases_.push_back(c);
  }
  // Stable by sorting order (insertion sort: few canvases, no allocation).
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);

  for (Canvas* c : canvases_) {
    UiContext ctx;
    ctx.canvas = c;
    ctx.world = c->renderMode == RenderMode::WorldSpace;
    if (ctx.world) {
      if (camera_) WalkUi(c->gameObject(), ctx, sprites, worldOverlay_);
      continue;
    }
    Rect area = c->ScreenRect(globals_.framebuffer);
    float s = c->ScaleFactor(globals_.framebuffer);
    // From right to left: canvas units are scaled, moved to the canvas' rectangle in pixels, then
    // projected. With area.min (100, 0) and s = 2, canvas point (50, 10) lands on pixel (200, 20).
    Mat4 vp = glm::ortho(0.0f, globals_.framebuffer.x, 0.0f, globals_.framebuffer.y, -1.0f, 1.0f) *
              glm::translate(Mat4(1.0f), Vec3(area.min, 0)) * glm::scale(Mat4(1.0f), Vec3(s, s, 1));
    uint32_t first = static_cast<uint32_t>(screen_.size());
    WalkUi(c->gameObject(), ctx, sprites, screen_);
    uint32_t count = static_cast<uint32_t>(screen_.size()) - first;
    if (count == 0) continue;
    // Canvases that share a placement share a draw.
    if (!screenRuns_.empty() && screenRuns_.back().viewProjection == vp &&
        screenRuns_.back().first + screenRuns_.back().count == first) {
      // Merging adjacent ranges keeps the draw order: quads 0 to 39 followed by 15 more from 40
      // become one run of 55.
      screenRuns_.back().count += count;
    } else {
      screenRuns_.push_back({first, count, vp});
    }
  }
}

// Walks depth first, emitting an object before its children and siblings in order. Nothing here is
// depth tested, so that order is the layering: children cover their parent. An inactive object
// ends its whole branch.
void RenderList::WalkUi(GameObject& g, const UiContext& parent, const SpriteAtlas& sprites,
                        std::vector<QuadInstance>& out) {
  if (!g.activeInHierarchy()) return;
  UiContext ctx = parent;
  RectTransform* rt = g.GetComponent<RectTransform>();
  if (rt) {
    Rect r = rt->CanvasRect();
    float degrees = g.transform().localEulerAngles().z;
    // Brings the angle to -180..180, so that 359.9995 becomes -0.0005 and counts as no rotation in
    // the test below.
    if (degrees > 180) degrees -= 360;
    Vec2 pivot = r.min + r.size() * rt->pivot;
    if (std::abs(degrees) > 1e-3f) ctx = ctx.Around(pivot, 1, degrees);
    if (auto* button = g.GetComponent<Button>(); button && button->isActiveAndEnabled()) {
      if (!button->interactable) {
        // The tint multiplies down the tree, so the button's label and icons darken with it; alpha
        // is left alone. A button that is not interactable does not show a press.
        ctx.tint *= Vec4(kDisabledShade, kDisabledShade, kDisabledShade, 1);
      } else if (button->isPressed()) {
        // Composed after any rotation of the button, so the centre can be given in the unrotated
        // coordinates of CanvasRect.
        ctx = ctx.Around(r.center(), kPressedScale, 0);
        ctx.tint *= Vec4(kPressedShade, kPressedShade, kPressedShade, 1);
      }
    }
  }
  const Slider* slider = g.GetComponent<Slider>();
  // A disabled slider counts as absent: its children keep the nearest enabled slider further up,
  // if there is one.
  if (slider && !slider->isActiveAndEnabled()) slider = nullptr;
  for (const auto& c : g.components()) {
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      if (image->isActiveAndEnabled()) EmitImage(*image, ctx, sprites, out);
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      if (text->isActiveAndEnabled()) EmitText(*text, ctx, out);
    }
  }
  if (slider) {
    // Set after the object's own pictures were emitted, so the value applies to descendants and
    // not to the slider's own image.
    ctx.slider = slider;
    // A slider without a "Fill" picture of its own draws a plain bar.
    bool hasFill = false;
    // The lambda receives itself as an argument in order to recurse. It finds a "Fill" image at
    // any depth, active or not, so hiding the picture does not bring the plain bar back.
    auto search = [&](auto& self, const Transform& t) -> void {
      for (const Transform* child : t.children()) {
        if (hasFill) return;
        if (child->gameObject().name() == "Fill" && child->gameObject().GetComponent<Image>()) hasFill = true;
        self(self, *child);
      }
    };
    search(search, g.transform());
    if (!hasFill && rt) {
      Rect r = rt->CanvasRect();
      // A margin of 15% of the height on all sides. A 200 x 20 slider gets an inset of 3 and a
      // track 194 wide, so at half value the bar is 97 wide.
      float inset = r.size().y * 0.15f;
      Rect bar{r.min + Vec2(inset, inset), r.max - Vec2(inset, inset)};
      bar.max.x = bar.min.x + (bar.max.x - bar.min.x) * Clamp01(slider->normalizedValue());
      if (bar.max.x > bar.min.x + 0.5f) {
        Vec2 half = bar.size() * 0.5f;
        QuadInstance q =
            FlatQuad(ctx.Place(bar.min), ctx.Place({bar.max.x, bar.min.y}), ctx.Place({bar.min.x, bar.max.y}),
                     ctx.Place(bar.max), Vec4(0.36f, 0.86f, 0.42f, 1) * ctx.tint, QuadMode::Panel);
        // FlatQuad leaves the half size at zero, so it is filled in here; a corner radius of half
        // the height rounds the ends.
        q.shape = {half.x, half.y, half.y, static_cast<float>(QuadMode::Panel)};
        out.push_back(q);
      }
    }
  }
  for (Transform* child : g.transform().children()) {
    GameObject& cg = child->gameObject();
    if (cg.GetComponent<Canvas>()) continue;  // drawn as a canvas of its own
    WalkUi(cg, ctx, sprites, out);
  }
}

void RenderList::EmitImage(const Image& image, const UiContext& ctx, const SpriteAtlas& sprites,
                           std::vector<QuadInstance>& out) {
  RectTransform* rt = image.rect();
  if (!rt) return;
  Vec4 color = image.color * ctx.tint;
  if (color.w <= 0.002f) return;
  Rect r = rt->CanvasRect();
  if (r.size().x <= 0 || r.size().y <= 0) return;
  Vec4 uv{0, 0, 1, 1};
  QuadMode mode = QuadMode::Panel;
  if (!image.sprite.empty()) {
    if (const SpriteRegion* region = sprites.Find(image.sprite)) {
      uv = {region->uvMin.x, region->uvMin.y, region->uvMax.x, region->uvMax.y};
      mode = QuadMode::Sprite;
    } else {
      // The image is still drawn, as a plain panel in its colour.
      sprites.ReportMissing(image.sprite);
    }
  }
  FillMethod method = image.fillMethod;
  float amount = Clamp01(image.fillAmount);
  // The slider's "Fill" picture shows the slider's value.
  if (ctx.slider && image.gameObject().name() == "Fill") {
    amount = Clamp01(ctx.slider->normalizedValue());
    if (method != FillMethod::Radial360) method = FillMethod::Horizontal;
  }
  if (method != FillMethod::None && amount <= 0) return;
  // Straight fills crop the rectangle (and the picture with it); the
  // radial one is cut per pixel in the shader.
  if (method == FillMethod::Horizontal) {
    // With a width of 200 and amount 0.25, the right edge moves to 50 from the left, and the
    // picture keeps its left quarter instead of being squeezed.
    r.max.x = r.min.x + r.size().x * amount;
    uv.z = uv.x + (uv.z - uv.x) * amount;
  } else if (method == FillMethod::Vertical) {
    r.max.y = r.min.y + r.size().y * amount;  // grows up from the bottom
    // uv.w belongs to the bottom edge and stays put. With v from 0 to 1 and amount 0.25, uv.y
    // becomes 0.75, leaving the lowest quarter of the picture.
    uv.y = uv.w - (uv.w - uv.y) * amount;
  }
  // Measured after the crop, so the corners round the part that is drawn.
  Vec2 half = r.size() * 0.5f;
  Vec2 scale = rt->CanvasScale();
  // The radius follows the smaller canvas scale and cannot exceed half of either side: 20 on a 100
  // x 24 rectangle becomes 12.
  float radius = std::min({image.cornerRadius * std::min(std::abs(scale.x), std::abs(scale.y)), half.x, half.y});
  QuadInstance q = FlatQuad(ctx.Place(r.min), ctx.Place({r.max.x, r.min.y}), ctx.Place({r.min.x, r.max.y}),
                            ctx.Place(r.max), color, mode);
  q.uv = uv;
  q.shape = {half.x, half.y, std::max(0.0f, radius), static_cast<float>(mode)};
  // A complete circle keeps FlatQuad's default, which cuts nothing.
  if (method == FillMethod::Radial360 && amount < 1) q.fill = {1, amount, image.fillClockwise ? 1.0f : 0.0f, 0};
  out.push_back(q);
}

void RenderList::EmitText(const Text& text, const UiContext& ctx, std::vector<QuadInstance>& out) {
  RectTransform* rt = text.rect();
  if (!rt || text.text.empty()) return;
  Vec4 color = text.color * ctx.tint;
  if (color.w <= 0.002f) return;
  Rect r = rt->CanvasRect();
  Vec2 scale = rt->CanvasScale();
  float k = std::abs(scale.y);
  if (k <= 0) return;
  TextLayoutOptions o;
  o.fontSize = text.fontSize * k;
  o.face = text.bold ? FontFace::Bold : FontFace::Regular;
  o.align = text.alignment == TextAlign::Left ? 0.0f : text.alignment == TextAlign::Right ? 1.0f : 0.5f;
  // A rectangle at most one unit wide passes 0 as the wrap width instead of its own size.
  o.wrapWidth = r.size().x > 1 ? r.size().x : 0;
  glyphs_.clear();
  TextMetrics m = Font::Get().Layout(text.text, o, r.size().x, glyphs_);
  // Vertically centred in the rectangle.
  Vec2 origin{r.min.x, r.center().y + m.size.y * 0.5f};
  Vec4 outline = text.outlineColor;
  // color.w already includes the tint, so the rim fades along with the text.
  outline.w *= color.w;
  for (const GlyphQuad& g : glyphs_) {
    Vec2 a = origin + g.min, b = origin + g.max;
    QuadInstance q =
        FlatQuad(ctx.Place(a), ctx.Place({b.x, a.y}), ctx.Place({a.x, b.y}), ctx.Place(b), color, QuadMode::Glyph);
    q.uv = {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y};
    if (outline.w > 0.004f) {
      q.fill.w = 0.2f;  // the rim's width in the glyph field's units, as world texts draw it
      q.color2 = outline;
    }
    out.push_back(q);
  }
}

// --- 6. overlay -------------------------------------------------------------------------------------------

void RenderList::EmitOverlay(std::string_view text) {
  Vec2 fb = globals_.framebuffer;
  // Scales with the window but stays legible: about 19.6 pixels at a height of 1080, and 13 from
  // 715 downwards.
  float size = std::max(13.0f, fb.y / 55);
  TextLayoutOptions o;
  o.fontSize = size;
  o.face = FontFace::Bold;
  o.align = 0;
  glyphs_.clear();
  TextMetrics m = Font::Get().Layout(text, o, 0, glyphs_);
  float pad = size * 0.5f;
  // The bottom-left corner: the game keeps its counters and buttons along
  // the top, and nothing it shows in play lives down there.
  Vec2 a{0, 0}, b{m.size.x + 2 * pad, m.size.y + 2 * pad};
  // Glyph positions are relative to the top left of the text block, one pad inside the panel.
  Vec2 topLeft{pad, b.y - pad};
  QuadInstance panel =
      FlatQuad(Vec3(a, 0), Vec3(b.x, a.y, 0), Vec3(a.x, b.y, 0), Vec3(b, 0), {0, 0, 0, 0.6f}, QuadMode::Panel);
  // Goes in before the glyphs, since order alone puts the text on top of its backdrop.
  overlay_.push_back(panel);
  for (const GlyphQuad& g : glyphs_) {
    Vec2 p = topLeft + g.min, q = topLeft + g.max;
    QuadInstance inst =
        FlatQuad(Vec3(p, 0), Vec3(q.x, p.y, 0), Vec3(p.x, q.y, 0), Vec3(q, 0), {0.9f, 1, 0.6f, 1}, QuadMode::Glyph);
    inst.uv = {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y};
    overlay_.push_back(inst);
  }
}

}  // namespace eng
