// The save file reader against arbitrary bytes: it never crashes or throws,
// and whatever it accepts it writes back to a file that reads the same.
//
// The first byte picks how the rest is used: as the whole file, or as a body
// that gets a correct seal first, so the entry lines behind the checksum are
// reached as often as the header and the trailer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/preferences_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool reseal = (data[0] & 1) != 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (reseal) {
    if (text.empty() || text.back() != '\n') text.push_back('\n');
    text = eng::SealPreferencesBody(text);
  }
  const eng::PreferencesParse parsed = eng::ParsePreferences(text);
  if (parsed.ok != parsed.problem.empty()) std::abort();
  if (!parsed.ok) {
    if (!parsed.entries.empty() && parsed.newerFormat == 0) std::abort();
    return 0;
  }
  for (const auto& entry : parsed.entries) {
    if (!eng::PreferenceKeyProblem(entry.first).empty()) std::abort();
  }
  // What was read is what the next save writes: it must read back the same.
  const eng::PreferencesParse again = eng::ParsePreferences(eng::FormatPreferences(parsed.entries));
  if (!again.ok || again.entries != parsed.entries) std::abort();
  return 0;
}
