// The text form of the stored preferences file, kept apart from the disk
// handling so every way a file can be damaged is checked without touching disk.
//
//   hordefield-prefs 1
//   Coin=120
//   Skin_3_Level=2
//   end count=2 fnv1a64=8c1d3f0a9b2e4c71
//
// One header line, one `key=value` line per entry in sorted key order, and a
// trailer with the entry count and the FNV-1a 64 hash (16 lowercase hex digits)
// of every byte before the trailer. Each line ends in '\n', the last one too.
// A key may hold any UTF-8 text except control characters, so the line is split
// at its LAST '=' (a value never contains one). Anything else, a file cut short
// anywhere included, reads as damaged with a reason that names the line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

inline constexpr std::string_view kPreferencesHeader = "hordefield-prefs 1";
inline constexpr size_t kMaxPreferenceKeyBytes = 256;

// Sorted, with lookups by string_view.
using PreferenceMap = std::map<std::string, int32_t, std::less<>>;

// Why `key` cannot be stored (empty, too long, a control character, not
// UTF-8), or an empty view when it can.
std::string_view PreferenceKeyProblem(std::string_view key);

// `s` in double quotes for a log line: printable ASCII as is, other bytes as
// \xNN, cut after 48 bytes. Keys and values may come from a garbled file.
std::string QuotePreferenceText(std::string_view s);

// FNV-1a, 64-bit: the hash the trailer carries.
uint64_t PreferencesChecksum(std::string_view bytes);

// Appends the trailer to `body` (header plus entry lines, each ending in '\n'),
// counting its entry lines. Used by FormatPreferences, and by tests that need a
// file whose seal is right but whose content is not.
std::string SealPreferencesBody(std::string_view body);

// The complete file text for `entries`. Keys are assumed valid (the store
// refuses the others before they get in).
std::string FormatPreferences(const PreferenceMap& entries);

inline constexpr int kPreferencesFormat = 1;

struct PreferencesParse {
  bool ok = false;
  std::string problem;  // empty when ok; otherwise names the line and the reason
  // The format version of a file written by a newer program (not ok, and
  // not damaged either: it must be left as it is); 0 otherwise.
  int newerFormat = 0;
  PreferenceMap entries;
};

// Reads a whole file's text; never throws, whatever the bytes.
PreferencesParse ParsePreferences(std::string_view text);

}  // namespace eng
