/*
 * Takes one upgrade button from its stored count to a paid purchase. Restore must come before
 * ChooseFace, which compares the coins with the cost, and SetTexts then draws the choice. A tap
 * goes by the face on display, takes the payment and calls Upgrade, which stores the new count and
 * has the panel refresh every button, since they all spend from the same hero.
 */
#include "game/ui/UpgradeBtn.h"

#include "engine/core/strings.h"
#include "game/player/Player.h"
#include "game/run/DataManager.h"
#include "game/services/GameEvents.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"

namespace game {

namespace {
void SetActive(eng::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

void ReportUpgrade(const UpgradeBtn& b, std::string_view paid) {
  const Player* p = Player::instance;
  GameEvents::Emit("shop", {GameEvents::Text("action", "upgrade"), GameEvents::Int("upgrade", b.index),
                            GameEvents::Int("times", b.upgradeTime), GameEvents::Int("value", b.value),
                            GameEvents::Text("paid", paid), GameEvents::Int("coins", p ? p->coin : 0),
                            GameEvents::Int("tickets", p ? p->ticket : 0)});
}
}  // namespace

// Both figures grow in a straight line: with bases 10 and 100, n = 2 gives value 30 and cost 300.
// A negative count is treated as no purchases.
void UpgradeBtn::Restore(int32_t n) {
  if (n < 0) n = 0;
  value = baseValue * (n + 1);
  cost = baseCost * (n + 1);
  upgradeTime = n;
}

void UpgradeBtn::ChooseFace() {
  const Player* p = Player::instance;
  if (p && p->ticket > 0)
    currency = kTicket;
  else
    currency = p && p->coin >= cost ? kCoin : kAd;
}

void UpgradeBtn::SetTexts() {
  if (valueText) valueText->text = eng::Cat(value, "%");
  for (int32_t k = 0; k < 3; ++k) SetActive(texts[static_cast<size_t>(k)], k == currency);
  if (currency == kCoin) {
    eng::GameObject* face = texts[kCoin];
    if (face && face->transform().childCount() > 1)
      if (auto* price = face->transform().GetChild(1).gameObject().GetComponent<eng::Text>())
        price->text = eng::Cat(cost);
  }
  // Nothing here makes the button tappable again.
  if (currency == kTicket && DataManager::LoadTicket() <= 0 && button) button->interactable = false;
}

void UpgradeBtn::UpgradeClick() {
  Player* p = Player::instance;
  if (!p) return;
  // A face without an object counts as shown when it matches currency, so the tap still works.
  const auto shown = [this](int32_t face) {
    eng::GameObject* g = texts[static_cast<size_t>(face)];
    return g ? g->activeSelf() : currency == face;
  };
  if (shown(kAd)) {
    UIManager::RequestRewardedAd("UpgradeProperty", [this](ShowResult result) {
      if (result != ShowResult::Finished) return;
      Upgrade();
      ReportUpgrade(*this, "ad");
    });
  } else if (shown(kCoin) && p->coin >= cost) {
    // The old cost comes off before Upgrade raises it, and Upgrade picks the next face from the
    // coins left. The report follows, so it carries the new value and count.
    p->coin -= cost;
    if (UIManager* ui = UIManager::instance) ui->SetCoinText(p->coin);
    DataManager::SaveCoin(p->coin);
    Upgrade();
    ReportUpgrade(*this, "coins");
  } else if (shown(kTicket) && p->ticket > 0) {
    p->ticket -= 1;
    // Reported as a gain: a pre-run spend shows no "-1" marker.
    if (UIManager* ui = UIManager::instance) ui->SetTicketText(p->ticket, true);
    DataManager::SaveTicket(p->ticket);
    Upgrade();
    ReportUpgrade(*this, "ticket");
  }
}

void UpgradeBtn::Upgrade() {
  const int32_t n = upgradeTime;
  // Multiplying first keeps the division exact while value is a multiple of n + 1: 20 after one
  // purchase becomes 20 * 3 / 2 = 30, the same as Restore(2).
  value = value * (n + 2) / (n + 1);
  cost = cost * (n + 2) / (n + 1);
  upgradeTime = n + 1;
  const Player* p = Player::instance;
  if (p && p->ticket > 0)
    currency = kTicket;
  else
    currency = p && p->coin < cost ? kAd : kCoin;
  DataManager::SetUpgradeTime(index, upgradeTime);
  if (UpgradePanel* panel = UpgradePanel::instance) panel->SetAllTexts();
}

}  // namespace game
