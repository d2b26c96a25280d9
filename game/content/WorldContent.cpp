/*
 * Sets up the ground of a chapter scene from constant tables. TileTemplate turns rows of tile
 * looks into templates, and BuildWorld stores those of the current chapter on the GroundSpawner it
 * finds on the managers object. BuildWorld then creates the pool object with its decoration sets,
 * hangs two groups of probes under the player and places the edge triggers, but switches on no
 * floor tile itself. Tiles and probes meet through the ground layer: the templates put tiles on
 * it, and the probes receive its mask.
 */
#include "game/content/WorldContent.h"

#include <array>
#include <vector>

#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/types.h"
#include "game/world/BotSpawn.h"
#include "game/world/GroundOff.h"
#include "game/world/GroundPool.h"
#include "game/world/GroundSpawn.h"
#include "game/world/GroundSpawner.h"
#include "game/world/GroundTheme.h"
#include "game/world/GroundTile.h"
#include "game/world/LeftSpawn.h"
#include "game/world/RightSpawn.h"
#include "game/world/TopSpawn.h"

namespace game {

namespace {

// Three columns by four rows give the 12 entries, with the Vec2's y holding world z. The first
// three are (-18, -16), (0, -16) and (18, -16). Adding a value to either list means changing the
// array size too: too small a size fails to compile, too large a one leaves (0, 0) entries, which
// are extra probes right at the hero.
constexpr std::array<eng::Vec2, 12> kLaying = [] {
  std::array<eng::Vec2, 12> out{};
  const float xs[] = {-18, 0, 18};
  const float zs[] = {-16, 0, 16, 32};
  size_t i = 0;
  for (float z : zs)
    for (float x : xs) out[i++] = {x, z};
  return out;
}();

// The ring: x = -39 and 39, z = -37 and 53, corners included.
constexpr std::array<eng::Vec2, 24> kClearing = [] {
  // The two rows give 7 points each and the two sides 5 each, 24 in all. The rows step by 13 from
  // -39 to 39 and own the corners. The sides therefore run k from 1 to 5, z = -22 to 38, since k =
  // 0 and k = 6 would repeat the corners at -37 and 53.
  std::array<eng::Vec2, 24> out{};
  size_t i = 0;
  for (int k = 0; k <= 6; ++k) out[i++] = {-39.0f + 13.0f * static_cast<float>(k), 53};
  for (int k = 0; k <= 6; ++k) out[i++] = {-39.0f + 13.0f * static_cast<float>(k), -37};
  for (int k = 1; k <= 5; ++k) out[i++] = {-39, -37.0f + 15.0f * static_cast<float>(k)};
  for (int k = 1; k <= 5; ++k) out[i++] = {39, -37.0f + 15.0f * static_cast<float>(k)};
  return out;
}();

// One row of the look tables. The name is a bare pointer that is passed on to the template, so it
// needs text that lives as long as the program, such as a string literal.
struct TileLook {
  const char* name;
  eng::Pattern pattern;
  eng::Vec4 color;
  eng::Vec4 color2;
  float patternScale;
};

// Chapter 1: four kinds of meadow that mix at random. Their patterns run
// in world space, so they go on across a tile's edge; the kinds share one
// base green, so a kind meeting another shows no step of colour there.
// (A grid of lines every half tile drew a line on every tile edge.)
constexpr TileLook kMeadow[4] = {
    {"GroundGrass", eng::Pattern::Checker, {0.41f, 0.66f, 0.3f, 1}, {0.38f, 0.63f, 0.27f, 1}, 5},
    {"GroundClover", eng::Pattern::Noise, {0.41f, 0.66f, 0.3f, 1}, {0.47f, 0.72f, 0.33f, 1}, 3},
    {"GroundMoss", eng::Pattern::Noise, {0.41f, 0.66f, 0.3f, 1}, {0.36f, 0.6f, 0.27f, 1}, 6},
    {"GroundPath", eng::Pattern::Noise, {0.41f, 0.66f, 0.3f, 1}, {0.5f, 0.63f, 0.35f, 1}, 10},
};

// The other chapters: one kind each.
constexpr TileLook kSingle[10] = {
    {"GroundSand", eng::Pattern::Noise, {0.86f, 0.76f, 0.52f, 1}, {0.8f, 0.7f, 0.47f, 1}, 4},
    {"GroundSnow", eng::Pattern::Noise, {0.92f, 0.95f, 0.98f, 1}, {0.84f, 0.89f, 0.95f, 1}, 5},
    {"GroundStone", eng::Pattern::Checker, {0.55f, 0.56f, 0.6f, 1}, {0.5f, 0.51f, 0.55f, 1}, 4},
    {"GroundLava", eng::Pattern::Noise, {0.3f, 0.22f, 0.2f, 1}, {0.42f, 0.2f, 0.12f, 1}, 3},
    {"GroundSwamp", eng::Pattern::Noise, {0.33f, 0.42f, 0.26f, 1}, {0.28f, 0.36f, 0.24f, 1}, 4},
    {"GroundAutumn", eng::Pattern::Noise, {0.72f, 0.52f, 0.26f, 1}, {0.66f, 0.42f, 0.2f, 1}, 4},
    {"GroundTiles", eng::Pattern::Grid, {0.7f, 0.66f, 0.6f, 1}, {0.56f, 0.52f, 0.48f, 1}, 4},
    {"GroundIce", eng::Pattern::Stripes, {0.7f, 0.84f, 0.94f, 1}, {0.64f, 0.78f, 0.9f, 1}, 3},
    {"GroundDusk", eng::Pattern::Checker, {0.42f, 0.36f, 0.52f, 1}, {0.38f, 0.32f, 0.47f, 1}, 5},
    {"GroundAsh", eng::Pattern::Noise, {0.38f, 0.36f, 0.35f, 1}, {0.32f, 0.3f, 0.3f, 1}, 4},
};

// Decoration spots on a tile as it is pooled at the origin: on the surface
// (y 0.5 above the tile's centre), away from the edges.
const std::vector<eng::Vec3>& DecorationSpots() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The 0.5 has to match the mesh offset in TileTemplate, or decorations float above the
  // surface or sink into it.
  static const std::vector<eng::Vec3> spots = {
      {-6, 0.5f, -5}, {5.5f, 0.5f, -6.5f}, {-3.5f, 0.5f, 6}, {7, 0.5f, 4.5f}, {0.5f, 0.5f, -0.5f}};
  return spots;
}

// The setup function captures the look by value, so the template does not depend on the caller's
// reference once it has been returned. The collider is 1 high, which puts its top 0.5 above the
// tile's centre.
eng::Template TileTemplate(const TileLook& look) {
  return {look.name, [look](eng::GameObject& g) {
            g.SetLayer(Layers::kGround);
            g.SetTag("Ground");  // where a meteor lands
            auto& box = g.AddComponent<eng::BoxCollider>();
            box.size = {GroundSpawner::kTileSize, 1, GroundSpawner::kTileSize};
            box.material.dynamicFriction = 0.7f;
            auto& mesh = g.AddComponent<eng::MeshRenderer>(eng::Shape::Plane, look.color);
            mesh.meshOffset = {0, 0.5f, 0};  // the surface sits at the top of the collider
            mesh.meshScale = {GroundSpawner::kTileSize, 1, GroundSpawner::kTileSize};
            mesh.pattern = look.pattern;
            mesh.color2 = look.color2;
            mesh.patternScale = look.patternScale;
            auto& theme = g.AddComponent<GroundTheme>();
            // The parent is a child of the tile itself, so whatever hangs under it moves along
            // with the tile.
            theme.themeParent = &g.AddChild("Theme").transform();
            theme.themePositions = DecorationSpots();
            g.AddComponent<GroundTile>();
          }};
}

// A decoration is a mesh without a collider. The lift raises the mesh above its spot: the "Grave"
// box is 0.8 high and lifted 0.4, half its height, so its base rests on the ground. A smaller lift
// sinks a box partly into it.
eng::Template Decoration(const char* name, eng::Shape shape, eng::Vec4 color, eng::Vec3 scale, float lift) {
  return {name, [=](eng::GameObject& g) {
            auto& mesh = g.AddComponent<eng::MeshRenderer>(shape, color);
            mesh.meshScale = scale;
            mesh.meshOffset = {0, lift, 0};
            mesh.castShadow = true;
          }};
}

// One decoration set per seasonal theme.
std::vector<ThemeData> Themes() {
  using S = eng::Shape;
  // The sets differ in size: the default one has three decorations, the others two.
  std::vector<ThemeData> out;
  out.push_back({EventTheme::Default,
                 {Decoration("Rock", S::Sphere, {0.55f, 0.55f, 0.58f, 1}, {0.9f, 0.5f, 0.7f}, 0.15f),
                  Decoration("Bush", S::Sphere, {0.25f, 0.5f, 0.22f, 1}, {1.1f, 0.8f, 1.1f}, 0.35f),
                  Decoration("Flower", S::Cylinder, {0.95f, 0.85f, 0.3f, 1}, {0.25f, 0.12f, 0.25f}, 0.12f)}});
  out.push_back({EventTheme::Valentine,
                 {Decoration("HeartStone", S::Sphere, {0.92f, 0.3f, 0.45f, 1}, {0.6f, 0.6f, 0.4f}, 0.3f),
                  Decoration("Rose", S::Cone, {0.85f, 0.15f, 0.3f, 1}, {0.4f, 0.5f, 0.4f}, 0.25f)}});
  out.push_back({EventTheme::Easter,
                 {Decoration("EggBlue", S::Sphere, {0.55f, 0.75f, 0.95f, 1}, {0.4f, 0.55f, 0.4f}, 0.27f),
                  Decoration("EggPink", S::Sphere, {0.97f, 0.65f, 0.8f, 1}, {0.4f, 0.55f, 0.4f}, 0.27f)}});
  out.push_back({EventTheme::Halloween,
                 {Decoration("Pumpkin", S::Sphere, {0.95f, 0.5f, 0.1f, 1}, {0.8f, 0.6f, 0.8f}, 0.3f),
                  Decoration("Grave", S::Box, {0.5f, 0.5f, 0.55f, 1}, {0.6f, 0.8f, 0.15f}, 0.4f)}});
  out.push_back({EventTheme::Christmas,
                 {Decoration("Pine", S::Cone, {0.15f, 0.45f, 0.25f, 1}, {1, 1.8f, 1}, 0.9f),
                  Decoration("Gift", S::Box, {0.85f, 0.15f, 0.15f, 1}, {0.5f, 0.5f, 0.5f}, 0.25f)}});
  out.push_back({EventTheme::NewYear,
                 {Decoration("Lantern", S::Cylinder, {0.98f, 0.8f, 0.25f, 1}, {0.3f, 0.3f, 0.3f}, 0.3f),
                  Decoration("Star", S::Sphere, {1, 0.95f, 0.6f, 1}, {0.35f, 0.35f, 0.35f}, 0.3f)}});
  return out;
}

// Size and center are in the object's own space, so the box can reach further to one side of the
// position than to the other. Edge is the component that is added last, once the trigger box is in
// place.
template <class Edge>
void EdgeTrigger(eng::Engine& engine, const char* name, eng::Vec3 position, eng::Vec3 size, eng::Vec3 center) {
  eng::GameObject& g = engine.CreateObject(name);
  g.transform().SetPosition(position);
  auto& box = g.AddComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = size;
  box.center = center;
  g.AddComponent<Edge>();
}

}  // namespace

// Both spans view constant arrays with static lifetime, so callers may keep them.
std::span<const eng::Vec2> LayingProbeOffsets() {
  return kLaying;
}
std::span<const eng::Vec2> ClearingProbeOffsets() {
  return kClearing;
}

// The number beside each template equals its place in the list. The meadow's fourth kind,
// "GroundPath", is not offered.
std::vector<GroundData> PickableGrounds() {
  constexpr size_t kIce = 7;  // kSingle's ice, chapter 9's floor
  return {{TileTemplate(kSingle[kIce]), 0},
          {TileTemplate(kMeadow[0]), 1},
          {TileTemplate(kMeadow[1]), 2},
          {TileTemplate(kMeadow[2]), 3}};
}

// BuildWorld branches on this exact text, so a renamed style has to change in both places. Any
// chapter other than 1, even one out of range, gets "Single".
const char* GroundNameFor(int32_t chapter) {
  return chapter == 1 ? "Chapter1" : "Single";
}

// Both object pointers in parts must be set, as they are used without a check. If the managers
// object has no GroundSpawner, nothing is created at all.
void BuildWorld(eng::Engine& engine, const WorldParts& parts) {
  auto* spawner = parts.managers->GetComponent<GroundSpawner>();
  if (!spawner) return;

  // --- the floor style and its templates ---
  spawner->groundName = GroundNameFor(parts.chapter);
  // Drops any templates already on the spawner, so the list holds just this chapter's kinds.
  spawner->groundTile.clear();
  if (spawner->groundName == "Chapter1") {
    for (const TileLook& look : kMeadow) spawner->groundTile.push_back(TileTemplate(look));
  } else {
    // Chapters 2 to 11 map to rows 0 to 9; chapter 9 gives 7, the ice. Any other number falls back
    // to row 0, the sand, which keeps the index inside the table.
    int32_t i = parts.chapter >= 2 && parts.chapter <= 11 ? parts.chapter - 2 : 0;
    spawner->groundTile.push_back(TileTemplate(kSingle[i]));
  }

  // --- the pool, filled by the spawner on its first frame ---
  eng::GameObject& poolObject = engine.CreateObject("GroundPool");
  auto& pool = poolObject.AddComponent<GroundPool>();
  // The count per kind comes from the spawner's own constant, so pool and spawner change together.
  pool.amountToPool = GroundSpawner::kKindBlock;
  pool.themeEnum = EventTheme::Default;
  pool.themeData = Themes();

  // --- the probes that travel with the hero ---
  eng::GameObject& probes = parts.player->AddChild("GroundProbes");
  // With rays 20 long, starting 2 above the feet lets a probe find ground down to 18 below them.
  probes.transform().SetLocalPosition({0, kProbeHeight, 0});
  const int groundLayer = eng::LayerBit(Layers::kGround);
  spawner->groundSpawners.clear();
  for (eng::Vec2 o : kLaying) {
    eng::GameObject& g = probes.AddChild("GroundSpawn");
    g.transform().SetLocalPosition({o.x, 0, o.y});
    auto& probe = g.AddComponent<GroundSpawn>();
    probe.groundLayer = groundLayer;
    // The spawner gets plain pointers in the order of kLaying; the probes themselves belong to
    // their objects under the player.
    spawner->groundSpawners.push_back(&probe);
  }
  // The clearing probes are not registered with the spawner; the layer mask is all they are given.
  for (eng::Vec2 o : kClearing) {
    eng::GameObject& g = probes.AddChild("GroundOff");
    g.transform().SetLocalPosition({o.x, 0, o.y});
    g.AddComponent<GroundOff>().groundLayer = groundLayer;
  }

  // --- the first floor's edges: each trigger stands 8.5 inside its edge ---
  EdgeTrigger<BotSpawn>(engine, "BotSpawn", {0, 0, -1.5f}, {20, 4, 1}, {0, 1, 0});
  EdgeTrigger<TopSpawn>(engine, "TopSpawn", {0, 0, 21.5f}, {20, 4, 1}, {0, 1, 0});
  // The sides are 40 long, and the center shifted by 10 makes them span z -10 to 30, the full
  // length of the first floor. Their edges lie at x = -10 and x = 10.
  EdgeTrigger<LeftSpawn>(engine, "LeftSpawn", {-1.5f, 0, 0}, {1, 4, 40}, {0, 1, 10});
  EdgeTrigger<RightSpawn>(engine, "RightSpawn", {1.5f, 0, 0}, {1, 4, 40}, {0, 1, 10});
}

}  // namespace game
