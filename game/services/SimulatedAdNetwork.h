// The stand-in for the ad-mediation network: a rewarded video is a
// full-screen "Ad" overlay with a countdown in real time and a close
// button. Closing before the countdown ends answers Skipped, closing after
// it Finished; no network (eng::Platform::IsReachable() false) or no fill
// answers Failed at once, before the request returns, the way the real
// client answers when nothing is loaded.
//
// Every request gets exactly one answer. An answer for an ad that was on
// screen comes on the main thread at least one frame after the overlay
// closed (from the network's Update), so the panel that asked sees the
// overlay gone before it grants anything. The one exception: when another
// scene loads first, the pending answer is dropped with the panels that
// asked for it (its callback would reach objects that are gone).
//
// The network lives on a persistent object ("AdNetwork") of the current
// engine, made on first use; its overlay is the child "AdOverlay", active
// only while an ad is on screen, with the close button "AdClose" and the
// countdown label "AdCountdown" (names the bot looks for).
//
// Configuration: data/ads.json ({"fillRate": 0..1, "seconds": >= 0}),
// then the environment variables HORDEFIELD_AD_FILL and
// HORDEFIELD_AD_SECONDS, which win over the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/types.h"

namespace game {

class DataNode;

struct AdConfig {
  float fillRate = 1.0f;  // share of requests that find an ad, 0..1
  float seconds = 5.0f;   // length of one ad, real seconds

  // Defaults, then data/ads.json when it exists (a bad file throws a
  // DataError naming the file, field and reason), then the environment.
  static AdConfig Load();
  // Reads the fields of an ads file; absent fields keep their defaults.
  static AdConfig FromData(const DataNode& root);
  // Applies overrides given as text (null: no override). A value that is not
  // a number in range is reported with the variable's name and ignored.
  void ApplyOverrides(const char* fill, const char* seconds);
  void ApplyEnvironment();
};

class SimulatedAdNetwork : public eng::Component {
 public:
  using ResultCallback = std::function<void(ShowResult)>;

  // The network of the current engine, made (with its overlay) if missing.
  static SimulatedAdNetwork& Ensure();
  // The network of the current engine, or null when none was made.
  static SimulatedAdNetwork* Get();
  // Shows a rewarded video on the current engine's network.
  static void Request(const std::string& placement, ResultCallback onResult);

  AdConfig config;

  // Counts for tests and the trace: requests asked, ads put on screen.
  int32_t requests = 0;
  int32_t shown = 0;
  std::string lastPlacement;

  void ShowRewardedVideo(const std::string& placement, ResultCallback onResult);
  // What the close button does: the overlay goes, the answer follows.
  void Close();

  bool IsShowing() const { return state_ == State::Showing; }
  // True from a request until its answer has been delivered.
  bool IsBusy() const { return state_ != State::Idle; }
  // Real seconds of the ad still to watch (0 once it may be closed with
  // its reward).
  float SecondsLeft() const { return secondsLeft_ > 0 ? secondsLeft_ : 0; }

  eng::GameObject* overlay() const { return overlay_; }
  eng::Button* closeButton() const { return closeButton_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  // A new scene: the ad on screen, and the answer owed to the old scene, go.
  void DropForSceneChange();

 private:
  enum class State : uint8_t { Idle, Showing, Delivering };
  void BuildOverlay();
  void ShowCountdown();
  bool HasFill();

  State state_ = State::Idle;
  float secondsLeft_ = 0;
  int32_t shownSeconds_ = -1;  // the whole second on the label, to rebuild it only when it changes
  ShowResult result_ = ShowResult::Skipped;
  int64_t closedFrame_ = 0;
  ResultCallback onResult_;
  int sceneListener_ = 0;

  eng::GameObject* overlay_ = nullptr;
  eng::Text* placementText_ = nullptr;
  eng::Text* countdownText_ = nullptr;
  eng::Image* countdownRing_ = nullptr;
  eng::Button* closeButton_ = nullptr;
};

}  // namespace game
