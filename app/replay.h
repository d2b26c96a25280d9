// Recording a session (--record) and setting up its replay (--replay).
//
// A recording holds what the engine's input was fed (Input::Apply, the one
// door for the window, the page, the bot and any later device), each
// frame's real time, the settings that decide a run (seed, chapter, god,
// offline, the clock, the ad simulation's environment, fingerprints of the
// game data and of the app configuration), the save as the
// session found it, and a hash of the trace every half second and at the
// end. The replay starts from the same settings and save, feeds the same
// events before the same frames, and compares its trace's hash with the
// recorded ones, so a replay that stops following the session says where.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/trace.h"
#include "engine/core/engine.h"
#include "engine/platform/input_recording.h"
#include "engine/platform/preferences.h"

namespace app {

// Frames between two trace checks in a recording.
constexpr int64_t kRecordCheckEvery = 30;

// A hash of the game's data files (names and bytes), so a replay can tell a
// recording made with other data. The app configuration has its own.
std::string DataFingerprint();

// A hash of the app configuration in effect (data/app_config.json, then
// $HORDEFIELD_APP_CONFIG and $HORDEFIELD_ANALYTICS_URL): which ad units
// exist decides what a run offers. Only the hash is kept, never a key.
// After the game data is loaded (AppConfig::Load).
std::string AppConfigFingerprint();

// After the game data is loaded: false with the reason when the recording
// was made with another app configuration (the replay would go its own
// way). `warning` is set for a recording that does not say (an older game's).
bool CheckAppConfig(const eng::InputRecording& recording, std::string& error, std::string& warning);

// The settings a recording keeps for `options` (after Engine and Preferences
// are set up: `clockEpoch` is the engine's).
std::vector<std::pair<std::string, std::string>> SessionSettings(const Options& options, double clockEpoch);

// Fills `options` and `clockEpoch` from a recording's settings and sets the
// environment the ad simulation reads. False with the reason when a
// setting is missing or malformed (a foreign or damaged file). `warning` is
// set when the replay may not follow the session (other game data).
bool ApplySessionSettings(const eng::InputRecording& recording, Options& options, double& clockEpoch,
                          std::string& error, std::string& warning);

// Feeds a fresh store with the recorded save.
void RestoreSave(const eng::InputRecording& recording, eng::Preferences& prefs);

// Writes the session to a file as it is played.
class SessionRecorder {
 public:
  SessionRecorder(eng::Engine& engine, const TraceWriter& trace) : engine_(engine), trace_(trace) {}
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates the file and starts listening at the input's door.
  bool Open(const std::string& path, const std::vector<std::pair<std::string, std::string>>& settings,
            const std::vector<std::pair<std::string, int32_t>>& save, std::string& error);
  // Before each Engine::Frame, with the real time it is given: the frame
  // and its input go to the file first, so a session that dies in a frame
  // leaves a recording that plays up to it and into it.
  void FrameStart(float realSeconds);
  // After each Engine::Frame.
  void FrameDone();
  // After the trace's last line (the summary): the file is complete.
  bool Finish(std::string& error);

 private:
  eng::Engine& engine_;
  const TraceWriter& trace_;
  eng::InputRecordingWriter writer_;
  bool listening_ = false;
};

// A folder of its own under the system's temporary folder, removed with its
// contents when this goes (the save a replay plays on).
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool Make(std::string& error);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace app
