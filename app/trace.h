// The event trace: one JSON object per line, each starting with the frame
// number and the simulated time, then "ev" and its fields. The same seed and
// options give the same file byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "game/services/GameEvents.h"

namespace app {

class TraceWriter {
 public:
  // An empty path keeps no file: the lines only go into hash() (a recorded
  // or replayed session compares its trace without a --trace file).
  TraceWriter(eng::Engine& engine, const std::string& path);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  bool ok() const { return file_ != nullptr || !toFile_; }
  // FNV-1a of every byte written so far.
  uint64_t hash() const { return hash_; }
  void Write(std::string_view ev, std::span<const game::GameEvents::Field> fields);
  // A line whose fields are already JSON text (the summary, analytics params).
  void WriteRaw(std::string_view ev, std::string_view jsonFields);

 private:
  void Begin(std::string& line, std::string_view ev);
  void Emit();
  eng::Engine& engine_;
  bool toFile_ = false;
  std::FILE* file_ = nullptr;
  uint64_t hash_ = 14695981039346656037ull;
  std::string line_;
};

// A number with at most three decimals ("15.4", "7", "0.125").
void AppendDecimal(std::string& out, double v);

// JSON string literal with escapes.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace app
