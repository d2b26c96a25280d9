// The rewarded-ads client the panels call. Every reward for a watched ad
// asks here (ShowRewardedVideo) and is granted only when the answer is
// Finished.
//
// Every request is answered exactly once:
// - at once, before ShowRewardedVideo returns, with Failed when nothing can
//   be shown (no video loaded and no rewarded interstitial to fall back on);
// - otherwise on the main thread, at least one frame after the ad closed or
//   failed to display: Finished when its reward came, Skipped when it was
//   closed before, Failed when it could not be displayed;
// - and, when a new scene loads while an answer is still owed, at once,
//   before the objects of the scene that asked are destroyed (the ad on
//   screen counts as closed then), so no answer reaches a panel that is gone.
//
// The client speaks to the mediation SDK through AdsSdk (the simulated
// network unless a real one is installed). Its units keep their ads loaded
// and retry failed loads; everything the SDK's callbacks start (the
// answers, the delayed reloads) waits in a queue of routines, of which the
// client starts at most one per frame.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/services/AdsSdk.h"
#include "game/services/IAdsClient.h"
#include "game/services/MrecAdUnit.h"
#include "game/services/RewardedAdUnit.h"
#include "game/services/RewardedInterstitialAdUnit.h"
#include "game/services/Singleton.h"
#include "game/types.h"

namespace game {

class MediatedAdsClient : public Singleton<MediatedAdsClient>, public IAdsClient {
 public:
  // Instance(): the client, made on a persistent object when there is none
  // in the loaded scenes; InstanceIfAny(): the client or null.

  // The chapter being played, for the analytics of a show.
  static inline int32_t curChapter = 0;

  // Account settings (a secret key and unit identifiers; never logged),
  // from AppConfig when the client is made; where those leave a unit empty
  // and the simulated network serves, its own from data/ads.json. An empty
  // identifier: that unit is not made.
  std::string mediationSdkKey;
  std::string rewardedAdUnitId;
  std::string rewardedInterstitialAdUnitId;
  std::string mRecAdUnitId;
  // The mediation platform's short name, reported with every paid impression.
  std::string platformName;

  // --- IAdsClient ---
  bool IsRewardedVideoReady() const override;
  bool IsInterstitialLoaded() const override { return false; }
  void OnApplicationPause(bool) override {}
  bool IsRewardedVideoPlacementCapped(const std::string&) const override { return false; }
  bool IsInterstitialPlacementCapped(const std::string&) const override { return false; }
  void ShowRewardedVideo(const std::string& placementName, std::function<void(ShowResult)> onRewarded) override;
  bool LoadInterstitial() override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void ToggleMRec(bool isActive) override;
  void ToggleBanner(bool) override {}

  // A rewarded interstitial is configured and ready.
  bool IsRewardedInterstitialAdUnitId() const;
  void ShowRewardedInterstitialAd(const std::string& placementName, std::function<void(ShowResult)> onRewarded);
  // Appends a routine to start later (one per frame, oldest first).
  void Enqueue(eng::Routine routine);
  // Reports a paid impression to analytics.
  void TrackAdRevenue(const AdInfo& adInfo);
  // Called by the start-up on every scene load; nothing of its own.
  void Init() override {}

  // Used by the units: the answer `result` for `onRewarded`, a frame after
  // its routine starts; or at once (a scene is being left).
  void EnqueueResult(std::function<void(ShowResult)> onRewarded, ShowResult result);
  void AnswerNow(std::function<void(ShowResult)> onRewarded, ShowResult result);
  // The show reported to analytics.
  static void LogMonetize(const std::string& logEvent, const std::string& placementName);

  // A rewarded ad of ours is on screen, or its answer is still owed.
  bool IsShowingAd() const;
  bool initialized() const { return initialized_; }
  RewardedAdUnit* rewarded() const { return _rewarded.get(); }
  RewardedInterstitialAdUnit* rewardedInterstitial() const { return _rewardedInterstitial.get(); }
  MrecAdUnit* mrec() const { return _mrec.get(); }
  size_t queuedRoutines() const { return _loadRoutines.size(); }

  // What was asked, for tests and the trace.
  int32_t requests = 0;
  std::string lastPlacement;

  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct PendingResult {
    uint32_t id;
    std::function<void(ShowResult)> onRewarded;
    ShowResult result;
  };
  void OnInitialized();
  eng::Routine ResultRoutine(uint32_t id);
  void Deliver(uint32_t id);
  void Deliver(std::function<void(ShowResult)> onRewarded, ShowResult result);
  void AnswerEverythingNow();

  std::unique_ptr<RewardedAdUnit> _rewarded;
  std::unique_ptr<RewardedInterstitialAdUnit> _rewardedInterstitial;
  std::unique_ptr<MrecAdUnit> _mrec;
  std::deque<eng::Routine> _loadRoutines;
  std::vector<PendingResult> pending_;
  uint32_t nextPending_ = 1;
  bool initialized_ = false;
  bool mrecWanted_ = false;
  int sceneListener_ = 0;
};

}  // namespace game
