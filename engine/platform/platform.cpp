/*
 * Keeps the program's device settings, vibration count, application state and listener lists in
 * one process-wide State, reached through S(). The screen, frame-rate, vsync and reachability
 * setters only store a value for their getters to return. Vibrate also logs the request and, on
 * the web, passes it to the browser. Listeners run synchronously, inside NotifyLowMemory or a
 * SetApplicationState call that changes the state.
 */
#include "engine/platform/platform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace eng::Platform {

namespace {
struct State {
  bool keepScreenOn = false;
  int targetFrameRate = -1;
  int vSyncCount = 1;
  bool reachable = true;
  int64_t vibrations = 0;
  std::vector<std::pair<int, std::function<void()>>> lowMemory;
  ApplicationState appState = ApplicationState::Foreground;
  std::vector<std::pair<int, std::function<void(ApplicationState)>>> appStateListeners;
  // Shared by both listener lists, so an id belongs to one list only: a low-memory listener added
  // first gets 1, an application-state listener added next gets 2. Counting starts at 1, so 0 can
  // stand for no listener.
  int nextId = 1;
};
// Built on the first call, so other static initializers can already use it.
State& S() {
  static State s;
  return s;
}
}  // namespace

void SetKeepScreenOn(bool on) {
  S().keepScreenOn = on;
}
bool KeepScreenOn() {
  return S().keepScreenOn;
}
void SetTargetFrameRate(int fps) {
  S().targetFrameRate = fps;
}
int TargetFrameRate() {
  return S().targetFrameRate;
}
void SetVSyncCount(int count) {
  S().vSyncCount = count;
}
int VSyncCount() {
  return S().vSyncCount;
}
void SetReachable(bool reachable) {
  S().reachable = reachable;
}
bool IsReachable() {
  return S().reachable;
}

#ifdef __EMSCRIPTEN__
// Browsers without the Vibration API (desktop Safari, Firefox on iOS) just
// stay still.
// (JavaScript: clang-format would break its operators)
// clang-format off
EM_JS(void, hf_vibrate, (double ms), {
  if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on
#endif

void Vibrate(int64_t milliseconds) {
  ++S().vibrations;
  Log::Debug("vibrate ", milliseconds, " ms");
#ifdef __EMSCRIPTEN__
  // JavaScript numbers are doubles; whole milliseconds stay exact up to 2^53.
  hf_vibrate(static_cast<double>(milliseconds));
#endif
}
int64_t VibrationCount() {
  return S().vibrations;
}

int AddLowMemoryListener(std::function<void()> fn) {
  int id = S().nextId++;
  S().lowMemory.emplace_back(id, std::move(fn));
  return id;
}
void RemoveLowMemoryListener(int id) {
  // An id that is not in this list removes nothing.
  std::erase_if(S().lowMemory, [id](const auto& p) { return p.first == id; });
}
void NotifyLowMemory() {
  for (auto& [id, fn] : S().lowMemory) fn();
}

std::string_view ToString(ApplicationState state) {
  return state == ApplicationState::Foreground ? "Foreground" : "Background";
}

void SetApplicationState(ApplicationState state) {
  if (S().appState == state) return;
  // Stored before the listeners run, so one that calls GetApplicationState sees the new state.
  S().appState = state;
  // Careful: a listener may add or remove listeners; walk by index.
  auto& listeners = S().appStateListeners;
  for (size_t i = 0; i < listeners.size(); ++i) listeners[i].second(state);
}
ApplicationState GetApplicationState() {
  return S().appState;
}

int AddApplicationStateListener(std::function<void(ApplicationState)> fn) {
  int id = S().nextId++;
  S().appStateListeners.emplace_back(id, std::move(fn));
  return id;
}
void RemoveApplicationStateListener(int id) {
  std::erase_if(S().appStateListeners, [id](const auto& p) { return p.first == id; });
}

}  // namespace eng::Platform
