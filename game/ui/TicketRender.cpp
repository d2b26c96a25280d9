#include "game/ui/TicketRender.h"

#include "engine/core/strings.h"

namespace game {

void TicketRender::setTickText(int32_t ticket, bool isGain) {
  if (ticketText) ticketText->text = eng::Cat(ticket);
  if (isGain || !ticketMinus) return;
  ticketMinus->SetActive(true);
  // The marker is a real-time flash: spends happen while the game is frozen.
  if (!isActiveAndEnabled()) return;
  StopCoroutine(hideRoutine_);
  hideRoutine_ = StartCoroutine(HideMinus());
}

eng::Routine TicketRender::HideMinus() {
  co_await eng::Wait::Realtime(minusSeconds);
  if (ticketMinus) ticketMinus->SetActive(false);
}

}  // namespace game
