// The revive offer that opens when the hero dies with a revive left. It
// freezes the game and runs a countdown in real time; the hero comes back
// for one ticket or, without tickets, for a watched ad. When the countdown
// runs out the one lose routine ends the run a second later.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class RevivePanel : public eng::Component {
 public:
  // Scene values and references.
  eng::Image* reviveTimer = nullptr;  // radial fill: 1 = the whole time left
  float cooldown = 5.0f;              // real seconds the offer stays open
  bool isRevive = false;              // decided: taken, lost or timed out
  eng::GameObject* blackBackGround = nullptr;
  // Optional display: the seconds left, and the two faces of the revive
  // button (a ticket to spend, or an ad to watch).
  eng::Text* countdownText = nullptr;
  eng::GameObject* ticketBtn = nullptr;
  eng::GameObject* adBtn = nullptr;

  void OnEnable() override;
  void Update() override;

  // The revive button: a ticket when the hero has one, else a rewarded ad.
  void Revive();
  // Gives the offer up: the countdown is over at once (the same lose routine).
  void GiveUp();
  // Closes the panel and its backdrop (the ticket button's wiring does it
  // after a ticket revive; the other paths close it themselves).
  void Close();

  // True while the revive ad is on its way; the countdown waits for it.
  bool adPending() const { return adPending_; }

 private:
  // Full health, the shield, the prompt and back to Play.
  void ReviveHero();
  eng::Routine LoseAfterCountdown();
  void ShowSeconds();

  bool adPending_ = false;
  int32_t shownSeconds_ = -1;
};

}  // namespace game
