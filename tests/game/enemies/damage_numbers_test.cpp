// Damage numbers on a full field: past a crowd of numbers on screen a hit
// on an enemy whose number still shows puts its total there instead of
// stacking another, and new numbers are drawn smaller; with the setting
// off no number is shown at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/effects.h"
#include "game/enemies/FloatDamageText.h"
#include "game/run/Settings.h"
#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

class DamageNumbersTest : public ::testing::Test {
 protected:
  ~DamageNumbersTest() override { Settings::SetDamageNumbers(true); }

  EnemyProperties& Tough(eng::Vec3 offset) {
    auto& p = EnemyScene::Props(s.Enemy(0, offset));
    p.curHp = 100000;
    return p;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (eng::GameObject* g : s.ActiveCopies("DamagePopUp")) out.push_back(g->GetComponent<eng::WorldText>()->text);
    return out;
  }
  // Numbers of other enemies filling the screen.
  void Crowd(int n) {
    for (int i = 0; i < n; ++i) Tough({-8.0f + static_cast<float>(i % 8) * 2, 0, 9})._takeDamage(1);
  }

  EnemyScene s;
};

TEST_F(DamageNumbersTest, WithFewNumbersOnScreenEveryHitGetsItsOwn) {
  EnemyProperties& e = Tough({4, 0, 0});
  for (int i = 0; i < 3; ++i) e._takeDamage(10);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "20", "30"}));
}

TEST_F(DamageNumbersTest, OnAFullFieldAnEnemysNewTotalGoesOntoItsNumberStillShowing) {
  Crowd(FloatDamageText::kCrowd);
  ASSERT_TRUE(FloatDamageText::Crowded());
  const int before = s.Active("DamagePopUp");
  EnemyProperties& e = Tough({4, 0, 0});
  for (int i = 0; i < 5; ++i) e._takeDamage(10);
  EXPECT_EQ(s.Active("DamagePopUp"), before + 1) << "five hits, one number";
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "50"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "10"), 0) << "no stale total left under the new one";

  // Once that number has faded, the next hit takes a new one.
  s.f.Frames(60);
  ASSERT_EQ(s.Active("DamagePopUp"), 0);
  e._takeDamage(7);
  EXPECT_EQ(s.Active("DamagePopUp"), 1);
}

TEST_F(DamageNumbersTest, NumbersShrinkAsMoreShowAndNeverBelowTheSmallestSize) {
  const struct {
    int live;
    float scale;
  } cases[] = {{1, 1}, {FloatDamageText::kCrowd, 1}, {FloatDamageText::kCrowd * 2, 0.7071f}, {500, 0.55f}};
  for (const auto& c : cases) EXPECT_NEAR(FloatDamageText::ScaleFor(c.live), c.scale, 1e-3f) << c.live;

  EnemyProperties& first = Tough({4, 0, 0});
  first._takeDamage(1);
  const float full = s.ActiveCopies("DamagePopUp").back()->GetComponent<eng::WorldText>()->size;
  Crowd(FloatDamageText::kCrowd * 2);
  const float crowded = s.ActiveCopies("DamagePopUp").back()->GetComponent<eng::WorldText>()->size;
  EXPECT_LT(crowded, full * 0.8f);
  EXPECT_GE(crowded, full * FloatDamageText::kSmallest - 1e-4f);
}

TEST_F(DamageNumbersTest, TurnedOffNoNumberShowsAndTheDamageStillCounts) {
  Settings::SetDamageNumbers(false);
  EnemyProperties& e = Tough({4, 0, 0});
  const float hp = e.curHp;
  e._takeDamage(25);
  EXPECT_EQ(s.Active("DamagePopUp"), 0);
  EXPECT_FLOAT_EQ(e.curHp, hp - 25);
  EXPECT_EQ(e.damageTaken, 25);
  Settings::SetDamageNumbers(true);
  e._takeDamage(5);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"30"}));
}

}  // namespace
}  // namespace game
