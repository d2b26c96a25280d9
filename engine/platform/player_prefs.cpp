/*
 * Finds the preferences store for the current engine and saves it as it changes.
 * PreferencesAutosave registers its store as the engine's service, which Store() then returns.
 */
#include "engine/platform/player_prefs.h"

namespace eng {

namespace PlayerPrefs {
Preferences& Store() {
  Engine& e = Engine::Get();
  if (Preferences* p = e.Service<Preferences>()) return *p;
  // Tests and tools that never opened a store still get a working one.
  static Preferences fallback;
  static bool opened = false;
  if (!opened) {
    fallback.OpenInMemory();
    opened = true;
  }
  return fallback;
}
}  // namespace PlayerPrefs

PreferencesAutosave::PreferencesAutosave(Engine& engine, Preferences& store, double interval)
    : engine_(engine), store_(store), interval_(interval) {
  engine_.SetService<Preferences>(&store_);
  hook_ = engine_.AddHook(HookStage::EndOfFrame, [this] {
    double now = engine_.time().unscaledTime;
    // With an interval of 1, a change at 5.2 after a save at 5.0 waits for the first frame at 6.0
    // or later.
    if (store_.Dirty() && now - lastSave_ >= interval_) {
      store_.Save();
      lastSave_ = now;
    }
  });
}

PreferencesAutosave::~PreferencesAutosave() {
  Flush();
  engine_.RemoveHook(hook_);
  // A store registered since by someone else stays.
  if (engine_.Service<Preferences>() == &store_) engine_.SetService<Preferences>(nullptr);
}

void PreferencesAutosave::Flush() {
  if (store_.Dirty()) store_.Save();
}

}  // namespace eng
