/*
 * Copies the saved preferences into statics and writes each change to both places. Until Load
 * runs, the getters give the in-class defaults, which equal the fallbacks used here.
 */
#include "game/run/Settings.h"

#include <algorithm>

#include "engine/platform/player_prefs.h"

namespace game {

namespace {
// Bounds volumes on loading and on setting: 130 becomes 100 and -5 becomes 0.
int32_t Percent(int32_t v) {
  return std::clamp(v, 0, 100);
}
}  // namespace

void Settings::Load() {
  // Any nonzero stored number counts as on, not just 1.
  damageNumbers_ = eng::PlayerPrefs::GetInt(kDamageNumbersKey, 1) != 0;
  reducedFlashing_ = eng::PlayerPrefs::GetInt(kReducedFlashingKey, 0) != 0;
  screenShake_ = eng::PlayerPrefs::GetInt(kScreenShakeKey, 1) != 0;
  musicVolume_ = Percent(eng::PlayerPrefs::GetInt(kMusicVolumeKey, 100));
  effectsVolume_ = Percent(eng::PlayerPrefs::GetInt(kEffectsVolumeKey, 100));
}

void Settings::SetDamageNumbers(bool on) {
  damageNumbers_ = on;
  eng::PlayerPrefs::SetInt(kDamageNumbersKey, on ? 1 : 0);
}

void Settings::SetReducedFlashing(bool on) {
  reducedFlashing_ = on;
  eng::PlayerPrefs::SetInt(kReducedFlashingKey, on ? 1 : 0);
}

void Settings::SetScreenShake(bool on) {
  screenShake_ = on;
  eng::PlayerPrefs::SetInt(kScreenShakeKey, on ? 1 : 0);
}

void Settings::SetMusicVolume(int32_t percent) {
  musicVolume_ = Percent(percent);
  // Saves the clamped field rather than the argument, so asking for 130 stores 100.
  eng::PlayerPrefs::SetInt(kMusicVolumeKey, musicVolume_);
}

void Settings::SetEffectsVolume(int32_t percent) {
  effectsVolume_ = Percent(percent);
  eng::PlayerPrefs::SetInt(kEffectsVolumeKey, effectsVolume_);
}

}  // namespace game
