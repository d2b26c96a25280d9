// The game's view of the stored preferences: static calls on the current
// engine's store, the way the game's code reads and writes its save.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/platform/preferences.h"

namespace eng {

namespace PlayerPrefs {
// The store of the current engine; a fresh in-memory one if none was set.
Preferences& Store();
inline int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
inline void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
inline bool HasKey(std::string_view key) { return Store().HasKey(key); }
inline void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
}  // namespace PlayerPrefs

// Saves the store at the end of a frame where it changed, at most once per
// `interval` seconds of real time (a save costs two fsyncs), and at once on
// Flush (pause, scene change, exit).
class PreferencesAutosave {
 public:
  PreferencesAutosave(Engine& engine, Preferences& store, double interval = 1.0);
  ~PreferencesAutosave();
  PreferencesAutosave(const PreferencesAutosave&) = delete;
  PreferencesAutosave& operator=(const PreferencesAutosave&) = delete;
  void Flush();

 private:
  Engine& engine_;
  Preferences& store_;
  double interval_;
  double lastSave_ = -1e9;
  int hook_ = 0;
};

}  // namespace eng
