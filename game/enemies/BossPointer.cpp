#include "game/enemies/BossPointer.h"

#include "game/player/TargetIndicator.h"

namespace game {

void BossPointer::LateUpdate() {
  if (!marker || !indicator) return;
  const bool onField = boss && boss->activeInHierarchy();
  if (onField) indicator->target = boss;
  // The indicator shows its arrow exactly when the target is off screen.
  const bool offScreen = onField && (!marker->activeSelf() || (indicator->OffScreenTargetIndicator &&
                                                               indicator->OffScreenTargetIndicator->activeSelf()));
  if (marker->activeSelf() != onField) marker->SetActive(onField);
  if (indicator->chest && indicator->chest->activeSelf() != offScreen) indicator->chest->SetActive(offScreen);
}

}  // namespace game
