// The command line of the hordefield program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool bot = false;
  int chapter = 0;  // 0: the stored chapter (through the loading scene)
  uint64_t seed = 1;
  int64_t frames = -1;  // -1: no frame limit
  double minutes = -1;  // -1: no time limit
  std::string traceFile;
  std::string saveDir;  // empty: $XDG_DATA_HOME/hordefield or ~/.local/share/hordefield
  std::string screenshotFile;
  int64_t atFrame = -1;
  bool god = false;
  bool offline = false;
  bool help = false;
  int runs = 0;               // 0: one run; N: a headless campaign of N runs on one save
  std::vector<int> botTakes;  // red skills the bot takes first when offered
  bool botKeys = false;       // the bot plays by keys and the pad's stick only
  std::string recordFile;     // --record: every input of the session goes here
  std::string replayFile;     // --replay: a recorded session played back headless
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* Usage();

// Where saves go when --save-dir is not given.
std::string DefaultSaveDir();

}  // namespace app
