/*
 * Filters messages by level and passes them to stderr and to the registered sinks, all through one
 * shared state. LogCapture is a sink bound to an object's lifetime: it lowers the level to record
 * everything, then unregisters itself and restores the level.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace eng {

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

namespace {
struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  // Ids are not reused after removal, so an old id cannot remove a newer sink.
  int nextId = 1;
  LogLevel minLevel = LogLevel::Info;
  bool stderrEnabled = true;
};
LogState& State() {
  // Built on first use, so logging works even during static initialization elsewhere.
  static LogState state;
  return state;
}
}  // namespace

namespace Log {

int AddSink(Sink sink) {
  auto& s = State();
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void SetMinLevel(LogLevel level) { State().minLevel = level; }
LogLevel MinLevel() { return State().minLevel; }
void SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

void Write(LogLevel level, std::string_view message) {
  auto& s = State();
  if (level < s.minLevel) return;
  if (s.stderrEnabled) {
    // A string_view need not end in a null, hence the explicit lengths.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(message.size()), message.data());
  }
  // Sinks must not add or remove sinks during their call, since that would change the vector being
  // walked.
  for (auto& [id, sink] : s.sinks) sink(level, message);
}

}  // namespace Log

LogCapture::LogCapture(bool silenceStderr) : previousMin_(Log::MinLevel()), silenced_(silenceStderr) {
  Log::SetMinLevel(LogLevel::Debug);
  if (silenced_) Log::SetStderrEnabled(false);
  // The view is copied into a string because it may not outlive the call.
  sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) { entries_.push_back({level, std::string(text)}); });
}

// The sink holds this object's address, so it must go before the entries do. Nested captures must
// end in reverse order, or the level restored last is the wrong one.
LogCapture::~LogCapture() {
  Log::RemoveSink(sinkId_);
  Log::SetMinLevel(previousMin_);
  if (silenced_) Log::SetStderrEnabled(true);
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.text == text; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.text.find(fragment) != std::string::npos; });
}

}  // namespace eng
