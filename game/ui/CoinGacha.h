// The coin wheel of the end-of-run panel: an arrow sweeps back and forth
// over a scale of factors (x2 at the ends, x3, x5 in the middle) on real
// time; watching the "EndGameGacha" ad pays the run's coins times the
// factor under the arrow, "no thanks" pays the plain amount. After a loss
// the ad's answer also restarts the run in place.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class CoinGacha : public eng::Component {
 public:
  // Scene values and references.
  eng::RectTransform* arrow = nullptr;  // its anchored x selects the factor
  eng::Text* gachaText = nullptr;
  eng::Text* noThanksText = nullptr;
  int32_t coin = 0;
  int32_t rewardCoin = 0;
  eng::Button* continueBtn = nullptr;
  bool isLose = false;
  // The watch button, made untappable with continueBtn once paid.
  eng::Button* watchBtn = nullptr;
  float sweepHalfWidth = 260;  // canvas units either side of the middle
  float sweepSeconds = 1.1f;   // real seconds from one end to the other

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void WatchVideo();
  void NoWatchVideo();

  // The factor at an arrow position: 2 on the outer bands [-260, -170) and
  // [170, 260], 3 on the inner ones [-170, -70) and (70, 170), 5 in the
  // middle [-70, 70] and beyond the scale.
  static int32_t FactorAt(float x);
  // The plain reward for `destroyed` enemies: 3 per whole hundred.
  static int32_t CoinsFor(int32_t destroyed) { return destroyed / 100 * 3; }

  bool collected() const { return collected_; }

 private:
  void StartSweep();
  void StopSweep();
  void SetCollected();

  bool collected_ = false;
  bool asking_ = false;
  int32_t shownReward_ = -1;
};

}  // namespace game
