// A whole headless run of chapter 1: the hero stands still and cannot die,
// a small test weapon kills what comes near, and the field fills, fights
// and pays out the way a player sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "game/run/ChapterManager.h"
#include "game/ui/PanelController.h"
#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Test-only weapon: every `cooldown` seconds it hits every living wave enemy
// within `radius` of the hero through EnemyProperties.
class TestBlaster : public eng::Component {
 public:
  float radius = 2.6f;
  float cooldown = 0.4f;
  int32_t damage = 20;
  int shots = 0;

  void Update() override {
    timer_ -= eng::Time::deltaTime();
    if (timer_ > 0 || !EnemySpawner::instance) return;
    timer_ = cooldown;
    targets_ = EnemySpawner::instance->enemies;  // kills shorten the list
    eng::Vec3 hero = transform().position();
    for (eng::GameObject* e : targets_)
      if (e->activeSelf() && eng::Distance(e->transform().position(), hero) <= radius) {
        e->GetComponent<EnemyProperties>()->_takeDamage(damage);
        ++shots;
      }
  }

 private:
  float timer_ = 0;
  std::vector<eng::GameObject*> targets_;
};

int Quadrant(eng::Vec3 d) {
  return (d.x >= 0 ? 0 : 1) + (d.z >= 0 ? 0 : 2);
}

TEST(ChapterRun, EnemiesComeFromEverySideStopAtTheBubbleDieDropGemsAndTheHeroLevelsWithPickups) {
  EnemyScene s(1, 7);
  GameManager& gm = s.gm();
  Player& hero = s.hero();
  hero.blockDamage = true;  // cannot die

  // --- the run starts: first choice, then the resume touch ---
  s.f.TapWidget(*gm.startBtn);
  ASSERT_TRUE(s.f.RunUntil([&] { return gm.gameState == GameState::Start; }, 600));
  EXPECT_EQ(s.spawner().waveCount, 1);
  EXPECT_EQ(s.Active("Enemy1"), 30) << "the first wave";
  std::set<int> sides;
  for (eng::GameObject* e : s.spawner().enemies) sides.insert(Quadrant(e->transform().position() - s.heroPosition()));
  EXPECT_EQ(sides.size(), 4u) << "enemies come from every side";
  PanelController::instance->Close();
  s.f.Tap({540, 900});
  ASSERT_FLOAT_EQ(eng::Time::timeScale(), 1);

  // --- they close in and stop where they meet the hero's bubble ---
  auto stopped = [&] {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* e : s.spawner().enemies)
      if (!EnemyScene::Follow(*e).isFollow && eng::Distance(e->transform().position(), s.heroPosition()) < 2)
        out.push_back(e);
    return out;
  };
  ASSERT_TRUE(s.f.RunUntil([&] { return stopped().size() >= 8; }, 60 * 25));
  std::vector<eng::GameObject*> ring = stopped();
  std::set<int> ringSides;
  std::vector<eng::Vec3> before;
  for (eng::GameObject* e : ring) {
    eng::Vec3 d = e->transform().position() - s.heroPosition();
    ringSides.insert(Quadrant(d));
    float flat = eng::Magnitude(eng::Vec3(d.x, 0, d.z));
    EXPECT_GT(flat, 0.8f) << "outside the hero's body";
    EXPECT_LT(flat, 1.9f) << "at the bubble";
    before.push_back(e->transform().position());
  }
  EXPECT_GE(ringSides.size(), 3u) << "the ring closes from several sides";
  s.f.Frames(30);
  for (size_t i = 0; i < ring.size(); ++i) {
    if (!EnemyScene::Follow(*ring[i]).isFollow) {
      EXPECT_LT(eng::Distance(ring[i]->transform().position(), before[i]), 0.3f) << "a stopped enemy stays put";
    }
  }

  // --- the test weapon fights; gems drop and fly in; levels and pickups follow ---
  auto& blaster = hero.gameObject().AddComponent<TestBlaster>();
  // Each level's schedule raises the cap by 3, so the cap tells which
  // levels' schedules have run when a panel is seen (two level-ups that
  // land in one frame run both schedules before the next look).
  const int baseCap = s.spawner().maxEnemiesInScene;
  auto expectedUpTo = [](int level, std::string_view tag) {
    int n = 0;
    for (int l = 2; l <= level; ++l)
      for (std::string_view t : ChapterManager::PickupsAt(l)) n += t == tag ? 1 : 0;
    return n;
  };
  std::set<int> seen;
  int maxGems = 0;
  auto play = [&] {
    maxGems = std::max(maxGems, s.ActiveGems());
    if (gm.gameState == GameState::LevelUp) {
      int level = (s.spawner().maxEnemiesInScene - baseCap) / 3 + 1;
      seen.insert(level);
      for (std::string_view tag : {"Heart", "Chest", "TNT", "Magnet"})
        EXPECT_EQ(s.Active(tag), expectedUpTo(level, tag)) << tag << " after the schedule of level " << level;
      PanelController::instance->Close();
      s.f.Tap({540, 900});
    }
    return !seen.empty() && *seen.rbegin() >= 6;
  };
  ASSERT_TRUE(s.f.RunUntil(play, 60 * 240)) << "level " << hero.level << " after " << blaster.shots << " shots";
  EXPECT_GE(hero.level, 6);
  EXPECT_GE(seen.size(), 3u) << "panels came level by level";
  EXPECT_EQ(s.Active("Heart"), 1) << "a heart from level 2";
  EXPECT_EQ(s.Active("Chest"), 1) << "a chest from level 3";
  EXPECT_EQ(s.Active("TNT"), 1) << "a bomb from level 5";
  EXPECT_GT(s.spawner().enemyDestroyed, 20);
  EXPECT_GT(maxGems, 0) << "kills drop gems";
  EXPECT_GT(s.spawner().waveCount, 5) << "level-ups bring waves";
  EXPECT_GT(s.Active("Enemy2"), 0) << "the fifth wave opened the second kind";
}

}  // namespace
}  // namespace game
