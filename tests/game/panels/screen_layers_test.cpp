// What covers what on the play screen: the canvas draws its children in
// order, so a panel covers everything before it.
#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/render_list.h"
#include "engine/render/sprite_atlas.h"
#include "game/player/HealthBar.h"
#include "game/player/Move.h"
#include "game/player/TargetIndicator.h"
#include "game/run/ChapterManager.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// Checks the play screen through its live widgets: which canvas child is drawn over which, where
// the boss pointer stands, whether the warning keeps clear of the boss bar, and how the experience
// and health bars read. Layer turns a nested widget into the index of the canvas child that holds
// it, and a higher index is drawn later, so on top. Tests about play call StartRun first, and the
// one that moves the boss runs a few frames before it reads the pointer again.
class ScreenLayersTest : public PanelTest {
 protected:
  // The place in the canvas's drawing order of the layer holding `g`.
  int Layer(const eng::GameObject& g) {
    // The climb ends at the canvas's direct child, or at a root if `g` hangs elsewhere; a root's
    // parent is null, so the check below then fails.
    const eng::Transform* t = &g.transform();
    while (t->parent() && t->parent() != &f.scene.canvas->transform()) t = t->parent();
    // EXPECT and not ASSERT, because a fatal check returns without a value and this function must
    // return an int.
    EXPECT_EQ(t->parent(), &f.scene.canvas->transform()) << g.name() << " is not on the play screen";
    return t->GetSiblingIndex();
  }
};

TEST_F(ScreenLayersTest, EveryPanelCoversTheFieldMarkers) {
  ASSERT_NE(Move::instance, nullptr);
  ASSERT_NE(Move::instance->targetIndicator, nullptr);
  const int chest = Layer(Move::instance->targetIndicator->gameObject());
  const int boss = Layer(At("FieldMarkers/BossIndicator"));
  for (const char* panel :
       {"LevelUpPanel", "ChestPanel", "RevivePanel", "EndGamePanel", "BonusSkillPanel", "PausePanel"}) {
    // Strictly greater: a panel inside the same canvas child as the pointer would give an equal
    // index and fail.
    EXPECT_GT(Layer(At(panel)), chest) << panel << " must cover the chest pointer";
    EXPECT_GT(Layer(At(panel)), boss) << panel << " must cover the boss pointer";
  }
}

TEST_F(ScreenLayersTest, ABossOutOfSightIsPointedAtFromTheBorderAndNotOnceInView) {
  StartRun();
  eng::GameObject& pointer = At("FieldMarkers/BossIndicator");
  f.Frames(3);
  EXPECT_FALSE(pointer.activeSelf()) << "no boss, no pointer";
  eng::GameObject& boss = *gm().chapter->Boss;
  const eng::Vec3 hero = player().transform().position();
  boss.transform().SetPosition(hero + eng::Vec3{60, 0, 0});
  boss.SetActive(true);
  // Placed again after the activation, so the frames start from this spot whatever enabling the
  // boss did to it.
  boss.transform().SetPosition(hero + eng::Vec3{60, 0, 0});
  f.Frames(3);
  ASSERT_TRUE(pointer.activeInHierarchy());
  EXPECT_TRUE(Shown("FieldMarkers/BossIndicator/Badge"));
  EXPECT_TRUE(Shown("FieldMarkers/BossIndicator/Arrow"));
  const eng::Vec2 at = pointer.GetComponent<eng::RectTransform>()->anchoredPosition;
  // The gap to the nearest edge of the 1080 by 1920 canvas: a pointer at (1000, 900) has gaps of
  // 1000, 80, 900 and 1020, so 80, which is under 120.
  const float border = std::min({at.x, 1080 - at.x, at.y, 1920 - at.y});
  EXPECT_LT(border, 120) << "at the screen's border, toward the boss";
  boss.transform().SetPosition(hero + eng::Vec3{0, 0, 4});
  f.Frames(3);
  // Only the badge and the arrow have to go; the pointer object itself may stay active.
  EXPECT_FALSE(Shown("FieldMarkers/BossIndicator/Badge")) << "in view: the boss shows itself";
  EXPECT_FALSE(Shown("FieldMarkers/BossIndicator/Arrow"));
}

TEST_F(ScreenLayersTest, TheBossWarningLeavesTheBossBarAndItsNameInSight) {
  const eng::Rect warning = Get<eng::RectTransform>("PlayPanel/WarningText").CanvasRect();
  const eng::Rect bar = Get<eng::RectTransform>("PlayPanel/BossHealthBar").CanvasRect();
  const eng::Rect name = Get<eng::RectTransform>("PlayPanel/BossHealthBar/Frame/Name").CanvasRect();
  // y grows upward: the banner's top stays below the bar's and the name's bottom.
  EXPECT_LT(warning.max.y + 20, bar.min.y);
  EXPECT_LT(warning.max.y + 20, name.min.y);
}

TEST_F(ScreenLayersTest, TheExperienceBarFillsTowardTheNextLevelAndStartsOverAfterIt) {
  StartRun();
  ASSERT_NE(player().expBar, nullptr);
  auto& bar = Get<eng::Slider>("PlayPanel/ExpBar");
  EXPECT_TRUE(Shown("PlayPanel/ExpBar"));
  EXPECT_FLOAT_EQ(bar.normalizedValue(), 0);
  player()._addExp(3);
  // The first level takes 5 points, so 3 of them fill 0.6 of the bar.
  EXPECT_FLOAT_EQ(bar.normalizedValue(), 3.0f / 5);
  player()._addExp(3);  // 6 of 5: a level, one point over
  EXPECT_EQ(player().level, 2);
  // The maximum has to move with the level. The point left over is then read as a plain value,
  // which needs no knowledge of what level 2 costs.
  EXPECT_FLOAT_EQ(bar.maxValue, static_cast<float>(player().maxExpInLevel));
  EXPECT_FLOAT_EQ(bar.value(), 1);
}

TEST_F(ScreenLayersTest, TheHerosHealthBarStandsOnScreenOverItsHeadInPlay) {
  StartRun();
  f.Frames(5);
  ASSERT_NE(player().healthBar, nullptr);
  eng::GameObject& bar = player().healthBar->gameObject();
  ASSERT_TRUE(bar.activeInHierarchy());
  eng::Camera* camera = eng::Camera::main();
  ASSERT_NE(camera, nullptr);
  // z is the depth in front of the camera; it is checked first because x and y mean little for a
  // point behind it.
  const eng::Vec3 head = camera->WorldToScreenPoint(bar.transform().position());
  const eng::Vec3 feet = camera->WorldToScreenPoint(player().transform().position());
  const eng::Vec2 screen = f.engine.input().screenSize();
  EXPECT_GT(head.z, 0) << "in front of the camera";
  EXPECT_GT(head.x, 0);
  EXPECT_LT(head.x, screen.x);
  EXPECT_GT(head.y, feet.y) << "over the head";
  EXPECT_LT(head.y, screen.y);
  // Drawn, and big enough to read on a phone: the widest quad the frame
  // puts at the bar spans more than a world unit.
  eng::SpriteAtlas sprites;
  eng::RenderList list;
  list.Build(f.engine, screen, sprites);
  const eng::Vec3 at = bar.transform().position();
  float widest = 0;
  // c00 and c11 are opposite corners, so half their sum is the quad's centre, and only quads
  // centred within one unit of the bar are measured.
  for (const eng::QuadInstance& q : list.quadInstances())
    if (eng::Distance((q.c00 + q.c11) * 0.5f, at) < 1.0f) widest = std::max(widest, eng::Distance(q.c00, q.c10));
  EXPECT_GT(widest, 1.0f) << "the bar is drawn at its full size";
  EXPECT_GT(player().healthBar->slider->normalizedValue(), 0.99f) << "full at the start";
}

}  // namespace
}  // namespace game::panels_test
