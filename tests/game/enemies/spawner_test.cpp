// Waves: timing, cap, closed kinds, bursts, wave sizes, strengthening,
// the crowd query and the restart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Every test gets a scene of its own, because the member s is built anew for each TEST_F. The
// tests can therefore write straight into the spawner's fields without undoing it afterwards.
class SpawnerTest : public ::testing::Test {
 protected:
  EnemySpawner& sp() { return s.spawner(); }
  EnemyScene s;
};

TEST_F(SpawnerTest, TheWaveIntervalStartsAt15Point8AndShrinksByAFifthOfASecondToASevenSecondFloor) {
  std::vector<float> intervals;
  for (int i = 0; i < 50; ++i) {
    sp().SpawnWithWave();
    intervals.push_back(sp().cooldownToNewWave);
    // A wave restarts the timer from the interval it has just shortened, not from the one that ran
    // out, so the two agree after each call.
    EXPECT_FLOAT_EQ(sp().timer, sp().cooldownToNewWave);
  }
  // The interval after n waves is 16 - 0.2n. One wave gives 15.8, 44 waves (index 43) give 7.2 and
  // 45 waves (index 44) give 7.0. Index 49 then shows that five more waves do not push it below
  // the floor.
  EXPECT_NEAR(intervals[0], 15.8f, 1e-4);
  EXPECT_NEAR(intervals[1], 15.6f, 1e-4);
  EXPECT_NEAR(intervals[43], 7.2f, 1e-3);
  EXPECT_FLOAT_EQ(intervals[44], 7) << "the floor is reached after 45 waves";
  EXPECT_FLOAT_EQ(intervals[49], 7);
}

TEST_F(SpawnerTest, ATimedWaveWithNoKindOpenSpawnsNothingButStillShortensTheInterval) {
  s.hero().blockDamage = true;
  // With no kind listed the wave has nothing to draw from, which separates the shortening of the
  // interval from the spawning of enemies.
  sp().wavesCanSpawn.clear();
  s.gm()._setGameState(GameState::Play);
  for (float interval : {15.8f, 15.6f}) {
    // Waits for the interval to step down. The extra 0.1 is half a step, so 15.9 lies between the
    // old 16 and the new 15.8 and rounding cannot trip the condition early. The limit of 60 * 17
    // frames is 17 seconds, longer than either countdown.
    ASSERT_TRUE(s.f.RunUntil([&] { return sp().cooldownToNewWave < interval + 0.1f; }, 60 * 17));
    EXPECT_NEAR(sp().cooldownToNewWave, interval, 1e-4);
    EXPECT_NEAR(sp().timer, interval, 0.05f);
  }
  EXPECT_EQ(sp().waveCount, 0) << "no wave counted, so the chapter was not asked";
  EXPECT_TRUE(sp().enemies.empty());
  EXPECT_EQ(s.Active("Enemy1"), 0);
}

TEST_F(SpawnerTest, TimedWavesComeOnlyDuringPlayWhenTheTimerRunsOut) {
  s.hero().blockDamage = true;  // the first wave would end the run long before the third
  s.f.Frames(120);
  EXPECT_EQ(sp().waveCount, 0) << "no timed waves before the run plays";
  s.gm()._setGameState(GameState::Play);
  ASSERT_TRUE(s.f.RunUntil([&] { return sp().waveCount == 1; }, 1200));
  double first = eng::Time::time();
  // The 120 frames run before play are the 2 seconds in this sum. They must not count towards the
  // 16, or the first wave would come early.
  EXPECT_NEAR(first, 2.0 / 60 + 2 + 16, 0.1) << "the first timed wave comes 16 s into play";
  EXPECT_GT(s.Active("Enemy1"), 0);
  ASSERT_TRUE(s.f.RunUntil([&] { return sp().waveCount == 2; }, 1200));
  EXPECT_NEAR(eng::Time::time() - first, 15.8, 0.1);
}

TEST_F(SpawnerTest, ALevelUpWaveComesAtOnceAndRestartsTheCountdownFromTheShorterInterval) {
  sp().SpawnWithWave();
  // Left alone, the timer would still read close to 3 after the level-up, so a value of 15.6 can
  // only come from a restart of the countdown.
  sp().timer = 3;  // part-way through the countdown
  // No frame runs between this call and the checks, so the wave has to be spawned within the call.
  // It is the second wave, hence 16 - 2 * 0.2 = 15.6.
  s.gm().chapter->WaveControl(2);
  EXPECT_EQ(sp().waveCount, 2);
  EXPECT_NEAR(sp().timer, 15.6f, 1e-4);
}

TEST_F(SpawnerTest, TheFirstWaveOfARunMakesThirtyAttemptsOfKindZero) {
  // A cap far above the wave size keeps it from cutting the wave short, so the count shows the
  // number of attempts alone.
  sp().maxEnemiesInScene = 1000;
  sp().SpawnWithWave();
  EXPECT_EQ(sp().enemies.size(), 30u);
  EXPECT_EQ(s.Active("Enemy1"), 30);
  for (eng::GameObject* e : sp().enemies) {
    float d = eng::Distance(e->transform().position(), s.heroPosition());
    // Enemies appear in a ring around the hero. The small margin on both radii absorbs the
    // rounding of the distance.
    EXPECT_GE(d, sp().minRadius - 1e-3f);
    EXPECT_LE(d, sp().maxRadius + 1e-3f);
  }
}

TEST_F(SpawnerTest, AFullFieldSpawnsNothingButStillShortensTheInterval) {
  sp().maxEnemiesInScene = 10;
  sp().SpawnWithWave();
  ASSERT_EQ(sp().enemies.size(), 10u) << "the cap stops a wave part-way";
  // Taken after the first wave, so that the comparison below measures only the wave that finds the
  // field full.
  float interval = sp().cooldownToNewWave;
  sp().SpawnWithWave();
  EXPECT_EQ(sp().enemies.size(), 10u);
  EXPECT_EQ(s.Active("Enemy1"), 10);
  EXPECT_NEAR(sp().cooldownToNewWave, interval - 0.2f, 1e-4);
}

TEST_F(SpawnerTest, AnAttemptDrawnForAClosedKindSpawnsNothingAndIsNotRetried) {
  sp().maxEnemiesInScene = 1000;
  // A kind needs two things to spawn: a place in this list, from which attempts are drawn, and
  // canSpawn set on its entry in waves. Here kind 1 has the first without the second.
  sp().wavesCanSpawn = {0, 1};
  ASSERT_FALSE(sp().waves[1].canSpawn);
  sp().SpawnWithWave();
  EXPECT_EQ(s.Active("Enemy2"), 0);
  // The bounds stay loose because the draws are random. They need only one of the 30 to fall on
  // each kind.
  EXPECT_LT(sp().enemies.size(), 30u) << "the draws for kind 1 are used up";
  EXPECT_GT(sp().enemies.size(), 0u);

  // When the closed kind is the only one listed, each of the attempts is lost and the wave adds
  // nobody.
  sp().wavesCanSpawn = {1};
  size_t before = sp().enemies.size();
  sp().SpawnWithWave();
  EXPECT_EQ(sp().enemies.size(), before);
}

TEST_F(SpawnerTest, ANewKindArrivesAsABurstOfFiftyOfTheNewestKindWithinTheCap) {
  sp().maxEnemiesInScene = 1000;
  sp().wavesCanSpawn = {0, 1};
  sp().waves[1].canSpawn = true;
  sp().isNewWave = true;
  // Set away from 50, so that a burst sized by the ordinary wave count would be noticed.
  sp().EnemyCountPerLevel = 70;
  sp().SpawnWithWave();
  EXPECT_EQ(s.Active("Enemy2"), 50);
  EXPECT_EQ(s.Active("Enemy1"), 0);
  // The flag serves for one wave only. If it stayed set, the waves that follow would be bursts as
  // well.
  EXPECT_FALSE(sp().isNewWave);

  // The 50 from the first burst are still on the field, so only 10 of the next 50 fit under this
  // cap.
  sp().maxEnemiesInScene = 60;
  sp().isNewWave = true;
  sp().SpawnWithWave();
  EXPECT_EQ(sp().enemies.size(), 60u) << "a burst stops at the cap";
}

TEST_F(SpawnerTest, TheChapterOpensItsSecondKindAtTheFifthWaveAsABurst) {
  sp().maxEnemiesInScene = 1000;
  // Four waves must leave the second kind closed. The fifth has to both list it and spawn the
  // burst, since the checks follow with no further wave.
  for (int i = 0; i < 4; ++i) sp().SpawnWithWave();
  EXPECT_EQ(s.Active("Enemy2"), 0);
  sp().SpawnWithWave();
  EXPECT_EQ(sp().wavesCanSpawn, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(s.Active("Enemy2"), 50);
}

// The health is given as a percentage because the test sets hp to 100 and writes this number into
// curHp.
struct WaveSizeCase {
  int level;
  float healthPercent;
  int32_t expected;
};

TEST_F(SpawnerTest, WaveSizeFollowsTheHerosHealthAgainstItsLevel) {
  // Set against twice the level, the cases read as a band: level 1 at 5 is 3 above and gives 70,
  // level 30 at 62.5 is 2.5 above and gives 70, while 2 above (level 49 at 100) and 2 below (level
  // 1 at 0) both give 50. At 3 below, level 1 at -1, the size drops to 30.
  const WaveSizeCase cases[] = {
      {1, 5, 70}, {1, 3, 50}, {1, 0, 50}, {1, -1, 30}, {30, 50, 30}, {30, 60, 50}, {30, 62.5f, 70}, {49, 100, 50},
  };
  for (const WaveSizeCase& c : cases) {
    s.hero().level = c.level;
    s.hero().hp = 100;
    s.hero().curHp = c.healthPercent;
    // Cleared before each case, so that a size left from the case before cannot pass for a new
    // result.
    sp().EnemyCountPerLevel = 0;
    sp().CalculateWave();
    EXPECT_EQ(sp().EnemyCountPerLevel, c.expected) << "level " << c.level << " at " << c.healthPercent << "%";
  }
  // NaN makes every ordering comparison false, so no branch that picks a size is taken. The 42 is
  // none of the three sizes, which shows that the field was left alone.
  s.hero().curHp = std::numeric_limits<float>::quiet_NaN();
  sp().EnemyCountPerLevel = 42;
  sp().CalculateWave();
  EXPECT_EQ(sp().EnemyCountPerLevel, 42) << "a health that compares false keeps the value";
}

struct GrowthCase {
  int level;
  int32_t waveBefore;  // the wave about to spawn is waveBefore + 1
  float growth;
};

TEST_F(SpawnerTest, StrengthGrowsWhenTheWavesRunTwentyFiveOrFiftyAheadOfTheLevel) {
  // The lead is the coming wave minus the level: 65 - 40 = 25 adds 0.01, 60 - 10 = 50 adds 0.015
  // and 61 - 10 = 51 adds nothing, so the lead must match exactly. The level counts too: 69 - 44 =
  // 25 and 100 - 50 = 50 add nothing, though 93 - 43 = 50 still does.
  const GrowthCase cases[] = {
      {40, 64, 0.01f}, {10, 59, 0.015f}, {10, 60, 0}, {43, 92, 0.015f}, {44, 68, 0}, {50, 99, 0}, {1, 25, 0.01f},
  };
  for (const GrowthCase& c : cases) {
    s.hero().level = c.level;
    sp().waveCount = c.waveBefore;
    // Put back for each case, since growth is added to the rate and would otherwise pile up over
    // the table.
    sp().scaleRate = 1.05f;
    sp().SpawnWithWave();
    EXPECT_NEAR(sp().scaleRate, 1.05f + c.growth, 1e-6) << "level " << c.level << ", wave " << c.waveBefore + 1;
  }
}

TEST_F(SpawnerTest, ScalingRewritesTheMaximaOfEveryPooledEnemyButNotTheirCurrentHealth) {
  eng::GameObject& living = s.Enemy(0, {3, 0, 0});
  auto& lp = EnemyScene::Props(living);
  float startHp = lp.curHp;
  float before = sp().hpScale;
  sp().scaleRate = 1.5f;
  sp().ScaleEnemyHp();
  sp().ScaleEnemyDamage();
  // The rate multiplies the scale already reached, so repeated calls compound.
  EXPECT_FLOAT_EQ(sp().hpScale, before * 1.5f);
  // Goes through the pools rather than the list of living enemies, because copies waiting switched
  // off must carry the new maxima too.
  for (const EnemyWave& w : sp().waves)
    for (eng::GameObject* g : *s.pooler().Find(w.enemyTag)) {
      auto& p = EnemyScene::Props(*g);
      EXPECT_FLOAT_EQ(p.hp, sp().hpScale * p.baseHp);
      // The cast cuts the fraction off instead of rounding: a scaled damage of 7.5 becomes 7.
      EXPECT_EQ(p.damage, static_cast<int32_t>(sp().damageScale * static_cast<float>(p.baseDamage)));
    }
  EXPECT_FLOAT_EQ(lp.curHp, startHp) << "a living enemy keeps its health";
  // Frees the copy so that the next request can take it. The check below reads the same object, so
  // it counts on the pool handing this copy out again.
  living.SetActive(false);
  s.Enemy(0, {3, 0, 0});
  EXPECT_FLOAT_EQ(EnemyScene::Props(living).curHp, lp.hp) << "the next activation takes the new maximum";
}

TEST_F(SpawnerTest, TheCrowdQueryPicksTheFirstOfTiedQuadrantsAndItsLastListedEnemy) {
  EXPECT_EQ(sp()._getTarget(), eng::Vec3(0, 0, 0)) << "an empty field";
  s.Enemy(0, {3, 0, -2});  // quadrant 1
  s.Enemy(0, {-2, 0, 3});  // quadrant 2
  s.Enemy(0, {1, 0, -5});  // quadrant 1, its last
  s.Enemy(0, {-4, 0, 1});  // quadrant 2
  // Quadrants 1 and 2 hold two enemies each. The tie goes to the lower index, and within it to the
  // enemy listed last, at (1, 0, -5).
  eng::Vec3 t = sp()._getTarget();
  EXPECT_NEAR(t.x, 1, 1e-4);
  EXPECT_FLOAT_EQ(t.y, 0);
  EXPECT_NEAR(t.z, -5, 1e-4);
  EXPECT_EQ(sp().angles, (std::array<int32_t, 4>{0, 2, 2, 0}));
  // A third enemy breaks the tie in favour of quadrant 2, and being the newest there it is also
  // the one returned.
  s.Enemy(0, {-1, 0, 4});
  t = sp()._getTarget();
  EXPECT_NEAR(t.x, -1, 1e-4) << "three in quadrant 2 now";
}

TEST_F(SpawnerTest, ARestartResetsTheRunButKeepsTheWaveInterval) {
  sp().maxEnemiesInScene = 1000;
  // Twelve waves go past the fifth, where the chapter opens its second kind, so the restart has an
  // open kind and a longer list to undo.
  for (int i = 0; i < 12; ++i) sp().SpawnWithWave();
  sp().enemyDestroyed = 17;
  sp().scaleRate = 1.2f;
  sp().hpScale = 3;
  sp().EnemyCountPerLevel = 70;
  float interval = sp().cooldownToNewWave;
  ASSERT_NEAR(interval, 16 - 12 * 0.2f, 1e-3);

  s.gm().Restart();
  EXPECT_EQ(sp().enemyDestroyed, 0);
  EXPECT_EQ(EnemySpawner::RunKills(), 0);
  EXPECT_EQ(sp().waveCount, 0);
  EXPECT_EQ(sp().EnemyCountPerLevel, 30);
  EXPECT_EQ(sp().maxEnemiesInScene, sp().baseMaxEnemyInScene);
  EXPECT_TRUE(sp().enemies.empty());
  EXPECT_EQ(sp().wavesCanSpawn, (std::vector<int32_t>{0}));
  for (size_t i = 0; i < sp().waves.size(); ++i) EXPECT_EQ(sp().waves[i].canSpawn, i == 0);
  EXPECT_FLOAT_EQ(sp().scaleRate, sp().baseScaleRate);
  // The scale goes back to the chapter's own starting value, which need not be 1.
  EXPECT_FLOAT_EQ(sp().hpScale, s.gm().chapter->hpScale);
  EXPECT_EQ(s.Active("Enemy1"), 0);
  // The pooled copies keep their scaled maxima in their own fields, so resetting the spawner's
  // scale is not enough: each copy has to be written back.
  for (EnemyProperties* p : sp().enemyProperties) EXPECT_FLOAT_EQ(p->hp, p->baseHp);

  EXPECT_FLOAT_EQ(sp().cooldownToNewWave, interval) << "the interval survives the restart";
  // Counting goes on from the interval that was kept: 13.6 becomes 13.4, not 15.8.
  sp().SpawnWithWave();
  EXPECT_NEAR(sp().cooldownToNewWave, interval - 0.2f, 1e-4);
}

TEST_F(SpawnerTest, TheMoverAndHealthListsHoldEveryPooledEnemy) {
  size_t copies = 0;
  // No wave has run yet, so the lists must be filled from the pools and not as enemies spawn.
  for (const EnemyWave& w : sp().waves) copies += s.pooler().Find(w.enemyTag)->size();
  EXPECT_EQ(sp().enemyFollows.size(), copies);
  // Only a lower bound, so this list may hold entries beyond the copies of the wave pools.
  EXPECT_GE(sp().enemyProperties.size(), copies);
  EXPECT_EQ(sp().waveTags.size(), sp().waves.size());
  EXPECT_EQ(sp().waveTags.front(), "Enemy1");
}

TEST_F(SpawnerTest, TheStepLoopsReachOnlyTheCopiesSwitchedOn) {
  // The loops pass the pooled copies by a byte each that the copies keep
  // from their OnEnable and OnDisable; a copy switched off, or switched on
  // again, is left alone or moved from the next step.
  s.hero().blockDamage = true;
  sp().maxEnemiesInScene = 1000;
  sp().SpawnWithWave();
  s.f.Frames(2);
  ASSERT_GE(sp().enemies.size(), 3u);
  eng::GameObject& off = *sp().enemies[1];
  eng::GameObject& back = *sp().enemies[2];
  eng::GameObject& on = *sp().enemies[0];
  off.SetActive(false);
  // Off and on again with no frame between: the copy must end up counted as on, as if it had never
  // left.
  back.SetActive(false);
  back.SetActive(true);
  for (eng::GameObject* g : {&off, &back, &on}) {
    // A squared distance is never negative, so -1 survives only where the mover did not run. The
    // timer below works the same way: three frames take about 0.05 off it wherever it is counted.
    g->GetComponent<EnemyFollow>()->sqrDistanceToPlayer = -1;
    g->GetComponent<EnemyProperties>()->resetPopUpTimer = 0.5f;
  }
  s.f.Frames(3);
  EXPECT_EQ(off.GetComponent<EnemyFollow>()->sqrDistanceToPlayer, -1) << "a copy switched off is not moved";
  EXPECT_EQ(off.GetComponent<EnemyProperties>()->resetPopUpTimer, 0.5f) << "nor is its damage window counted";
  for (eng::GameObject* g : {&back, &on}) {
    EXPECT_GT(g->GetComponent<EnemyFollow>()->sqrDistanceToPlayer, 0);
    EXPECT_LT(g->GetComponent<EnemyProperties>()->resetPopUpTimer, 0.5f);
  }
}

}  // namespace
}  // namespace game
