// The app-open ad: one ad of the app-open network, loaded ahead from the
// first identifier (tried in order) that fills, kept for at most 4 hours
// after its load, shown when the player comes back to the game.
//
// An ad that has gone stale is dropped and a new one loaded the next time
// the player comes back, and so is a load that found nothing on any
// identifier: the player sees the next return's ad instead of none for the
// rest of the session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/services/AdsSdk.h"

namespace game {

class AppOpenAdService;

class AppOpenAdUnit {
 public:
  // How long a loaded ad may be shown, seconds.
  static constexpr double kMaxAdAgeSeconds = 4 * 3600.0;

  AppOpenAdUnit(std::vector<std::string> adsUnitIds, ScreenOrientation orientation, AppOpenAdService& adsClient);
  ~AppOpenAdUnit();
  AppOpenAdUnit(const AppOpenAdUnit&) = delete;
  AppOpenAdUnit& operator=(const AppOpenAdUnit&) = delete;

  // An ad is loaded and less than 4 hours old (by eng::Time::Now()).
  bool IsAdAvailable() const;
  // Starts loading unless there are no identifiers, an ad is available, or
  // a load is already under way.
  void LoadAd();
  // Shows the ad if one is available and none is on screen; a stale or
  // missing ad starts a new load instead.
  void ShowAdIfAvailable();

  bool isShowingAd() const { return _isShowingAd; }
  bool isLoading() const { return _isLoadingAd; }
  bool hasAd() const { return _ad != nullptr; }
  double loadTime() const { return _loadTime; }

 private:
  // One identifier's load, answered by the network's callback.
  struct Completion {
    bool done = false;
    bool result = false;
    std::shared_ptr<AppOpenAd> ad;
  };
  std::shared_ptr<Completion> RequestAd(const std::string& adUnitId);
  eng::Routine LoadRoutine();
  void DropAd();

  std::vector<std::string> _adsUnitIds;
  ScreenOrientation _orientation;
  AppOpenAdService* _adsClient;
  std::shared_ptr<AppOpenAd> _ad;
  bool _isShowingAd = false;
  bool _isLoadingAd = false;
  double _loadTime = 0;  // seconds since the Unix epoch (UTC)
  std::shared_ptr<Completion> loading_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
