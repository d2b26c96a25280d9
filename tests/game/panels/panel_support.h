// A chapter scene with the run's panels, driven the way a player drives
// it: taps on the widgets, ads answered through the overlay's close button.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/platform/preferences.h"
#include "engine/platform/platform.h"
#include "engine/ui/widgets.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/SimulatedAdNetwork.h"
#include "tests/support/scene_fixture.h"

namespace game::panels_test {

class PanelTest : public ::testing::Test {
 protected:
  PanelTest() {
    eng::Platform::SetReachable(true);
    // Short ads that load at once keep the tests quick; every ad finds a fill.
    ads().config.initSeconds = 0;
    ads().config.rewarded = {.fillRate = 1, .seconds = 0.5f, .loadSeconds = 0};
    // The ads client is up and its first video loaded, as after a moment
    // on the menu.
    EXPECT_TRUE(f.RunUntil([] { return MediatedAdsClient::Instance().IsRewardedVideoReady(); }, 30));
  }
  ~PanelTest() override { eng::Platform::SetReachable(true); }

  GameManager& gm() { return *f.scene.gameManager; }
  Player& player() { return *Player::instance; }
  SimulatedAdNetwork& ads() { return SimulatedAdNetwork::Ensure(); }

  // The object at a path of names below the canvas ("RevivePanel/Card/AdButton").
  eng::GameObject& At(std::string_view path) {
    eng::Transform* t = &f.scene.canvas->transform();
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view name = path.substr(0, slash);
      t = t->Find(name);
      if (!t) {
        ADD_FAILURE() << "no \"" << name << "\" on the way to the widget";
        return *f.scene.canvas;
      }
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t->gameObject();
  }
  template <class T>
  T& Get(std::string_view path) {
    T* c = At(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  // A tap through the real pointer path.
  void Tap(std::string_view path) { f.TapWidget(At(path)); }
  bool Shown(std::string_view path) { return At(path).activeInHierarchy(); }

  // The start button, the glide, the first choice taken, the resume touch.
  void StartRun() {
    f.TapWidget(*gm().startBtn);
    ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 600));
    TakeChoice();
    ResumeTouch();
  }
  // Taps the left choice of the level-up panel once it can be tapped.
  void TakeChoice() {
    auto& choice = Get<eng::Button>("LevelUpPanel/Choice0");
    ASSERT_TRUE(f.RunUntil([&] { return choice.interactable && choice.gameObject().activeInHierarchy(); }, 600));
    f.TapWidget(choice.gameObject());
    ASSERT_EQ(gm().gameState, GameState::Play);
  }
  // A touch on the empty middle of the screen.
  void ResumeTouch() { f.Tap({540, 1100}); }

  // Answers the ad on screen through its overlay; the answer comes a frame
  // after the ads client hears of the close.
  void WatchAd() {
    ASSERT_TRUE(ads().IsShowing());
    ASSERT_TRUE(f.RunUntil([&] { return ads().SecondsLeft() == 0; }, 600));
    f.TapWidget(ads().closeButton()->gameObject());
    f.Frames(2);
  }
  void SkipAd() {
    ASSERT_TRUE(ads().IsShowing());
    f.TapWidget(ads().closeButton()->gameObject());
    f.Frames(2);
  }
  // Nothing to show: the loaded video is gone and no new one fills.
  void NoFill() {
    ads().config.rewarded.fillRate = 0;
    ads().DiscardLoadedAds();
  }

  // The hero's health runs out.
  void Die() { player()._takeDamage(1e6f); }

  testing_support::SceneFixture f;
};

// A whole program's scene on a save directory: what a restart of the game
// finds again.
struct ProgramOnDisk {
  explicit ProgramOnDisk(const std::filesystem::path& dir) : engine(Config()) {
    prefs.Open(dir);
    autosave = std::make_unique<eng::PreferencesAutosave>(engine, prefs);
    game::RegisterChapterScenes(engine);
    engine.LoadScene(1);
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
  }
  static eng::Engine::Config Config() {
    eng::Engine::Config c;
    c.simulatedClock = true;
    return c;
  }
  eng::Engine engine;
  eng::UiSystem ui{engine};
  eng::PhysicsWorld physics{engine};
  eng::Preferences prefs;
  std::unique_ptr<eng::PreferencesAutosave> autosave;
};

}  // namespace game::panels_test
