// What the game asks of the device: screen, frame rate, network,
// vibration, memory warnings. Desktop and headless builds keep the values
// for the program to apply; the web build maps them to the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace eng::Platform {

void SetKeepScreenOn(bool on);
bool KeepScreenOn();
void SetTargetFrameRate(int fps);
int TargetFrameRate();
void SetVSyncCount(int count);
int VSyncCount();

// Network reachability: a setting (--offline makes it false).
void SetReachable(bool reachable);
bool IsReachable();

// Vibrates for the given time (a browser vibration on the web, a log line
// elsewhere). Returns how many vibrations were asked for so far (tests).
void Vibrate(int64_t milliseconds);
int64_t VibrationCount();

// Low-memory notification: listeners are called by the program.
int AddLowMemoryListener(std::function<void()> fn);
void RemoveLowMemoryListener(int id);
void NotifyLowMemory();

// Whether the player is in the game: the desktop window holds the focus,
// the web page is visible. The program feeds it (the window's focus, the
// page's visibility changes); listeners hear each change on the main
// thread, between frames. Foreground after Background is the player coming
// back from another application.
enum class ApplicationState : uint8_t { Background = 0, Foreground = 1 };
std::string_view ToString(ApplicationState state);
// A state equal to the current one is no change and reaches nobody.
void SetApplicationState(ApplicationState state);
ApplicationState GetApplicationState();
int AddApplicationStateListener(std::function<void(ApplicationState)> fn);
void RemoveApplicationStateListener(int id);

}  // namespace eng::Platform
