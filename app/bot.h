// The bot: plays the game by itself through the same pointer a player
// uses. Before each frame it looks at the screen (which panel is open,
// where the enemies and gems are) and writes pointer events into the
// engine's input: taps on buttons, a drag on the joystick.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/enemies/Boss.h"

namespace app {

class Bot {
 public:
  struct Config {
    bool retryAtEnd = false;  // the window's bot plays again; headless exits
    // Before each run, the menu's free reward (an ad for coins and a ticket)
    // is watched once: what a player of a long campaign does.
    bool watchMenuAd = false;
    std::vector<int> takes;  // red skills taken first whenever offered (--bot-takes)
    // Plays as a player on keys and a pad, never touching the screen
    // (--bot-keys): the keys move the panels' highlight to what it would
    // tap and press it, the pad's stick walks.
    bool keysOnly = false;
  };
  Bot(eng::Engine& engine, Config config);

  // Decides this frame's pointer events.
  void BeforeFrame();
  // The run is over and the bot would leave (headless).
  bool finished() const { return finished_; }
  const std::string& lastAction() const { return lastAction_; }
  // The run under way was given up (a minute of play without a kill).
  bool gaveUp() const { return gaveUp_; }

 private:
  void Tap(eng::Vec2 screen, const char* what);
  bool TapButtonIn(eng::GameObject* root, std::initializer_list<const char*> preferred, const char* what);
  // Between runs: spends coins and tickets on the hero and the upgrades,
  // one tap at a time. False when there is nothing left worth buying.
  bool Shop();
  bool TapWidget(eng::Button* button, const char* what);
  void ChooseSkill();
  void AdjustComfort();
  void Steer();
  // Counts the frames of play without a kill; gives up at a minute.
  void WatchForStall();
  // Gives up the run under way, as a player who has stopped hoping for it:
  // lets go of the stick and turns down the revive, so the crowd ends the
  // run and the end panel leads on. The next run is played again.
  void GiveUp(std::string_view why);
  eng::Vec2 ChooseDirection();
  // What the boss threatens now, into hazards_.
  void CollectHazards();
  void ReleaseStick();
  // --bot-keys: one key press toward the button a tap at `screen` would
  // press (Enter where no button is: "Tap to continue").
  void PressToward(eng::Vec2 screen, const char* what);
  void PressKey(eng::Key key, const char* what);

  eng::Engine& engine_;
  Config config_;
  eng::Input& input_;
  // A tap is down on one frame and up on the next; then the bot waits a
  // little, as a person would, before the next one.
  bool tapPending_ = false;
  eng::Vec2 tapAt_{};
  eng::Key keyDown_ = eng::Key::Count;  // --bot-keys: the key to let go next frame
  int cooldown_ = 0;
  bool steering_ = false;
  eng::Vec2 stickCenter_{};
  float stickRadius_ = 0;
  eng::Vec2 direction_{0, 1};
  int retarget_ = 0;
  int64_t frame_ = 0;
  float comfort_ = 4.0f;  // distance the bot keeps from enemies
  int64_t comfortKills_ = 0;
  int64_t comfortCheckFrame_ = 0;
  bool finished_ = false;
  bool gaveUp_ = false;
  int64_t stallKills_ = -1;   // the run's kills when the stall count last restarted
  int stallFrames_ = 0;       // frames of play since a kill
  bool shopClosed_ = false;   // this menu's shopping is over (nothing to do)
  int menuFrames_ = 0;        // frames the start button has been shown
  bool menuAdAsked_ = false;  // this menu's free reward was asked for
  std::string lastAction_;
  std::vector<eng::Button*> scratch_;
  std::vector<game::BossHazard> hazards_;  // what the boss threatens, read each retarget
  std::vector<eng::Vec2> enemies_;         // the enemies near the hero, read each retarget
};

}  // namespace app
