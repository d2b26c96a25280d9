// The chapter scripts: the shared level schedule, each chapter's wave
// schedule and its skill lists.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/Chapters.h"
#include "game/run/GameManager.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Counts the objects of a pool that are in use. The tag must exist in the scene, because Find
// returns null for an unknown one and the result is used without a check.
int Active(std::string_view tag) {
  int n = 0;
  for (eng::GameObject* g : *ObjectPooler::instance->Find(tag)) n += g->activeSelf() ? 1 : 0;
  return n;
}

// The scene is built as a member, so the managers exist before a test body runs. The two helpers
// look up the current instance at each call.
class LevelScheduleTest : public ::testing::Test {
 protected:
  ChapterManager& chapter() { return *GameManager::instance->chapter; }
  EnemySpawner& spawner() { return *EnemySpawner::instance; }
  SceneFixture f;
};

// Asks the table directly, without running a level. Levels 4 and 45 stand for those that place
// nothing.
TEST_F(LevelScheduleTest, EveryChapterRunsTheSharedPickupTable) {
  struct Row {
    int level;
    std::vector<std::string_view> tags;
  };
  const Row rows[] = {
      {2, {"Heart"}},
      {3, {"Chest"}},
      {4, {}},
      {5, {"TNT"}},
      {7, {"Magnet", "TNT"}},
      {11, {"TNT", "Heart", "Coin"}},
      {14, {"Magnet", "Chest"}},
      {15, {"Heart"}},
      {17, {"Magnet", "Heart"}},
      {19, {"Heart", "TNT", "Coin"}},
      {21, {"Magnet", "Heart", "Chest"}},
      {26, {"Chest", "Coin"}},
      {30, {"Heart", "Magnet", "Coin"}},
      {35, {"TNT"}},
      {39, {"Chest", "Coin", "Magnet"}},
      {44, {"Chest", "Coin"}},
      {45, {}},
  };
  for (const Row& r : rows) {
    auto tags = ChapterManager::PickupsAt(r.level);
    // The tags are copied into a vector so that the whole row is compared, including the order of
    // the pickups.
    EXPECT_EQ(std::vector<std::string_view>(tags.begin(), tags.end()), r.tags) << "level " << r.level;
  }
}

// Cap and wave count are compared with their values before the call, so the test holds whatever
// the scene starts with.
TEST_F(LevelScheduleTest, LevelTwoPlacesAHeartRaisesTheCapByThreeAndBringsAWave) {
  int cap = spawner().maxEnemiesInScene;
  int waves = spawner().waveCount;
  chapter().WaveControl(2);
  EXPECT_EQ(Active("Heart"), 1);
  EXPECT_EQ(spawner().maxEnemiesInScene, cap + 3);
  EXPECT_EQ(spawner().waveCount, waves + 1);
  EXPECT_GT(Active("Enemy1"), 0);
}

// The two calls build on each other: level 25 still adds 3, level 26 adds 2, and together they
// make 5.
TEST_F(LevelScheduleTest, FromLevelTwentySixTheCapGrowsByTwo) {
  int cap = spawner().maxEnemiesInScene;
  chapter().WaveControl(25);
  EXPECT_EQ(spawner().maxEnemiesInScene, cap + 3);
  chapter().WaveControl(26);
  EXPECT_EQ(spawner().maxEnemiesInScene, cap + 5);
  EXPECT_EQ(Active("Chest"), 1);
  EXPECT_EQ(Active("Coin"), 1);
}

TEST_F(LevelScheduleTest, LevelFortyFourBringsTheBossBesideTheHeroResetsTheGrowthAndStillSpawns) {
  Player::instance->level = 44;
  // The growth is moved off its base value first, otherwise the reset could not be seen.
  spawner().scaleRate = 1.2f;
  int waves = spawner().waveCount;
  ASSERT_FALSE(chapter().Boss->activeSelf());
  chapter().WaveControl(44);
  EXPECT_EQ(Active("Chest"), 1);
  EXPECT_EQ(Active("Coin"), 1);
  EXPECT_TRUE(chapter().Boss->activeSelf());
  // The boss is placed relative to the hero, so the offset is checked rather than a world
  // position: 10 units along x, at the same height.
  eng::Vec3 offset = chapter().Boss->transform().position() - Player::instance->transform().position();
  EXPECT_NEAR(offset.x, 10, 1e-4);
  EXPECT_NEAR(offset.y, 0, 1e-4);
  EXPECT_NEAR(offset.z, 0, 1e-4);
  EXPECT_FLOAT_EQ(spawner().scaleRate, spawner().baseScaleRate);
  EXPECT_EQ(spawner().waveCount, waves + 1);
}

// Here the cap is set to a fixed 15 instead of growing. Running three levels in one scene shows
// that it neither adds up nor starts a wave.
TEST_F(LevelScheduleTest, AboveFortyFourTheCapDropsToFifteenAndNoWaveComes) {
  int waves = spawner().waveCount;
  for (int level : {45, 52, 60}) {
    chapter().WaveControl(level);
    EXPECT_EQ(spawner().maxEnemiesInScene, 15) << level;
    EXPECT_EQ(spawner().waveCount, waves) << level;
  }
  EXPECT_EQ(Active("Enemy1"), 0);
}

// --- the wave schedules -----------------------------------------------------------

class WaveScheduleTest : public ::testing::TestWithParam<int> {};

// The list is a window of two kinds that moves up by one at a step: it opens with kind 0 alone,
// becomes {0, 1} at cycle 5 and {1, 2} at cycle 10, so older kinds drop out.
TEST(WaveSchedule, ChapterOnesSpawnableListAfterCyclesFiveTenAndForty) {
  SceneFixture f(1);
  EnemySpawner& s = *EnemySpawner::instance;
  ChapterManager& c = *GameManager::instance->chapter;
  for (int n = 1; n <= 4; ++n) c.EnemyControl(n);
  EXPECT_EQ(s.wavesCanSpawn, (std::vector<int32_t>{0}));
  c.EnemyControl(5);
  EXPECT_EQ(s.wavesCanSpawn, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(s.waves[1].canSpawn);
  EXPECT_TRUE(s.isNewWave);
  s.isNewWave = false;
  for (int n = 6; n <= 10; ++n) c.EnemyControl(n);
  EXPECT_EQ(s.wavesCanSpawn, (std::vector<int32_t>{1, 2}));
  // This stretch crosses the steps at cycles 20, 25, 30 and 35, which move the window from {1, 2}
  // to {5, 6}.
  for (int n = 11; n <= 39; ++n) c.EnemyControl(n);
  EXPECT_EQ(s.wavesCanSpawn, (std::vector<int32_t>{5, 6}));
  // The flag is cleared by hand, so if it were set after the next call, cycle 40 would have to be
  // the one that set it.
  s.isNewWave = false;
  c.EnemyControl(40);
  EXPECT_EQ(s.wavesCanSpawn, (std::vector<int32_t>{6, 7}));
  EXPECT_TRUE(s.waves[7].canSpawn);
  EXPECT_FALSE(s.isNewWave) << "the final pair brings no burst";
  for (int n = 41; n <= 80; ++n) c.EnemyControl(n);
  EXPECT_EQ(s.wavesCanSpawn, (std::vector<int32_t>{6, 7})) << "and stays";
}

TEST(WaveSchedule, ChapterFivesListAfterCycleThirtyFiveIsFourAndFive) {
  SceneFixture f(5);
  ChapterManager& c = *GameManager::instance->chapter;
  for (int n = 1; n <= 35; ++n) c.EnemyControl(n);
  EXPECT_EQ(EnemySpawner::instance->wavesCanSpawn, (std::vector<int32_t>{4, 5}));
}

// Every step of each chapter's wave schedule, as the spawnable list reads
// right after the step's cycle; cycles between steps change nothing.
struct WaveList {
  int cycle;
  std::vector<int32_t> spawnable;
};
struct ChapterExpectation {
  int chapter;
  int32_t waves;  // kinds the schedule opens
  std::vector<WaveList> steps;
};

// Rows must stay in chapter order, because the test finds its row by chapter number minus one. The
// kinds count from 0, so waves is one more than the highest kind in the row. Chapters 5, 6, 9 and
// 10 end with a step at cycle 50 that repeats the list before it.
const ChapterExpectation kChapters[] = {
    {1, 8, {{5, {0, 1}}, {10, {1, 2}}, {20, {2, 3}}, {25, {3, 4}}, {30, {4, 5}}, {35, {5, 6}}, {40, {6, 7}}}},
    {2,
     9,
     {{5, {0, 1}}, {15, {1, 2}}, {20, {2, 3}}, {25, {3, 4}}, {30, {4, 5}}, {35, {5, 6}}, {40, {6, 7}}, {45, {7, 8}}}},
    {3, 8, {{5, {0, 1}}, {10, {1, 2}}, {20, {2, 3}}, {30, {3, 4}}, {40, {4, 5}}, {45, {5, 6}}, {50, {6, 7}}}},
    {4,
     9,
     {{5, {0, 1}}, {15, {1, 2}}, {25, {2, 3}}, {30, {3, 4}}, {35, {4, 5}}, {40, {5, 6}}, {45, {6, 7}}, {50, {7, 8}}}},
    {5, 7, {{5, {0, 1}}, {10, {1, 2}}, {20, {2, 3}}, {25, {3, 4}}, {35, {4, 5}}, {40, {5, 6}}, {50, {5, 6}}}},
    {6,
     8,
     {{5, {0, 1}}, {10, {1, 2}}, {20, {2, 3}}, {25, {3, 4}}, {30, {4, 5}}, {35, {5, 6}}, {45, {6, 7}}, {50, {6, 7}}}},
    {7,
     10,
     {{5, {0, 1}},
      {10, {1, 2}},
      {20, {2, 3}},
      {25, {3, 4}},
      {30, {4, 5}},
      {35, {5, 6}},
      {40, {6, 7}},
      {45, {7, 8}},
      {50, {8, 9}}}},
    {8,
     10,
     {{5, {0, 1}},
      {10, {1, 2}},
      {20, {2, 3}},
      {25, {3, 4}},
      {30, {4, 5}},
      {35, {5, 6}},
      {40, {6, 7}},
      {45, {7, 8}},
      {50, {8, 9}}}},
    {9, 6, {{5, {0, 1}}, {10, {1, 2}}, {25, {2, 3}}, {35, {3, 4}}, {40, {4, 5}}, {50, {4, 5}}}},
    {10, 7, {{5, {0, 1}}, {15, {1, 2}}, {25, {2, 3}}, {30, {3, 4}}, {40, {4, 5}}, {45, {5, 6}}, {50, {5, 6}}}},
    {11, 8, {{5, {0, 1}}, {10, {1, 2}}, {20, {2, 3}}, {30, {3, 4}}, {40, {4, 5}}, {45, {5, 6}}, {50, {6, 7}}}},
};

TEST_P(WaveScheduleTest, EachStepOfEachChapterOpensItsKindsAtItsCycle) {
  const ChapterExpectation& e = kChapters[GetParam() - 1];
  EXPECT_EQ(Chapters::WaveCount(e.chapter), e.waves);
  SceneFixture f(e.chapter);
  EnemySpawner& s = *EnemySpawner::instance;
  ChapterManager& c = *GameManager::instance->chapter;
  // Holds the list that should be in force now. It starts with kind 0 alone and changes only at a
  // step, so in chapter 9 {1, 2} is expected from cycle 10 through 24.
  std::vector<int32_t> expected{0};
  size_t next = 0;
  // Sixty cycles run past the last step, at 50 or earlier, and so also check that the final list
  // stays.
  for (int n = 1; n <= 60; ++n) {
    c.EnemyControl(n);
    if (next < e.steps.size() && e.steps[next].cycle == n) expected = e.steps[next++].spawnable;
    EXPECT_EQ(s.wavesCanSpawn, expected) << "chapter " << e.chapter << ", cycle " << n;
  }
  // A kind that has left the spawnable list keeps its canSpawn mark, so at the end all opened
  // kinds still carry it.
  for (int32_t w = 0; w < e.waves; ++w) EXPECT_TRUE(s.waves[static_cast<size_t>(w)].canSpawn) << w;
}

// The end of the range is left out, so this runs chapters 1 to 11.
INSTANTIATE_TEST_SUITE_P(AllChapters, WaveScheduleTest, ::testing::Range(1, 12));

// A number on either side of the valid range gives an empty schedule rather than another
// chapter's.
TEST(WaveSchedule, OnlyTheElevenChaptersHaveASchedule) {
  EXPECT_FALSE(Chapters::WaveSchedule(11).empty());
  EXPECT_TRUE(Chapters::WaveSchedule(12).empty());
  EXPECT_TRUE(Chapters::WaveSchedule(0).empty());
}

// --- the skill lists --------------------------------------------------------------

struct SkillLists {
  int chapter;
  std::vector<int32_t> red;
  std::vector<int32_t> intro;
};

// Puts the ten skills that every chapter offers in front of the chapter's own. The order given is
// kept, and it matters because whole lists are compared.
std::vector<int32_t> Base(std::initializer_list<int32_t> more) {
  std::vector<int32_t> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  v.insert(v.end(), more);
  return v;
}

TEST(ChapterScripts, EachChapterOffersItsSkillsAndPublishesItself) {
  // The number in each name is the length of the list. The intro list grows by one skill at
  // chapters 2, 5 and 8 and stays the same in between.
  const std::vector<int32_t> intro6{0, 1, 4, 7, 8, 9}, intro7{0, 1, 4, 7, 8, 9, 10}, intro8{0, 1, 4, 7, 8, 9, 10, 14},
      intro9{0, 1, 4, 7, 8, 9, 10, 14, 16};
  // Each chapter up to 10 adds its new skill at the end of the list before it. Chapter 11 adds 18,
  // the only one missing from 0 to 19, and lists the later ten in rising order, so its row is
  // written out in full.
  const SkillLists lists[] = {
      {1, Base({}), intro6},
      {2, Base({10}), intro7},
      {3, Base({10, 11}), intro7},
      {4, Base({10, 11, 17}), intro7},
      {5, Base({10, 11, 17, 14}), intro8},
      {6, Base({10, 11, 17, 14, 19}), intro8},
      {7, Base({10, 11, 17, 14, 19, 15}), intro8},
      {8, Base({10, 11, 17, 14, 19, 15, 13}), intro9},
      {9, Base({10, 11, 17, 14, 19, 15, 13, 16}), intro9},
      {10, Base({10, 11, 17, 14, 19, 15, 13, 16, 12}), intro9},
      {11, Base({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}), intro9},
  };
  for (const SkillLists& l : lists) {
    // A fresh engine for each chapter keeps the scripts apart, and the instance check then shows
    // that the script just added has taken over.
    eng::Engine engine;
    eng::GameObject& g = engine.CreateObject("managers");
    ChapterManager* c = Chapters::AddScript(g, l.chapter);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->redSkillList, l.red) << "chapter " << l.chapter;
    EXPECT_EQ(c->introRedSkills, l.intro) << "chapter " << l.chapter;
    EXPECT_EQ(ChapterManager::instance, c);
  }
  eng::Engine engine;
  eng::GameObject& g = engine.CreateObject("managers");
  // The returned pointer is also the chapter's own Instance, and an unknown chapter number gives
  // null instead of a default script.
  EXPECT_EQ(Chapters::AddScript(g, 3), Chapter3::Instance);
  EXPECT_EQ(Chapters::AddScript(g, 12), nullptr);
}

TEST(ChapterScripts, TheSceneCarriesTheScriptOfItsChapterWithItsScales) {
  SceneFixture f(6);
  EXPECT_EQ(GameManager::instance->chapter, Chapter6::Instance);
  EXPECT_FLOAT_EQ(EnemySpawner::instance->hpScale, Chapter6::Instance->hpScale);
  EXPECT_EQ(ObjectPooler::instance->Find("Enemy8")->size() > 0, true);
  // Pool tags count from 1 while wave kinds count from 0. Chapter 6 opens eight kinds, so Enemy8
  // is its last pool and Enemy9 is not found.
  EXPECT_EQ(ObjectPooler::instance->Find("Enemy9"), nullptr);
}

}  // namespace
}  // namespace game
