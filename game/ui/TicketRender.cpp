#include "game/ui/TicketRender.h"

#include "engine/core/strings.h"

namespace game {

void TicketRender::setTickText(int32_t ticket, bool isGain) {
  if (ticketText) ticketText->text = eng::Cat(ticket);
  // A label that is not on screen shows no marker (it would still be up
  // when its panel next opens).
  if (isGain || !ticketMinus || !isActiveAndEnabled()) return;
  ticketMinus->SetActive(true);
  // The marker is a real-time flash: spends happen while the game is frozen.
  StopCoroutine(hideRoutine_);
  hideRoutine_ = StartCoroutine(HideMinus());
}

void TicketRender::OnDisable() {
  if (ticketMinus) ticketMinus->SetActive(false);
}

eng::Routine TicketRender::HideMinus() {
  co_await eng::Wait::Realtime(minusSeconds);
  if (ticketMinus) ticketMinus->SetActive(false);
}

}  // namespace game
