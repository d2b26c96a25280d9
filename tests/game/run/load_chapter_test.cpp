// The loading scene: which chapter it opens and when.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/widgets.h"
#include "game/content/LoadingScene.h"
#include "game/run/GameManager.h"

namespace game {
namespace {

class LoadingTest : public ::testing::Test {
 protected:
  LoadingTest() {
    // The settings live in memory, so each test begins with an empty save and leaves nothing
    // behind.
    prefs.OpenInMemory();
    engine.SetService<eng::Preferences>(&prefs);
    // Eleven chapters holding one object each are enough to see which one opens. The index is
    // captured by value because the lambda runs later, when the scene is loaded.
    for (int i = 1; i <= 11; ++i)
      engine.RegisterScene(i, eng::Cat("Chapter", i), [i](eng::Engine& e) { e.CreateObject(eng::Cat("chapter-", i)); });
    RegisterLoadingScene(engine);
  }
  // Frames until a chapter scene is active; returns the seconds it took.
  double LoadFromLoadingScene() {
    engine.LoadScene(GameManager::kLoadingSceneIndex);
    // One frame lets the loading scene become active; otherwise the loop below could end before it
    // began.
    engine.Frame(1 / 60.0f);
    double start = engine.time().unscaledTime;
    // The limit of 600 frames, ten seconds, turns a load that never ends into a failed check
    // instead of a hang.
    for (int i = 0; i < 60 * 10 && engine.activeSceneIndex() == GameManager::kLoadingSceneIndex; ++i)
      engine.Frame(1 / 60.0f);
    return engine.time().unscaledTime - start;
  }
  eng::Engine engine;
  eng::UiSystem ui{engine};
  eng::Preferences prefs;
};

TEST_F(LoadingTest, AFreshInstallLoadsTheFirstChapterAndStoresIt) {
  double seconds = LoadFromLoadingScene();
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_EQ(prefs.GetInt("Chapter"), 1);
  EXPECT_GE(seconds, 5.0) << "never before the bar is full";
  // The margin of 0.2 seconds is twelve frames at 60 per second.
  EXPECT_LT(seconds, 5.2);
}

TEST_F(LoadingTest, AStoredChapterIsLoadedUnchangedEvenFromAFrozenGame) {
  prefs.SetInt("Chapter", 7);
  // With game time stopped, the bar can only fill on unscaled time, and the chapter must still
  // open with the scale back at 1.
  eng::Time::SetTimeScale(0);  // as a chapter's end panel leaves it
  LoadFromLoadingScene();
  EXPECT_EQ(engine.activeSceneIndex(), 7);
  EXPECT_EQ(prefs.GetInt("Chapter"), 7);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(LoadingTest, AStoredIndexThatIsNoChapterFallsBackToTheFirstWithAWarning) {
  // 12 is the first index past the eleven registered chapters.
  prefs.SetInt("Chapter", 12);
  eng::LogCapture log;
  LoadFromLoadingScene();
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_TRUE(log.Contains("Stored chapter 12"));
}

}  // namespace
}  // namespace game
