// How the batcher turns widgets into quads: rounded panels, sprites,
// fills, pressed buttons, sliders, text, order and placement.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// Each test hangs widgets under one screen canvas, builds the list and reads the quads back in
// drawing order. The camera is off, so every quad comes from the interface. Coordinates are canvas
// units on the 1080 x 1920 reference with y upward, which puts a centred widget at (540, 960).
class CanvasTest : public RenderTest {
 protected:
  CanvasTest() {
    camera->gameObject().SetActive(false);  // only the interface
    canvasObject = &engine.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }
  GameObject& Widget(GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, const char* name = "Widget") {
    GameObject& g = engine.CreateObject(name, &parent);
    g.AddComponent<RectTransform>().Place(anchor, pos, size);
    return g;
  }
  Image& Panel(GameObject& parent, Vec2 pos, Vec2 size, const char* name = "Panel") {
    return Widget(parent, {0.5f, 0.5f}, pos, size, name).AddComponent<Image>();
  }
  // Returns a copy, so quads taken before a change can be compared with those of a later build.
  std::vector<QuadInstance> Quads() {
    Build();
    return list.quadInstances();
  }
  // c00 and c11 are opposite corners of the quad. They are its least and greatest points only
  // while the widget is not rotated.
  static Vec2 Min(const QuadInstance& q) { return {q.c00.x, q.c00.y}; }
  static Vec2 Max(const QuadInstance& q) { return {q.c11.x, q.c11.y}; }
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(CanvasTest, AnImageIsOneRoundedQuadOverItsRectangle) {
  Image& image = Panel(*canvasObject, {0, 0}, {400, 200});
  image.color = {0.2f, 0.3f, 0.4f, 0.9f};
  image.cornerRadius = 30;
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  const QuadInstance& q = quads[0];
  // The centre (540, 960) less and plus half the size, (200, 100).
  EXPECT_EQ(Min(q), Vec2(340, 860));
  EXPECT_EQ(Max(q), Vec2(740, 1060));
  EXPECT_EQ(q.color, image.color);
  // The shape packs half the width, half the height, the corner radius and the drawing mode into
  // one vector.
  EXPECT_EQ(q.shape, Vec4(200, 100, 30, static_cast<float>(QuadMode::Panel)));
}

TEST_F(CanvasTest, ScreenCanvasesAreLetterboxedIntoTheFramebuffer) {
  // A panel of the full reference size, so its corners are the corners of the canvas.
  Panel(*canvasObject, {0, 0}, {1080, 1920});
  struct Case {
    Vec2 screen;
  };
  for (Vec2 screen : {Vec2(540, 960), Vec2(1280, 720), Vec2(1080, 2400)}) {
    Build(screen);
    ASSERT_EQ(list.commands().size(), 1u);
    const DrawCommand& c = list.commands()[0];
    Letterbox box = ComputeLetterbox(screen);
    // Canvas corners land on the letterbox corners (in clip space).
    Vec4 lo = c.viewProjection * Vec4(0, 0, 0, 1), hi = c.viewProjection * Vec4(1080, 1920, 0, 1);
    // Clip space runs from -1 to 1, so (x + 1) / 2 times the width gives pixels. On a 1280 wide
    // screen the canvas's left edge should come out at 437.5.
    EXPECT_NEAR((lo.x + 1) / 2 * screen.x, box.area.min.x, 1e-2f);
    EXPECT_NEAR((lo.y + 1) / 2 * screen.y, box.area.min.y, 1e-2f);
    EXPECT_NEAR((hi.x + 1) / 2 * screen.x, box.area.max.x, 1e-2f);
    EXPECT_NEAR((hi.y + 1) / 2 * screen.y, box.area.max.y, 1e-2f);
    // The viewport stays the whole screen: the bars come from the matrix alone.
    EXPECT_EQ(c.viewport.max, screen);
  }
}

TEST_F(CanvasTest, ARegisteredSpriteDrawsItsAtlasRegion) {
  // Four bytes for each of the 32 x 16 pixels. The sprite's shape differs from the square
  // widget's, and the whole region is still mapped onto it.
  std::vector<uint8_t> px(32 * 16 * 4, 255);
  ASSERT_TRUE(sprites.Register("Coin", 32, 16, px));
  Image& image = Panel(*canvasObject, {0, 0}, {100, 100});
  image.sprite = "Coin";
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  const SpriteRegion* r = sprites.Find("Coin");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<QuadMode>(quads[0].shape.w), QuadMode::Sprite);
  // uv holds the region's lower corner in x and y and its upper corner in z and w, in atlas
  // coordinates.
  EXPECT_EQ(quads[0].uv, Vec4(r->uvMin.x, r->uvMin.y, r->uvMax.x, r->uvMax.y));
}

TEST_F(CanvasTest, AnUnknownSpriteDrawsAPlainPanelAndIsReportedOnce) {
  LogCapture log;
  Image& image = Panel(*canvasObject, {0, 0}, {100, 100});
  image.sprite = "Heart";
  auto quads = Quads();
  // Three builds in all meet the unknown name. One report per build would flood the log at frame
  // rate, so a count of 1 is required.
  Build();
  Build();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(static_cast<QuadMode>(quads[0].shape.w), QuadMode::Panel);
  EXPECT_EQ(log.Count("Unknown sprite 'Heart': drawn as a plain panel"), 1);
}

TEST_F(CanvasTest, StraightFillsCropTheRectangleAndThePicture) {
  struct Case {
    FillMethod method;
    float amount;
    Vec2 min, max;
  };
  // The full rectangle is (440, 910) to (640, 1010). A quarter of its 200 width is 50, so the
  // right edge moves to 490, and half of its 100 height puts the top at 960. Filling starts at the
  // left and at the bottom, and FillMethod::None ignores the amount.
  const Case cases[] = {{FillMethod::Horizontal, 0.25f, {440, 910}, {490, 1010}},
                        {FillMethod::Vertical, 0.5f, {440, 910}, {640, 960}},
                        {FillMethod::Horizontal, 1, {440, 910}, {640, 1010}},
                        {FillMethod::None, 0.3f, {440, 910}, {640, 1010}}};
  Image& image = Panel(*canvasObject, {0, 0}, {200, 100});
  for (const Case& c : cases) {
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Min(quads[0]), c.min) << static_cast<int>(c.method) << " " << c.amount;
    EXPECT_EQ(Max(quads[0]), c.max) << static_cast<int>(c.method) << " " << c.amount;
  }
  image.fillMethod = FillMethod::Horizontal;
  image.fillAmount = 0;
  // At amount 0 the quad is left out altogether instead of being sent with no width.
  EXPECT_TRUE(Quads().empty());
}

TEST_F(CanvasTest, ARadialFillIsCutInTheShader) {
  Image& timer = Panel(*canvasObject, {0, 0}, {200, 200});
  timer.fillMethod = FillMethod::Radial360;
  timer.fillAmount = 0.3f;
  timer.fillClockwise = false;
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // x switches the cut on and y is the amount. The quad itself keeps its full size, as the next
  // line checks, because a circular sector cannot be made by moving the corners of a rectangle.
  EXPECT_EQ(quads[0].fill, Vec4(1, 0.3f, 0, 0));
  EXPECT_EQ(Min(quads[0]), Vec2(440, 860));
  timer.fillAmount = 1;
  EXPECT_EQ(Quads()[0].fill.x, 0) << "a full circle needs no cut";
}

TEST_F(CanvasTest, APressedButtonLooksSmallerAndDarker) {
  Image& image = Panel(*canvasObject, {0, 0}, {300, 100}, "Choice");
  image.color = {1, 1, 1, 1};
  Button& button = image.gameObject().AddComponent<Button>();
  GameObject& label = Widget(image.gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 100}, "Label");
  label.AddComponent<Image>();
  // Taken before the press, as the measure for size and colour below.
  auto up = Quads();
  // Press it through the pointer, as a player does.
  engine.input().PointerDown(canvas->CanvasToScreen({540, 960}, kScreen));
  UiSystem ui(engine);
  // The press takes effect when a frame runs with the UiSystem present, so the quads are read
  // again after it.
  engine.Frame(1 / 60.0f);
  ASSERT_TRUE(button.isPressed());
  auto down = Quads();
  ASSERT_EQ(down.size(), 2u);
  // Quad 0 is the button's image and quad 1 its label. Both must change, because the pressed look
  // passes on to children: 300 x 100 becomes 285 x 95 about the shared centre.
  for (size_t i = 0; i < 2; ++i) {
    Vec2 upSize = Max(up[i]) - Min(up[i]), downSize = Max(down[i]) - Min(down[i]);
    EXPECT_NEAR(downSize.x / upSize.x, 0.95f, 1e-4f);
    EXPECT_NEAR((Min(down[i]) + Max(down[i])).x / 2, 540, 1e-3f) << "shrinks about its centre";
    EXPECT_LT(down[i].color.x, up[i].color.x);
    // Darkening touches the colour but not the alpha, or a pressed button would let the background
    // through.
    EXPECT_EQ(down[i].color.w, up[i].color.w);
  }
  button.interactable = false;
  auto disabled = Quads();
  // The image is pure white, so any value below 1 shows that a disabled button is dimmed.
  EXPECT_LT(disabled[0].color.x, 1);
}

TEST_F(CanvasTest, ASliderShowsItsValueThroughItsFillChild) {
  GameObject& bar = Widget(*canvasObject, {0.5f, 0.5f}, {0, 0}, {400, 40}, "HealthBar");
  bar.AddComponent<Image>();
  Slider& slider = bar.AddComponent<Slider>();
  slider.maxValue = 200;
  slider.SetValue(50);
  GameObject& fill = Widget(bar, {0.5f, 0.5f}, {0, 0}, {400, 40}, "Fill");
  fill.AddComponent<Image>().color = {1, 0, 0, 1};
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // 50 of 200 is a quarter, and a quarter of the 400 wide child is 100.
  EXPECT_EQ(Max(quads[1]).x - Min(quads[1]).x, 100);
  slider.SetValue(200);
  EXPECT_EQ(Max(Quads()[1]).x - Min(Quads()[1]).x, 400);
  slider.SetValue(0);
  // With no value the fill has no quad, and just the bar's background is left.
  EXPECT_EQ(Quads().size(), 1u);
}

TEST_F(CanvasTest, ASliderWithoutAFillChildDrawsABarOfItsValue) {
  GameObject& bar = Widget(*canvasObject, {0.5f, 0.5f}, {0, 0}, {400, 40}, "Progress");
  bar.AddComponent<Image>();
  Slider& slider = bar.AddComponent<Slider>();
  slider.SetValue(0.5f);
  auto half = Quads();
  // The second quad has no widget of its own: the slider adds it on top of the background. Its
  // range was not set here, and the values 0.5 and 1 act as half and full.
  ASSERT_EQ(half.size(), 2u);
  slider.SetValue(1);
  auto full = Quads();
  ASSERT_EQ(full.size(), 2u);
  float halfWidth = Max(half[1]).x - Min(half[1]).x, fullWidth = Max(full[1]).x - Min(full[1]).x;
  EXPECT_NEAR(halfWidth * 2, fullWidth, 1e-3f);
  // Even a full bar is narrower than its 400 wide background, which leaves a rim visible around
  // it.
  EXPECT_LT(fullWidth, 400);
}

TEST_F(CanvasTest, TextIsLaidOutInsideItsRectangle) {
  GameObject& label = Widget(*canvasObject, {0.5f, 0.5f}, {0, 0}, {600, 200}, "Level");
  Text& text = label.AddComponent<Text>();
  text.text = "Level 12";
  text.fontSize = 80;
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 7u);  // no quad for the space
  // The bounds start inside out, so the first glyph replaces them whatever its position.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const QuadInstance& q : quads) {
    EXPECT_EQ(static_cast<QuadMode>(q.shape.w), QuadMode::Glyph);
    lo = glm::min(lo, Min(q));
    hi = glm::max(hi, Max(q));
  }
  // The label is 600 wide around x = 540, so its text must stay between 240 and 840.
  EXPECT_GT(lo.x, 240);
  EXPECT_LT(hi.x, 840);
  // Glyph quads do not fill their line evenly on both sides, so centring is checked with some
  // slack.
  EXPECT_NEAR((lo.x + hi.x) / 2, 540, 10) << "centred";
  EXPECT_NEAR((lo.y + hi.y) / 2, 960, 20);
  text.alignment = TextAlign::Left;
  EXPECT_NEAR(Min(Quads()[0]).x, 240, 10);
}

TEST_F(CanvasTest, WidgetsDrawInHierarchyOrderAndCanvasesBySortingOrder) {
  Image& back = Panel(*canvasObject, {0, 0}, {500, 500}, "Back");
  Image& front = Panel(back.gameObject(), {0, 0}, {100, 100}, "Front");
  back.color = {1, 0, 0, 1};
  front.color = {0, 1, 0, 1};
  GameObject& popupObject = engine.CreateObject("Popup");
  Canvas& popup = popupObject.AddComponent<Canvas>();
  Panel(popupObject, {0, 0}, {50, 50}, "PopupPanel").color = {0, 0, 1, 1};
  // The popup was made after the first canvas. An order below that canvas's puts it at the back
  // all the same, so the sorting order outranks creation order.
  popup.sortingOrder = -1;
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].color, Vec4(0, 0, 1, 1));
  EXPECT_EQ(quads[1].color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(quads[2].color, Vec4(0, 1, 0, 1));
  popup.sortingOrder = 5;
  // Now above the first canvas, the popup moves from the first quad to the last.
  EXPECT_EQ(Quads()[2].color, Vec4(0, 0, 1, 1));
  EXPECT_EQ(list.stats().drawCalls, 1) << "canvases of one placement share a draw";
  front.gameObject().SetActive(false);
  EXPECT_EQ(Quads().size(), 2u);
  back.SetEnabled(false);
  // What remains is the popup's panel: Front has been inactive since the step before, and Back no
  // longer draws its own image.
  EXPECT_EQ(Quads().size(), 1u) << "a disabled image hides only itself";
}

TEST_F(CanvasTest, ARotatedWidgetTurnsAboutItsPivot) {
  Image& arrow = Panel(*canvasObject, {0, 0}, {200, 100}, "Arrow");
  // A quarter turn takes an offset (x, y) from the pivot to (-y, x). The bottom-left corner at
  // (-100, -50) becomes (50, -100), which is (590, 860) on the canvas, and the top-right corner
  // becomes (490, 1060).
  arrow.gameObject().transform().SetLocalEulerAngles({0, 0, 90});
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // Counter-clockwise a quarter turn: the bottom-left corner goes to the bottom-right.
  EXPECT_NEAR(quads[0].c00.x, 590, 1e-3f);
  EXPECT_NEAR(quads[0].c00.y, 860, 1e-3f);
  EXPECT_NEAR(quads[0].c11.x, 490, 1e-3f);
  EXPECT_NEAR(quads[0].c11.y, 1060, 1e-3f);
}

TEST_F(CanvasTest, WorldSpaceCanvasesDrawInTheWorldOverTheScene) {
  camera->gameObject().SetActive(true);
  GameObject& barObject = engine.CreateObject("HealthBarCanvas");
  barObject.transform().SetPosition({0, 2, 0});
  // One canvas unit becomes 0.01 world units, so the 200 x 40 panel is 2 x 0.4 in the world.
  // Around (0, 2) it reaches from -1 to 1 and from 1.8 to 2.2.
  barObject.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  Canvas& world = barObject.AddComponent<Canvas>();
  world.renderMode = RenderMode::WorldSpace;
  Panel(barObject, {0, 0}, {200, 40}, "Bar");
  Build();
  ASSERT_EQ(list.stats().drawCalls, 1);
  const DrawCommand& c = list.commands()[0];
  // Without a depth test the bar is not hidden by bodies standing in front of it.
  EXPECT_FALSE(c.depthTest);
  // A world canvas is projected by the camera, whereas a screen canvas brings its own letterbox
  // matrix.
  EXPECT_EQ(c.viewProjection, list.globals().viewProjection);
  const QuadInstance& q = list.quadInstances()[c.first];
  EXPECT_NEAR(q.c00.x, -1, 1e-4f);
  EXPECT_NEAR(q.c11.x, 1, 1e-4f);
  EXPECT_NEAR(q.c00.y, 1.8f, 1e-4f);
  EXPECT_NEAR(q.c11.y, 2.2f, 1e-4f);
}

// The canvas object's own rectangle (a stretched one, as the game's bars
// have) keeps canvas units: only the world placement takes the scale.
TEST_F(CanvasTest, AWorldCanvasWithItsOwnRectangleIsScaledOnceIntoTheWorld) {
  camera->gameObject().SetActive(true);
  GameObject& barObject = engine.CreateObject("HealthBarCanvas");
  barObject.transform().SetPosition({0, 2, 0});
  barObject.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  Canvas& world = barObject.AddComponent<Canvas>();
  world.renderMode = RenderMode::WorldSpace;
  // The stretched rectangle takes its size from this resolution, 200 x 40 canvas units. Scaled
  // once by 0.01 it is 2 wide in the world; scaled a second time it would shrink to 0.02.
  world.referenceResolution = {200, 40};
  barObject.AddComponent<RectTransform>().Stretch();
  Image& back = barObject.AddComponent<Image>();
  back.color = {0, 0, 0, 1};
  Build();
  ASSERT_EQ(list.stats().drawCalls, 1);
  const QuadInstance& q = list.quadInstances()[list.commands()[0].first];
  EXPECT_NEAR(q.c00.x, -1, 1e-4f);
  EXPECT_NEAR(q.c11.x, 1, 1e-4f);
  EXPECT_NEAR(q.c00.y, 1.8f, 1e-4f);
  EXPECT_NEAR(q.c11.y, 2.2f, 1e-4f);
}

}  // namespace
}  // namespace eng::test
