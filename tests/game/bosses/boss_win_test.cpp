// The boss's death wins the chapter: the field bursts with its drops, the
// end panel opens 4 seconds later and the next chapter is stored.
#include <gtest/gtest.h>

#include <memory>

#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/ui/EndGamePanel.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

struct WinCase {
  int32_t chapter;
  int32_t stored;  // the chapter stored after the win
};
inline void PrintTo(const WinCase& c, std::ostream* os) {
  *os << "chapter=" << c.chapter << " "
      << "stored=" << c.stored;
}

// The fixture needs the chapter, which is known only once the test body reads its parameter, so it
// is created there and not in SetUp. The helpers below must not be called before that.
class BossWin : public ::testing::TestWithParam<WinCase> {
 protected:
  // Counts the copies in use, not the size of the pool. A tag without a pool counts as 0.
  int ActiveIn(std::string_view tag) const {
    const PoolQueue* q = f->scene.pooler->Find(tag);
    int n = 0;
    if (q)
      for (eng::GameObject* g : *q) n += g->activeSelf() ? 1 : 0;
    return n;
  }
  // Sums all four gem pools, so it does not matter which kind an enemy drops.
  int ActiveGems() const { return ActiveIn("Exp1") + ActiveIn("Exp2") + ActiveIn("Exp3") + ActiveIn("Exp4"); }

  std::unique_ptr<SceneFixture> f;
};

TEST_P(BossWin, KillingTheBossClearsTheFieldOpensTheEndPanelFourSecondsLaterAndStoresTheNextChapter) {
  const WinCase c = GetParam();
  f = std::make_unique<SceneFixture>(c.chapter);
  GameManager& gm = *f->scene.gameManager;
  eng::Vec3 hero = f->scene.player->transform().position();

  // A few wave enemies on the field, away from the hero.
  for (int i = 0; i < 5; ++i)
    ASSERT_NE(f->scene.pooler->SpawnEnemy("Enemy1", hero + eng::Vec3(-6.0f - 1.5f * i, 0, 6), eng::Identity()),
              nullptr);

  // The chapter's level schedule calls the boss at level 44 (with one more
  // spawn cycle).
  eng::GameObject* boss = ChapterManager::instance->Boss;
  // Called directly with the boss level, which spares the test from levelling the hero up.
  ChapterManager::instance->WaveControl(ChapterManager::kBossLevel);
  ASSERT_TRUE(boss->activeSelf());
  EXPECT_NEAR(eng::Distance(boss->transform().position(), hero + ChapterManager::kBossOffset), 0, 1e-3f)
      << "10 units to the hero's +x side";
  f->Frames(1);
  int onField = 0;
  // Counted after the extra spawn cycle, so it can exceed the 5 placed above. The kill and gem
  // checks use this count as their expected increase.
  for (const std::string& tag : EnemySpawner::instance->waveTags) onField += ActiveIn(tag);
  ASSERT_GE(onField, 5);
  int gemsBefore = ActiveGems();
  int killsBefore = EnemySpawner::instance->enemyDestroyed;

  auto* properties = boss->GetComponent<EnemyProperties>();
  // Takes all the health left in one hit, so the win must follow within this call; the checks
  // below run without another frame.
  properties->_takeDamage(static_cast<int32_t>(properties->curHp));
  EXPECT_EQ(gm.gameState, GameState::Win);
  EXPECT_FALSE(boss->activeSelf());
  for (const std::string& tag : EnemySpawner::instance->waveTags) EXPECT_EQ(ActiveIn(tag), 0) << "Boom clears " << tag;
  EXPECT_EQ(EnemySpawner::instance->enemyDestroyed, killsBefore + onField) << "each cleared enemy counts";
  EXPECT_EQ(ActiveGems(), gemsBefore + onField) << "and drops its gem; the boss drops none";

  // The two waits add up to about 4.1 s and bracket the delay: closed at 3.9 s, open 0.2 s later.
  f->Frames(static_cast<int>(3.9f / SceneFixture::kFrame));
  EXPECT_FALSE(gm.endGamePanel->gameObject().activeSelf()) << "not before 4 seconds";
  f->Frames(static_cast<int>(0.2f / SceneFixture::kFrame));
  EXPECT_TRUE(gm.endGamePanel->gameObject().activeSelf());
  EXPECT_EQ(DataManager::LoadChapter(), c.stored);
}

// Winning chapter 1 stores 2 and chapter 10 stores 11, but chapter 11 stores 11 again, so the
// stored number does not run past it.
INSTANTIATE_TEST_SUITE_P(Chapters, BossWin, ::testing::Values(WinCase{1, 2}, WinCase{10, 11}, WinCase{11, 11}));

}  // namespace
}  // namespace game
