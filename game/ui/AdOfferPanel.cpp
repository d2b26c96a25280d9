#include "game/ui/AdOfferPanel.h"

#include "engine/core/strings.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"

namespace game {

void AdOfferPanel::OnEnable() {
  coinWatchAds = CoinsFor(Player::instance ? Player::instance->coinPerChapter : 0);
  if (coinText) coinText->text = eng::Cat(coinWatchAds);
}

void AdOfferPanel::OnDisable() {
  // A closing animation cut short must not finish on a hidden panel.
  eng::Tweens::Kill(&transform());
}

void AdOfferPanel::WatchAds() {
  UIManager::RequestRewardedAd("GetTicketAndCoin", [this](ShowResult result) {
    if (result != ShowResult::Finished) return;
    if (Player* p = Player::instance) {
      p->GainCoin(coinWatchAds);
      p->GainTicket(1);
    }
    // With a ticket in hand, every upgrade is paid with it.
    if (UpgradePanel* panel = UpgradePanel::instance) {
      for (UpgradeBtn* b : panel->upgradeBtns)
        if (b) b->currency = UpgradeBtn::kTicket;
      panel->SetAllTexts();
    }
  });
}

void AdOfferPanel::ResetScale() {
  eng::Transform& t = transform();
  eng::Tweens::Kill(&t);
  eng::Tweens::Scale(t, {0, 0, 0}, 0.5f).SetEase(eng::Ease::OutQuart).SetUpdate(true).OnComplete([&t] {
    t.SetLocalScale({1, 1, 1});
    t.gameObject().SetActive(false);
  });
}

}  // namespace game
