// The end panel's statistics: the time survived (play only), the level,
// the kills, the coins, the weapons' damage as bars, and the chapter's
// best time and level kept in the save.
#include <string>
#include <vector>

#include "engine/platform/player_prefs.h"
#include "game/enemies/EnemySpawner.h"
#include "game/run/RunStats.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/ui/EndGamePanel.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

TEST(RunStatsBest, TheBestTimeAndLevelOfAChapterOnlyEverGrowAndEachChapterKeepsItsOwn) {
  eng::Engine engine;
  eng::Preferences store;
  store.OpenInMemory();
  eng::PreferencesAutosave autosave(engine, store);
  struct Step {
    int chapter;
    float seconds;
    int level;
    int bestSeconds, bestLevel;
    bool newTime, newLevel;
  };
  const Step steps[] = {
      {1, 65.9f, 12, 65, 12, true, true},    // a first run sets both
      {1, 30.0f, 20, 65, 20, false, true},   // a shorter run with a higher level
      {1, 200.0f, 5, 200, 20, true, false},  // a longer run with a lower level
      {1, 10.0f, 3, 200, 20, false, false},  // beats nothing
      {2, 5.0f, 2, 5, 2, true, true},        // another chapter starts from nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "chapter " << s.chapter << ", " << s.seconds << " s, level " << s.level);
    const RunStats::Best b = RunStats::Record(s.chapter, s.seconds, s.level);
    EXPECT_EQ(b.seconds, s.bestSeconds);
    EXPECT_EQ(b.level, s.bestLevel);
    EXPECT_EQ(b.newTime, s.newTime);
    EXPECT_EQ(b.newLevel, s.newLevel);
    EXPECT_EQ(store.GetInt(RunStats::BestTimeKey(s.chapter), -1), s.bestSeconds);
    EXPECT_EQ(store.GetInt(RunStats::BestLevelKey(s.chapter), -1), s.bestLevel);
  }
  EXPECT_EQ(RunStats::BestTimeKey(3), "Best_Time_3");
  EXPECT_EQ(RunStats::BestLevelKey(11), "Best_Level_11");
  // A damaged save with a negative best counts as none.
  store.SetInt(RunStats::BestTimeKey(4), -50);
  EXPECT_EQ(RunStats::Stored(4).seconds, 0);
}

TEST(RunStatsTime, TimesReadAsMinutesAndSeconds) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{0, "0:00"}, {9, "0:09"}, {65, "1:05"}, {600, "10:00"}, {3725, "1:02:05"}, {-4, "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(RunStats::FormatTime(c.seconds), c.text);
  const struct {
    long long value;
    const char* text;
  } numbers[] = {{0, "0"}, {9999, "9999"}, {12345, "12.3K"}, {4500000, "4.5M"}, {2100000000, "2.1B"}};
  for (const auto& n : numbers) EXPECT_EQ(EndGamePanel::ShortNumber(n.value), n.text);
}

class RunStatsPanelTest : public PanelTest {
 protected:
  EndGamePanel& end() { return *gm().endGamePanel; }
  std::string Card(bool win) { return win ? "EndGamePanel/WinLayout/Card/" : "EndGamePanel/LoseLayout/Card/"; }
};

TEST_F(RunStatsPanelTest, ADefeatShowsTheRunsFiguresItsWeaponsAsBarsAndTheChaptersBest) {
  StartRun();
  // Some play (up to the next level-up, which freezes it), then a pause
  // that must not count.
  player().godMode = true;
  int inPlay = 0;
  for (int i = 0; i < 600; ++i) {
    if (gm().gameState == GameState::Play && eng::Time::timeScale() > 0) ++inPlay;
    f.engine.Frame(1.0f / 60);
  }
  const float played = RunStats::seconds();
  ASSERT_GT(inPlay, 60);
  EXPECT_NEAR(played, inPlay / 60.0f, 3 / 60.0f);
  gm()._setGameState(GameState::Play);
  gm()._setGameState(GameState::Pause);
  f.Frames(600);
  EXPECT_FLOAT_EQ(RunStats::seconds(), played) << "a pause is not survived time";
  gm()._setGameState(GameState::Play);

  SkillManager& skills = *SkillManager::instance;
  ASSERT_FALSE(skills.existRedSkills.empty()) << "the run's first choice gave a weapon";
  const int32_t first = skills.existRedSkills[0];
  SkillDamage::Reset();
  SkillDamage::Add(first, 300);
  // A second weapon that did more: it comes first, at full length.
  const int32_t second = first == 3 ? 5 : 3;
  skills.existRedSkills.push_back(second);
  SkillDamage::Add(second, 1200);
  player().level = 17;
  player().coin += 42;
  EnemySpawner::instance->enemyDestroyed = 321;
  eng::PlayerPrefs::SetInt(RunStats::BestLevelKey(gm().curChapter), 30);

  gm()._setGameState(GameState::Lose);
  const EndGamePanel::Stats& s = end().stats[EndGamePanel::kLose];
  EXPECT_EQ(s.time->text, RunStats::FormatTime(static_cast<int>(played)));
  EXPECT_EQ(s.level->text, "17");
  EXPECT_EQ(end().cntText[EndGamePanel::kLose]->text, "321");
  EXPECT_EQ(s.coins->text, "42");
  ASSERT_TRUE(s.bars[0].row->activeSelf());
  ASSERT_TRUE(s.bars[1].row->activeSelf());
  EXPECT_EQ(s.bars[0].value->text, "1200");
  EXPECT_FLOAT_EQ(s.bars[0].fill->fillAmount, 1.0f);
  EXPECT_EQ(s.bars[1].value->text, "300");
  EXPECT_FLOAT_EQ(s.bars[1].fill->fillAmount, 0.25f);
  EXPECT_FALSE(s.bars[2].row->activeSelf()) << "no bar for a weapon not held";
  EXPECT_FALSE(s.noDamage->activeSelf());
  EXPECT_TRUE(Shown(Card(false) + "Weapon0"));

  // The time is a new best, the level is not (30 stood already).
  EXPECT_EQ(s.best->text, "Best " + RunStats::FormatTime(static_cast<int>(played)) + "   Level 30");
  EXPECT_TRUE(s.newBest->activeSelf());
  EXPECT_EQ(eng::PlayerPrefs::GetInt(RunStats::BestTimeKey(gm().curChapter), -1), static_cast<int>(played));
  EXPECT_EQ(eng::PlayerPrefs::GetInt(RunStats::BestLevelKey(gm().curChapter), -1), 30);
  player().godMode = false;
}

TEST_F(RunStatsPanelTest, ARunRetriedStartsItsClockAndCoinsFromNothing) {
  StartRun();
  f.Frames(60);
  ASSERT_EQ(gm().gameState, GameState::Play);
  player().coin += 10;
  gm()._setGameState(GameState::Lose);
  EXPECT_EQ(end().stats[EndGamePanel::kLose].coins->text, "10");
  Tap(Card(false) + "RetryButton");
  ASSERT_FALSE(Shown("EndGamePanel"));
  StartRun();
  EXPECT_LT(RunStats::seconds(), 1.0f);
  EXPECT_EQ(RunStats::CoinsGained(player().coin), 0);
}

}  // namespace
}  // namespace game::panels_test
