// The command line parser against arbitrary arguments (the input split at
// NUL bytes): it never crashes, and it either refuses with a reason or
// hands the runner options it can use as they are.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) args.push_back(current);

  const app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.options) {
    if (parsed.error.empty()) std::abort();
    return 0;
  }
  const app::Options& o = *parsed.options;
  if (!parsed.error.empty()) std::abort();
  if (o.chapter != 0 && (o.chapter < 1 || o.chapter > 11)) std::abort();
  if (o.frames != -1 && o.frames < 1) std::abort();
  if (o.minutes != -1 && !(o.minutes > 0 && std::isfinite(o.minutes))) std::abort();
  if (o.frames != -1 && o.minutes != -1) std::abort();
  // The runner turns minutes into a frame count.
  if (o.minutes > 0 && !(o.minutes * 3600.0 < 9.2e18)) std::abort();
  if (o.runs < 0 || (o.runs > 0 && (!o.headless || !o.bot))) std::abort();
  if (o.atFrame != -1 && (o.atFrame < 1 || o.screenshotFile.empty())) std::abort();
  for (int tag : o.botTakes) {
    if (tag < 0 || tag > 20) std::abort();
  }
  return 0;
}
