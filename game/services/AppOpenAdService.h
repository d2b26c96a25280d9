// The app-open ad service: shows an app-open ad when the player comes back
// to the game from another application (eng::Platform's application state
// turning to Foreground: the desktop window regaining the focus, the web
// page becoming visible again), unless that return is the end of a
// rewarded video.
//
// `CanShow` is cleared by the ads client before a rewarded video. The next
// return resets it without showing anything (the return from the video).
// Our rewarded ads play inside the game's window, so that return may never
// come: once the video has been answered and a moment has passed without
// one, `CanShow` is set again, so the player's next real return shows its
// ad as usual.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "game/services/AppOpenAdUnit.h"
#include "game/services/Singleton.h"

namespace game {

class AppOpenAdService : public Singleton<AppOpenAdService> {
 public:
  // How long after a rewarded video's answer its return may still come
  // (real seconds).
  static constexpr double kRewardedReturnSeconds = 1.0;

  // The ads client answered a rewarded ad.
  static void RewardedAdEnded();

  // The app-open ad units, tried in order (account settings: AppConfig,
  // else the simulated network's own when it serves).
  std::vector<std::string> adUnitIds;
  bool CanShow = true;

  AppOpenAdUnit* appOpenAd() const { return _appOpenAd.get(); }

  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnAppStateChanged(eng::Platform::ApplicationState state);

  std::unique_ptr<AppOpenAdUnit> _appOpenAd;
  int stateListener_ = 0;
  double rewardedReturnUntil_ = -1;
};

}  // namespace game
