#include "game/ui/CoinGacha.h"

#include "engine/core/strings.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {

int32_t CoinGacha::FactorAt(float x) {
  // The band edges are not mirror images: -170 is still x3 while 170
  // already pays x2; both ends of the middle band (-70 and 70) pay x5.
  if ((x >= -260 && x < -170) || (x >= 170 && x <= 260)) return 2;
  if ((x >= -170 && x < -70) || (x > 70 && x < 170)) return 3;
  return 5;
}

void CoinGacha::OnEnable() {
  int32_t destroyed = EnemySpawner::instance ? EnemySpawner::instance->enemyDestroyed : 0;
  coin = CoinsFor(destroyed);
  if (noThanksText) noThanksText->text = eng::Cat(coin);
  if (continueBtn) continueBtn->interactable = true;
  if (watchBtn) watchBtn->interactable = true;
  collected_ = false;
  asking_ = false;
  shownReward_ = -1;
  StartSweep();
}

void CoinGacha::OnDisable() { StopSweep(); }

void CoinGacha::Update() {
  if (!arrow) return;
  rewardCoin = coin * FactorAt(arrow->anchoredPosition.x);
  // The label changes only when the band does: no text built every frame.
  if (rewardCoin == shownReward_) return;
  shownReward_ = rewardCoin;
  if (gachaText) gachaText->text = eng::Cat(rewardCoin);
}

void CoinGacha::StartSweep() {
  if (!arrow) return;
  StopSweep();
  eng::RectTransform* a = arrow;
  eng::Tweens::Float(a, &a->gameObject(), -sweepHalfWidth, sweepHalfWidth, sweepSeconds,
                     [a](float x) { a->anchoredPosition.x = x; })
      .SetEase(eng::Ease::InOutSine)
      .SetLoops(-1, eng::LoopType::Yoyo)
      .SetUpdate(true);
}

void CoinGacha::StopSweep() {
  if (arrow) eng::Tweens::Kill(arrow);
}

void CoinGacha::SetCollected() {
  collected_ = true;
  if (continueBtn) continueBtn->interactable = false;
  if (watchBtn) watchBtn->interactable = false;
}

void CoinGacha::WatchVideo() {
  if (collected_ || asking_) return;
  // The arrow stops where the player tapped: the ad pays what was shown.
  StopSweep();
  Update();
  asking_ = true;
  bool asked = UIManager::RequestRewardedAd("EndGameGacha", [this](ShowResult result) {
    asking_ = false;
    if (result == ShowResult::Finished) {
      if (Player::instance) Player::instance->GainCoin(rewardCoin);
      SetCollected();
    } else if (isActiveAndEnabled()) {
      StartSweep();  // nothing paid: the wheel is still on offer
    }
    if (isLose && GameManager::instance) GameManager::instance->Restart();
  });
  if (!asked) {
    asking_ = false;
    StartSweep();
  }
}

void CoinGacha::NoWatchVideo() {
  if (collected_ || asking_) return;
  if (Player::instance) Player::instance->GainCoin(coin);
  SetCollected();
}

}  // namespace game
