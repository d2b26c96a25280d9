// The player's comfort settings, each stored under its own key beside the
// sound and vibration switches:
//
//   "DamageNumbersOn"   1 shows the numbers over struck enemies (default 1)
//   "ReducedFlashing"   1 softens the blast's and the win's white flash and
//                       the red edge of a hit (default 0)
//   "ScreenShakeOn"     1 lets hits and heavy landings shake the view
//                       (default 1)
//   "MusicVolume"       0..100, percent of the music's own level (100)
//   "EffectsVolume"     0..100, percent of the effects' own level (100)
//
// The sound switch ("MusicOn"/"SoundOn") still mutes both groups whatever
// the volumes say; a volume only scales what the switch lets through.
//
// The values are kept in statics, read once from the save (Load) and
// written through on every change, so the hot paths (a hit, a frame) read a
// bool and never touch the store.
#pragma once

#include <cstdint>

namespace game {

class Settings {
 public:
  static constexpr const char* kDamageNumbersKey = "DamageNumbersOn";
  static constexpr const char* kReducedFlashingKey = "ReducedFlashing";
  static constexpr const char* kScreenShakeKey = "ScreenShakeOn";
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
  static constexpr int32_t kVolumeStep = 10;  // percent per step of a volume bar

  // Reads every setting from the save (out-of-range values are clamped).
  static void Load();

  static bool damageNumbers() { return damageNumbers_; }
  static bool reducedFlashing() { return reducedFlashing_; }
  static bool screenShake() { return screenShake_; }
  static int32_t musicVolume() { return musicVolume_; }
  static int32_t effectsVolume() { return effectsVolume_; }

  // Each stores its value and keeps it for the readers above.
  static void SetDamageNumbers(bool on);
  static void SetReducedFlashing(bool on);
  static void SetScreenShake(bool on);
  // Percent, clamped to 0..100.
  static void SetMusicVolume(int32_t percent);
  static void SetEffectsVolume(int32_t percent);

 private:
  static inline bool damageNumbers_ = true;
  static inline bool reducedFlashing_ = false;
  static inline bool screenShake_ = true;
  static inline int32_t musicVolume_ = 100;
  static inline int32_t effectsVolume_ = 100;
};

}  // namespace game
