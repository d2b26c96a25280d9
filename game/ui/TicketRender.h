// One ticket label on screen, with the marker shown when a ticket is spent.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class TicketRender : public eng::Component {
 public:
  eng::Text* ticketText = nullptr;
  // The "-1" marker of a spend; it hides itself after `minusSeconds`.
  eng::GameObject* ticketMinus = nullptr;
  float minusSeconds = 1.0f;  // real seconds

  void setTickText(int32_t ticket, bool isGain);
  // A marker cut short by a closing panel does not come back with it.
  void OnDisable() override;

 private:
  eng::Routine HideMinus();
  eng::RoutineHandle hideRoutine_;
};

}  // namespace game
