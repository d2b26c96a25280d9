/*
 * Drops requests while switched off or too close to the last one, and passes the rest to the
 * platform.
 */
#include "game/player/Vibration.h"

#include "engine/core/time.h"
#include "engine/platform/platform.h"

namespace game {

void Vibration::Vibrate(int64_t milliseconds) {
  if (!canVibrate) return;
  double now = eng::Time::Now();
  if (now - LastTimeShowed <= kMinInterval) return;
  // Dropped requests leave the stamp alone, so constant calls cannot postpone the next vibration.
  LastTimeShowed = now;
  eng::Platform::Vibrate(milliseconds);
}

}  // namespace game
