// Engine log: levelled messages with pluggable sinks.
//
// Game logic reports recoverable problems here ("Not a valid game state",
// pool warnings) rather than failing; tests install a capture sink to read
// them back. Messages below the minimum level are dropped before they are
// built, so a silenced log costs a comparison.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/strings.h"

namespace eng {

enum class LogLevel : uint8_t { Debug, Info, Warning, Error };

std::string_view ToString(LogLevel level);

namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Adds a sink; returns an id for RemoveSink. Sinks are called in order.
int AddSink(Sink sink);
void RemoveSink(int id);
// Messages below this level are dropped. Default: Info.
void SetMinLevel(LogLevel level);
LogLevel MinLevel();
// The built-in sink writes to stderr; headless runs and tests may silence it.
void SetStderrEnabled(bool enabled);

void Write(LogLevel level, std::string_view message);

// Each argument is appended as by eng::Cat (strings, numbers, bools).
template <class... Args>
void Debug(const Args&... args) {
  if (MinLevel() <= LogLevel::Debug) Write(LogLevel::Debug, Cat(args...));
}
template <class... Args>
void Info(const Args&... args) {
  if (MinLevel() <= LogLevel::Info) Write(LogLevel::Info, Cat(args...));
}
template <class... Args>
void Warning(const Args&... args) {
  if (MinLevel() <= LogLevel::Warning) Write(LogLevel::Warning, Cat(args...));
}
template <class... Args>
void Error(const Args&... args) {
  Write(LogLevel::Error, Cat(args...));
}

}  // namespace Log

// Collects every message while alive; the test-side way to read warnings.
class LogCapture {
 public:
  explicit LogCapture(bool silenceStderr = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Entry {
    LogLevel level;
    std::string text;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  // Number of entries whose text equals `text` exactly.
  int Count(std::string_view text) const;
  // True when some entry contains `fragment`.
  bool Contains(std::string_view fragment) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
  int sinkId_ = -1;
  LogLevel previousMin_;
  bool silenced_;
};

}  // namespace eng
