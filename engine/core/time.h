// Frame time. deltaTime = real frame time (clamped to maximumDeltaTime)
// times timeScale; unscaled values are real. Inside FixedUpdate and the
// physics step, deltaTime reads fixedDeltaTime, as the game expects.
#pragma once

#include <cstdint>

namespace eng {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 0.1f;
  double time = 0;           // game seconds since start
  double unscaledTime = 0;   // real seconds since start, as the frames saw them
  double fixedTime = 0;      // game seconds at the last physics step
  int64_t frameCount = 0;
  bool inFixedStep = false;
  float frameDeltaTime = 0;  // deltaTime of the frame, kept while a fixed step runs
  // Wall clock: the real one, or (headless runs, tests) a simulated one that
  // starts at clockEpoch and advances with unscaledTime, so runs repeat.
  bool simulatedClock = false;
  double clockEpoch = 1767225600.0;  // 2026-01-01 00:00:00 UTC
};

// Read access for game code: eng::Time::deltaTime(). The values belong to
// the engine being driven.
namespace Time {
TimeState& State();
inline float deltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
inline float unscaledDeltaTime() { return State().unscaledDeltaTime; }
inline float fixedDeltaTime() { return State().fixedDeltaTime; }
inline float timeScale() { return State().timeScale; }
inline void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
inline double time() { return State().inFixedStep ? State().fixedTime : State().time; }
inline double unscaledTime() { return State().unscaledTime; }
inline double realtimeSinceStartup() { return State().unscaledTime; }
inline int64_t frameCount() { return State().frameCount; }
// Seconds since the Unix epoch, from the wall clock or the simulated one.
double Now();
}  // namespace Time

}  // namespace eng
