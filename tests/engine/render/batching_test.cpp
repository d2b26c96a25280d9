// The batcher: meshes grouped per shape into instanced draws, draw calls
// that do not grow with the crowd, what is skipped, and the promise that
// steady frames do not touch the heap.
#include <gtest/gtest.h>

#include <cmath>

#include "alloc_counter.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// The scenes here are made by Crowd() on the fixture's engine, turned into draw commands by
// Build(), and then read back from the list. MeshCommand() finds the draw for a shape. Its result
// points into the list's commands, so look it up again after each Build().
class BatchingTest : public RenderTest {
 protected:
  // `n` objects of `shape` spread over a patch of ground in view.
  std::vector<GameObject*> Crowd(int n, Shape shape, bool shadow = false) {
    std::vector<GameObject*> made;
    // The side of the smallest square grid that holds n objects. For n = 40 the root is about 6.3,
    // so the side is 7, and object 39 lands in column 4, row 5. Positions run from -2 up to but
    // not including 2, so the patch keeps its size however large the crowd is.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
      GameObject& g = engine.CreateObject("Enemy");
      float x = -2 + 4.0f * static_cast<float>(i % side) / static_cast<float>(side);
      float z = -2 + 4.0f * static_cast<float>(i / side) / static_cast<float>(side);
      g.transform().SetPosition({x, 0.5f, z});
      g.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
      auto& r = g.AddComponent<MeshRenderer>(shape, Vec4(0.8f, 0.2f, 0.2f, 1));
      r.castShadow = shadow;
      made.push_back(&g);
    }
    return made;
  }
  // Returns the first match, or null when the shape was not drawn. A shape with both opaque and
  // transparent renderers has two commands, and this finds just the earlier one.
  const DrawCommand* MeshCommand(Shape shape) const {
    for (const DrawCommand& c : list.commands())
      if (c.kind == DrawKind::Meshes && c.shape == shape) return &c;
    return nullptr;
  }
};

TEST_F(BatchingTest, RenderersOfOneShapeShareOneInstancedDraw) {
  for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone, Shape::Torus,
                      Shape::Quad, Shape::Plane}) {
    SCOPED_TRACE(static_cast<int>(shape));
    auto crowd = Crowd(40, shape);
    Build();
    EXPECT_EQ(list.stats().drawCalls, 1);
    ASSERT_NE(MeshCommand(shape), nullptr);
    EXPECT_EQ(MeshCommand(shape)->count, 40u);
    EXPECT_EQ(list.stats().triangles, 40 * RenderList::TriangleCount(shape));
    // The crowd is destroyed and a frame run before the next shape, since a leftover mesh of this
    // shape would add a second draw to the next pass.
    for (GameObject* g : crowd) engine.Destroy(*g);
    engine.Frame(1 / 60.0f);
  }
}

TEST_F(BatchingTest, EachShapeInTheSceneAddsOneDrawWhateverTheMix) {
  Crowd(30, Shape::Sphere);
  Crowd(20, Shape::Capsule);
  Crowd(10, Shape::Box);
  Build();
  EXPECT_EQ(CommandsOfKind(DrawKind::Meshes), 3);
  EXPECT_EQ(MeshCommand(Shape::Sphere)->count, 30u);
  EXPECT_EQ(MeshCommand(Shape::Capsule)->count, 20u);
  EXPECT_EQ(MeshCommand(Shape::Box)->count, 10u);
  // The three draws share one instance array: 30 + 20 + 10 = 60.
  EXPECT_EQ(list.meshInstances().size(), 60u);
}

TEST_F(BatchingTest, DrawCallsStayFlatFromFiftyToAThousandEnemies) {
  // The game's crowd: a body, a head and a shadow per enemy, a health bar
  // canvas over the hero, ground tiles and a few effects.
  GameObject& ground = engine.CreateObject("Ground");
  // Nine tiles in a 3 x 3 grid around the origin. Tile 5, for example, has 5 % 3 - 1 = 1 and 5 / 3
  // - 1 = 0, so it sits at x = 10, z = 0.
  for (int i = 0; i < 9; ++i) {
    GameObject& tile = engine.CreateObject("Tile", &ground);
    tile.transform().SetPosition({static_cast<float>(i % 3 - 1) * 10, 0, static_cast<float>(i / 3 - 1) * 10});
    tile.transform().SetLocalScale({10, 1, 10});
    auto& r = tile.AddComponent<MeshRenderer>(Shape::Plane);
    r.pattern = Pattern::Checker;
  }
  GameObject& hud = engine.CreateObject("Canvas");
  hud.AddComponent<Canvas>();
  GameObject& label = engine.CreateObject("Level", &hud);
  label.AddComponent<RectTransform>().Place({0.5f, 1}, {0, -80}, {600, 100});
  label.AddComponent<Text>().text = "Level 1";

  // Builds the scene with a given crowd and returns its draw calls. The crowd is removed again
  // before returning, so the second measurement does not include the first one's enemies.
  auto drawCallsWith = [&](int enemies) {
    auto bodies = Crowd(enemies, Shape::Capsule, true);
    for (GameObject* b : bodies) {
      GameObject& head = engine.CreateObject("Head", b);
      head.transform().SetLocalPosition({0, 1.2f, 0});
      head.AddComponent<MeshRenderer>(Shape::Sphere);
    }
    Build();
    int calls = list.stats().drawCalls;
    // Guards the comparison below: a flat draw count would mean nothing if enemies were dropped.
    // With 1000 enemies at least 2000 meshes are expected, and the tiles may add to that.
    EXPECT_GE(list.stats().meshes, enemies * 2);
    for (GameObject* b : bodies) engine.Destroy(*b);
    engine.Frame(1 / 60.0f);
    return calls;
  };
  int at50 = drawCallsWith(50);
  int at1000 = drawCallsWith(1000);
  // The difference shows that the count does not grow with the crowd. The cap on the next line is
  // needed as well, because two equally high counts would also differ by little.
  EXPECT_LE(std::abs(at1000 - at50), 2) << "50 enemies: " << at50 << " draws, 1000 enemies: " << at1000;
  EXPECT_LE(at1000, 8);
}

TEST_F(BatchingTest, InactiveHiddenAndDisabledRenderersAreNotDrawn) {
  auto crowd = Crowd(10, Shape::Sphere);
  crowd[0]->SetActive(false);
  crowd[1]->GetComponent<MeshRenderer>()->visible = false;
  crowd[2]->GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject& parent = engine.CreateObject("Off");
  // The child is active itself and is hidden through its parent alone.
  parent.SetActive(false);
  GameObject& child = engine.CreateObject("Child", &parent);
  child.AddComponent<MeshRenderer>(Shape::Sphere);
  Build();
  ASSERT_NE(MeshCommand(Shape::Sphere), nullptr);
  // Ten spheres less the inactive, the invisible and the disabled one leave 7, and the child under
  // the inactive parent adds none.
  EXPECT_EQ(MeshCommand(Shape::Sphere)->count, 7u);
  crowd[0]->SetActive(true);
  parent.SetActive(true);
  Build();
  // The reactivated sphere and the parent's child come back, 7 + 2 = 9. The other two are still
  // hidden by their own flags.
  EXPECT_EQ(MeshCommand(Shape::Sphere)->count, 9u);
}

TEST_F(BatchingTest, RenderersOfAnotherEngineAreLeftOut) {
  Crowd(5, Shape::Box);
  {
    Engine other;  // becomes current while alive
    // The stray has the same shape as the crowd, so if it were picked up it would show as a count
    // of 6 instead of 5.
    other.CreateObject("Stray").AddComponent<MeshRenderer>(Shape::Box);
  }
  Build();
  EXPECT_EQ(MeshCommand(Shape::Box)->count, 5u);
}

TEST_F(BatchingTest, MeshesBehindTheCameraAreCulledButKeepTheirDrawCount) {
  auto crowd = Crowd(4, Shape::Sphere);
  crowd[0]->transform().SetPosition({0, 0.5f, -40});  // far behind the camera
  crowd[1]->transform().SetPosition({200, 0.5f, 0});  // far to the side
  Build();
  // The two moved spheres drop out of the instances, but the remaining two still make up the one
  // sphere draw.
  EXPECT_EQ(MeshCommand(Shape::Sphere)->count, 2u);
  EXPECT_EQ(list.stats().culled, 2);
}

TEST_F(BatchingTest, TransparentMeshesDrawAfterOpaqueOnesWithoutWritingDepth) {
  auto crowd = Crowd(3, Shape::Sphere);
  // An alpha below 1 is what moves a mesh into the transparent draw, so one shape now yields two
  // commands.
  crowd[0]->GetComponent<MeshRenderer>()->color.w = 0.5f;
  Build();
  ASSERT_EQ(CommandsOfKind(DrawKind::Meshes), 2);
  const DrawCommand& opaque = list.commands()[0];
  const DrawCommand& glass = list.commands()[1];
  EXPECT_TRUE(opaque.depthWrite);
  EXPECT_EQ(opaque.count, 2u);
  // A transparent surface that wrote depth would hide whatever is drawn behind it later, although
  // it should show through.
  EXPECT_FALSE(glass.depthWrite);
  EXPECT_TRUE(glass.blend);
  EXPECT_EQ(glass.count, 1u);
}

TEST_F(BatchingTest, GroundDrawsFirstThenTheShadowsThenTheBodies) {
  Crowd(6, Shape::Capsule, true);
  // The tile is made after the capsules, so its place at the front comes from the batcher's
  // ordering and not from creation order. The shadows blend onto the ground and need it drawn
  // before them.
  engine.CreateObject("Tile").AddComponent<MeshRenderer>(Shape::Plane);
  Build();
  auto commands = list.commands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, DrawKind::Meshes);
  EXPECT_EQ(commands[0].shape, Shape::Plane);
  EXPECT_EQ(commands[1].kind, DrawKind::Quads);
  EXPECT_EQ(commands[1].count, 6u);  // one blob per capsule
  EXPECT_EQ(commands[2].shape, Shape::Capsule);
  // All quads share one array, and the command's first and count mark the part that belongs to the
  // shadows.
  for (uint32_t i = commands[1].first; i < commands[1].first + commands[1].count; ++i) {
    const QuadInstance& q = list.quadInstances()[i];
    // The blobs float slightly above the plane at height 0. At the same height, ground and shadow
    // would compete for the same depth and flicker.
    EXPECT_NEAR(q.c00.y, 0.02f, 1e-4f);
    EXPECT_EQ(static_cast<QuadMode>(q.shape.w), QuadMode::SoftDisc);
  }
}

TEST_F(BatchingTest, InstanceCarriesTheWorldMatrixColourAndFlash) {
  GameObject& g = engine.CreateObject("Hero");
  g.transform().SetPosition({1, 2, 3});
  g.transform().SetLocalScale({2, 2, 2});
  auto& r = g.AddComponent<MeshRenderer>(Shape::Capsule, Vec4(0.1f, 0.2f, 0.3f, 1));
  r.meshOffset = {0, 1, 0};
  r.meshScale = {1, 0.5f, 1};
  Build();
  ASSERT_EQ(list.meshInstances().size(), 1u);
  const MeshInstance& inst = list.meshInstances()[0];
  // Translation column: position + scale * offset.
  EXPECT_FLOAT_EQ(inst.row0.w, 1);
  // 2 + 2 x 1 = 4: the offset is scaled by the object but not by meshScale, which would have given
  // 2 + 2 x 0.5 = 3.
  EXPECT_FLOAT_EQ(inst.row1.w, 4);
  EXPECT_FLOAT_EQ(inst.row2.w, 3);
  EXPECT_FLOAT_EQ(inst.row1.y, 1);  // 2 x 0.5 along y
  EXPECT_FLOAT_EQ(inst.row0.x, 2);
  EXPECT_EQ(inst.color, Vec4(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FLOAT_EQ(inst.params.x, 0);

  // params.x carries the strength of the flash. It fades linearly over game time: 1 at the start,
  // 0.5 after 0.1 of the 0.2 seconds, 0 at the end.
  r.Flash(0.2f);
  Build();
  EXPECT_NEAR(list.meshInstances()[0].params.x, 1, 1e-4f);
  engine.Frame(0.1f);  // half the flash in game time
  Build();
  EXPECT_NEAR(list.meshInstances()[0].params.x, 0.5f, 0.02f);
  engine.Frame(0.1f);
  Build();
  EXPECT_FLOAT_EQ(list.meshInstances()[0].params.x, 0);
}

TEST_F(BatchingTest, AFlashHoldsWhileTheGameIsFrozen) {
  GameObject& g = engine.CreateObject("Enemy");
  auto& r = g.AddComponent<MeshRenderer>(Shape::Sphere);
  r.Flash(0.2f);
  engine.time().timeScale = 0;
  // Ten frames of 0.05 make half a second of real time, more than twice the flash, so a flash
  // running on unscaled time would be over by now.
  for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
  Build();
  EXPECT_NEAR(list.meshInstances()[0].params.x, 1, 1e-4f);
}

TEST_F(BatchingTest, SteadyFramesDoNotAllocate) {
  // A scene with every kind of thing the list draws.
  auto crowd = Crowd(300, Shape::Capsule, true);
  Crowd(5, Shape::Plane);
  GameObject& fx = engine.CreateObject("BloodExplosion");
  auto& burst = fx.AddComponent<BurstEffect>();
  burst.autoDisable = false;
  // The 120 frames last two seconds, so with a lifetime of 100 no particle expires and the burst
  // stays the same size through warm-up and measurement.
  burst.lifetimeMin = burst.lifetimeMax = 100;
  GameObject& bullet = engine.CreateObject("Bullet");
  bullet.AddComponent<TrailRenderer>();
  GameObject& number = engine.CreateObject("DamageText");
  number.AddComponent<WorldText>().text = "128";
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = engine.CreateObject("Panel", &canvas);
  panel.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {800, 400});
  panel.AddComponent<Image>().cornerRadius = 30;
  GameObject& label = engine.CreateObject("Label", &panel);
  label.AddComponent<RectTransform>().Stretch();
  label.AddComponent<Text>().text = "Pick a skill that lasts";

  // With the render hook off, engine.Frame() does not draw. The explicit Draw() calls are then the
  // only drawing, and they can be counted apart from the engine's own work.
  Renderer renderer(engine, nullptr, {.drawInRenderHook = false});
  renderer.SetOverlay(true);
  // Things move and the engine runs its frame; only the drawing is counted.
  auto step = [&](int i) {
    // The bullet circles at radius 3, so its trail keeps changing while the scene stays bounded.
    bullet.transform().SetPosition({std::sin(i * 0.1f) * 3, 0.5f, std::cos(i * 0.1f) * 3});
    for (size_t k = 0; k < crowd.size(); ++k)
      crowd[k]->transform().Translate({0.01f * std::sin(static_cast<float>(i) + static_cast<float>(k)), 0, 0.01f});
    engine.Frame(1 / 60.0f);
  };
  // Buffers may grow during these frames. The capacity is read after them, as the level that must
  // hold from then on.
  for (int i = 0; i < 60; ++i) {  // warm up to the scene's peak
    step(i);
    renderer.Draw(kScreen);
  }
  size_t capacity = renderer.list().CapacityBytes();
  long allocations = 0;
  for (int i = 60; i < 120; ++i) {
    step(i);
    // Counting starts after step(), so whatever the engine allocates while moving things is not
    // charged to the renderer.
    StartCountingAllocations();
    renderer.Draw(kScreen);
    allocations += StopCountingAllocations();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(renderer.list().CapacityBytes(), capacity);
  // A renderer that drew nothing would also allocate nothing, so this makes sure the scene was
  // really drawn.
  EXPECT_GT(renderer.stats().drawCalls, 5);
}

TEST_F(BatchingTest, StatisticsCountEveryDrawInstanceAndTriangle) {
  Crowd(10, Shape::Box);
  Crowd(5, Shape::Sphere, true);
  Build();
  EXPECT_EQ(list.stats().drawCalls, 3);  // boxes, shadows, spheres
  // 10 boxes, 5 spheres and 5 shadow blobs. Each blob is a quad of two triangles, hence the 5 * 2
  // in the triangle sum below.
  EXPECT_EQ(list.stats().instances, 20);
  EXPECT_EQ(list.stats().triangles,
            10 * RenderList::TriangleCount(Shape::Box) + 5 * RenderList::TriangleCount(Shape::Sphere) + 5 * 2);
  EXPECT_EQ(list.stats().liveObjects, static_cast<int>(engine.ObjectCount()));
}

TEST_F(BatchingTest, WithoutACameraOnlyTheInterfaceIsDrawn) {
  Crowd(10, Shape::Box);
  // Switching off the camera's object leaves no camera to draw the world with. The canvas needs
  // none, so its single panel remains.
  camera->gameObject().SetActive(false);
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = engine.CreateObject("Panel", &canvas);
  panel.AddComponent<RectTransform>().Stretch();
  panel.AddComponent<Image>();
  Build();
  EXPECT_FALSE(list.globals().hasCamera);
  EXPECT_EQ(CommandsOfKind(DrawKind::Meshes), 0);
  EXPECT_EQ(CommandsOfKind(DrawKind::Quads), 1);
}

}  // namespace
}  // namespace eng::test
