/*
 * Offers a revive against a countdown kept in the timer's fill amount, which Update drains on
 * unscaled time. Two flags steer it: isRevive closes the offer once an outcome is settled, and
 * adPending_ holds the countdown and blocks further taps while an ad is awaited. Revive and GiveUp
 * both check them first.
 */
#include "game/ui/RevivePanel.h"

#include <cmath>

#include "engine/core/strings.h"
#include "game/player/HealthBar.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {

void RevivePanel::OnEnable() {
  eng::Time::SetTimeScale(0);
  isRevive = false;
  adPending_ = false;
  if (reviveTimer) reviveTimer->fillAmount = 1;
  if (blackBackGround) blackBackGround->SetActive(true);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(true);
  // No real count is negative, so -1 makes ShowSeconds write the text on opening.
  shownSeconds_ = -1;
  ShowSeconds();
  bool hasTicket = Player::instance && Player::instance->ticket > 0;
  if (ticketBtn) ticketBtn->SetActive(hasTicket);
  if (adBtn) adBtn->SetActive(!hasTicket);
}

void RevivePanel::Update() {
  if (!reviveTimer) return;
  // While the ad plays the offer is not running out under it.
  if (adPending_) return;
  // The fill is a share of the whole time: with a cooldown of 5, a frame of 0.1 s takes off 0.02.
  // It is held at 0 from below.
  if (reviveTimer->fillAmount > 0)
    reviveTimer->fillAmount = std::max(0.0f, reviveTimer->fillAmount - eng::Time::unscaledDeltaTime() / cooldown);
  ShowSeconds();
  if (reviveTimer->fillAmount <= 0 && !isRevive) {
    // Set before the routine starts, so later frames don't start a second one and a tap during its
    // last second is refused.
    isRevive = true;
    StartCoroutine(LoseAfterCountdown());
  }
}

eng::Routine RevivePanel::LoseAfterCountdown() {
  co_await eng::Wait::Realtime(1);
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Lose);
  Close();
}

void RevivePanel::Revive() {
  // Once decided (the countdown ran out, or an answer came) the offer is
  // closed; a late tap must not revive a hero the lose routine is ending.
  if (isRevive || adPending_) return;
  Player* p = Player::instance;
  if (!p) return;
  if (p->ticket > 0) {
    ReviveHero();
    p->GainTicket(-1);
    return;
  }
  // Set before the request: should the callback run inside the call, its reset must not be
  // overwritten afterwards.
  adPending_ = true;
  bool asked = UIManager::RequestRewardedAd("Revive", [this](ShowResult result) {
    adPending_ = false;
    if (result == ShowResult::Finished) {
      ReviveHero();
    } else {
      // An unfinished ad loses the run directly, without the countdown's extra second.
      if (GameManager::instance) GameManager::instance->_setGameState(GameState::Lose);
      isRevive = true;
    }
    Close();
  });
  // No network: the message shows and the countdown goes on.
  if (!asked) adPending_ = false;
}

void RevivePanel::GiveUp() {
  if (isRevive || adPending_ || !reviveTimer) return;
  // Only empties the timer; the next Update sees 0 and starts LoseAfterCountdown.
  reviveTimer->fillAmount = 0;
}

void RevivePanel::ReviveHero() {
  Player* p = Player::instance;
  if (!p) return;
  p->curHp = p->hp;
  isRevive = true;
  p->canRevive = false;
  if (p->healthBar) {
    p->healthBar->_setMaxHealth(p->hp);
    p->healthBar->_setHealth(p->hp);
  }
  p->Revive();
  if (GameManager* gm = GameManager::instance) {
    if (gm->continueText) gm->continueText->SetActive(true);
    gm->_setGameState(GameState::Play);
  }
}

void RevivePanel::Close() {
  if (blackBackGround) blackBackGround->SetActive(false);
  gameObject().SetActive(false);
}

void RevivePanel::ShowSeconds() {
  if (!countdownText || !reviveTimer) return;
  // Rounded up, so 0 appears only when time is out: half of 5 s is 2.5 and shows 3.
  auto whole = static_cast<int32_t>(std::ceil(reviveTimer->fillAmount * cooldown));
  // Skips building the same text on every frame.
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  countdownText->text = eng::Cat(whole);
}

}  // namespace game
