// A recorded session: every event the host fed the engine's input (through
// Input::Apply), frame by frame, with each frame's real time, plus what the
// program needs to start the session again the same way (its settings and
// the save as it was). Played back headless it repeats the session.
//
// The file (little-endian):
//   magic    8 bytes: 0x89 'H' 'F' 'R' 'E' 'C' '\r' '\n'
//   version  u32 (kFormatVersion)
//   records, each: type u8, length u32, payload, crc32 u32 of type, length
//   and payload:
//     'S' settings  u32 n, n x (key str, value str)        first
//     'P' save      u32 n, n x (key str, value i32)         second
//     'F' frame     f32 real seconds, u32 n, n x event      one per frame
//     'C' check     i64 frame, u64 hash                     any number
//     'E' end       i64 frames, u64 hash                    last, once
//   str: u16 length and the bytes; event: u8 kind, i64 code, f32 x, f32 y.
// A check holds the hash of what the program observed (its trace) after
// that frame, so a replay can tell where it stopped following the session.
// A frame's record is on disk before the frame runs, so a session that dies
// (a crash, a kill, a power cut) leaves a file that ends after whole records
// or inside its last one, holding the frame it died in.
//
// The file comes from outside (a player's bug report): reading checks
// every length, count, value and checksum before anything is played, and
// refuses a foreign or damaged file with a reason. A file cut short after
// its settings and save is read up to its last whole record, and says so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/input.h"

namespace eng {

struct InputRecording {
  static constexpr uint32_t kFormatVersion = 1;
  // Larger files are refused unread (an hour of play is a few megabytes).
  static constexpr uint64_t kMaxFileBytes = 256ull << 20;

  struct Frame {
    float realSeconds = 0;  // the time the host passed to Engine::Frame
    uint32_t firstEvent = 0;
    uint32_t eventCount = 0;
  };
  struct Check {
    int64_t frame = 0;
    uint64_t hash = 0;
  };

  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::pair<std::string, int32_t>> save;
  std::vector<Frame> frames;
  std::vector<InputEvent> events;  // every frame's, in order
  std::vector<Check> checks;       // frames in increasing order
  uint64_t finalHash = 0;          // only in a file that is not cut
  // The file ends before its end record (the session did not finish): what
  // it holds is its whole records, and `cutNote` says where it ends.
  bool cut = false;
  std::string cutNote;

  // A setting's value, or nullptr when the recording has none by that key.
  const std::string* Setting(std::string_view key) const;
  std::span<const InputEvent> EventsOf(const Frame& frame) const {
    return {events.data() + frame.firstEvent, frame.eventCount};
  }
};

// Checks `bytes` as a recording. False, with the reason in words in
// `error` and `out` left unspecified, when it is not one. A recording cut
// short after its save (and not damaged before the cut) is one: `out.cut`.
bool ParseInputRecording(std::span<const uint8_t> bytes, InputRecording& out, std::string& error);
// Reads and checks the file at `path` (ParseInputRecording); the reason
// also covers a file that cannot be read or is too large.
bool ReadInputRecording(const std::string& path, InputRecording& out, std::string& error);

// Writes a recording while the session runs: Open, then for every frame the
// events as they come and WriteFrame before the frame runs, any checks after
// it, and Finish at the end. Every record goes to the file as it is made, so
// a session that dies leaves all it played. Keeps its buffers between
// frames, so steady play allocates nothing.
class InputRecordingWriter {
 public:
  InputRecordingWriter() = default;
  ~InputRecordingWriter();
  InputRecordingWriter(const InputRecordingWriter&) = delete;
  InputRecordingWriter& operator=(const InputRecordingWriter&) = delete;

  // Creates the file and writes the settings and the save. False (the reason
  // in `error`) when the file cannot be written or a value cannot be stored.
  bool Open(const std::string& path, const std::vector<std::pair<std::string, std::string>>& settings,
            const std::vector<std::pair<std::string, int32_t>>& save, std::string& error);
  // An event of the frame in progress.
  void Event(const InputEvent& event);
  // Writes the frame about to run, given `realSeconds`, with the events so
  // far; later events belong to the next frame.
  void WriteFrame(float realSeconds);
  void Check(int64_t frame, uint64_t hash);
  // Writes the end record and closes the file; false when anything on the
  // way could not be written.
  bool Finish(uint64_t finalHash, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  int64_t frames() const { return frames_; }

 private:
  void Record(uint8_t type, const std::vector<uint8_t>& payload);
  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<uint8_t> frameEvents_;
  uint32_t frameEventCount_ = 0;
  std::vector<uint8_t> scratch_;
  int64_t frames_ = 0;
  bool failed_ = false;
};

// CRC-32 (the zlib polynomial), continuing from `crc` (0 to start).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace eng
