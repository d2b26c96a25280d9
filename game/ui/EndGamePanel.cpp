#include "game/ui/EndGamePanel.h"

#include "engine/core/strings.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

namespace game {

void EndGamePanel::OnEnable() {
  eng::Time::SetTimeScale(0);
  adsEndGame = kAdsForBonus;
  for (eng::Button* b : x3CoinBtn)
    if (b) b->interactable = true;
  SetBonusLabels();
}

int32_t EndGamePanel::CoinBonus(int32_t destroyed) {
  if (destroyed >= -99 && destroyed <= 99) return 3;
  return destroyed / 100 * 3;
}

void EndGamePanel::setWinText() { ShowOutcome(true); }
void EndGamePanel::setLoseText() { ShowOutcome(false); }

void EndGamePanel::ShowOutcome(bool win) {
  won = win;
  if (WinText) WinText->SetActive(win);
  if (LoseText) LoseText->SetActive(!win);
  if (winLayout) winLayout->SetActive(win);
  if (loseLayout) loseLayout->SetActive(!win);
  if (titleText) titleText->text = win ? "Victory" : "Defeat";
  int32_t destroyed = EnemySpawner::instance ? EnemySpawner::instance->enemyDestroyed : 0;
  coin = CoinBonus(destroyed);
  const int entry = win ? kWin : kLose;
  if (cntText[entry]) cntText[entry]->text = eng::Cat(destroyed);
  if (coinText[entry]) coinText[entry]->text = eng::Cat(coin);
}

void EndGamePanel::X3Coin() {
  if (adsEndGame <= 0) return;  // paid already
  UIManager::RequestRewardedAd("X3Coin", [this](ShowResult result) {
    if (result != ShowResult::Finished || adsEndGame <= 0) return;
    --adsEndGame;
    SetBonusLabels();
    if (adsEndGame > 0) return;
    for (eng::Button* b : x3CoinBtn)
      if (b) b->interactable = false;
    if (Player::instance) Player::instance->GainCoin(coin);
  });
}

void EndGamePanel::SetBonusLabels() {
  std::string label = eng::Cat("X", adsEndGame);
  for (eng::Text* t : x3Text)
    if (t) t->text = label;
}

}  // namespace game
