/*
 * Activates the assigned boss object on request; without one nothing happens.
 */
#include "game/enemies/BossBtn.h"

namespace game {

void BossBtn::ChooseBoss() {
  if (Boss) Boss->SetActive(true);
}

}  // namespace game
