// Shakes the phone when the hero is hit, at most once per half second of
// real time, and only while the player's vibration switch is on.
#pragma once

#include <cstdint>
#include <limits>

namespace game {

class Vibration {
 public:
  // Mirrors the stored "VibrateOn" switch (the settings buttons write it).
  static inline bool canVibrate = true;
  // Wall-clock seconds (eng::Time::Now) of the last vibration started.
  static inline double LastTimeShowed = -std::numeric_limits<double>::infinity();

  // Real seconds that must pass between two vibrations.
  static constexpr double kMinInterval = 0.5;

  // Asks the device to vibrate for `milliseconds`, unless switched off or
  // asked again too soon (the request is then dropped, not queued).
  static void Vibrate(int64_t milliseconds);
};

}  // namespace game
