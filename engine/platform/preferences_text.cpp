/*
 * Turns a map of integer settings into sealed text and back, refusing text that does not match its
 * own seal. Writing goes from entry lines to a body, and the seal then adds an entry count and a
 * hash of that body. Reading checks the last line end, header, trailer and hash before it goes
 * entry by entry, and the first failure ends it with a reason and no entries. The key check is
 * also open to callers, so a key can be refused before it is written. Nothing here keeps state
 * between calls.
 */
#include "engine/platform/preferences_text.h"

#include <charconv>
#include <system_error>

#include "engine/core/strings.h"

namespace eng {

namespace {

constexpr std::string_view kTrailerCount = "end count=";
constexpr std::string_view kTrailerHash = " fnv1a64=";
constexpr size_t kHashDigits = 16;

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  // Bytes go through unsigned char, since a plain char may be negative and would then pass the b0
  // < 0x80 test.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  uint32_t cp = 0;
  uint32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
  // reach.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

std::string HashText(uint64_t hash) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out(kHashDigits, '0');
  // Fills from the right, lowest four bits first, so leading zeros stay: 0x1a becomes fourteen
  // zeros and 1a.
  for (size_t i = 0; i < kHashDigits; ++i) out[kHashDigits - 1 - i] = kHex[(hash >> (4 * i)) & 0xF];
  return out;
}

// "end count=<n> fnv1a64=<16 hex>" exactly; false for anything else.
bool ReadTrailer(std::string_view line, size_t& count, uint64_t& hash) {
  if (line.substr(0, kTrailerCount.size()) != kTrailerCount) return false;
  line.remove_prefix(kTrailerCount.size());
  const char* end = line.data() + line.size();
  auto counted = std::from_chars(line.data(), end, count);
  if (counted.ec != std::errc() || counted.ptr == line.data()) return false;
  line.remove_prefix(static_cast<size_t>(counted.ptr - line.data()));
  if (line.substr(0, kTrailerHash.size()) != kTrailerHash) return false;
  line.remove_prefix(kTrailerHash.size());
  if (line.size() != kHashDigits) return false;
  // Checked by hand because from_chars would also take uppercase digits, which HashText does not
  // write.
  for (char c : line) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  auto hashed = std::from_chars(line.data(), line.data() + line.size(), hash, 16);
  return hashed.ec == std::errc() && hashed.ptr == line.data() + line.size();
}

// ok stays false and entries stays empty, so a failed parse hands over no half-read entries.
PreferencesParse Damaged(std::string problem) {
  PreferencesParse result;
  result.problem = std::move(problem);
  return result;
}

}  // namespace

std::string_view PreferenceKeyProblem(std::string_view key) {
  if (key.empty()) return "the key is empty";
  if (key.size() > kMaxPreferenceKeyBytes) return "the key is longer than 256 bytes";
  for (size_t i = 0; i < key.size();) {
    const auto c = static_cast<unsigned char>(key[i]);
    // A line break in a key would split its entry line in two, so control bytes are refused here;
    // '=' passes because the reader splits at the last one.
    if (c < 0x20 || c == 0x7F) return "the key contains a control character";
    const size_t length = Utf8SequenceLength(key, i);
    if (length == 0) return "the key is not valid UTF-8";
    i += length;
  }
  return {};
}

std::string QuotePreferenceText(std::string_view s) {
  constexpr size_t kShown = 48;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Quotes and backslashes are escaped too, so a quote becomes \x22 and cannot be taken for the
    // end of the text.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  if (s.size() > kShown) out += "...";
  out += "\"";
  return out;
}

uint64_t PreferencesChecksum(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string SealPreferencesBody(std::string_view body) {
  size_t lines = 0;
  for (char c : body) lines += c == '\n' ? 1 : 0;
  // A header and two entries hold three line ends, giving a count of 2; an empty body gives 0
  // rather than wrapping round.
  const size_t entries = lines > 0 ? lines - 1 : 0;  // the header is not an entry
  std::string text(body);
  text += Cat(kTrailerCount, entries, kTrailerHash, HashText(PreferencesChecksum(body)), '\n');
  return text;
}

std::string FormatPreferences(const PreferenceMap& entries) {
  std::string body = Cat(kPreferencesHeader, '\n');
  for (const auto& [key, value] : entries) body += Cat(key, '=', value, '\n');
  return SealPreferencesBody(body);
}

PreferencesParse ParsePreferences(std::string_view text) {
  if (text.empty()) return Damaged("the file is empty");
  if (text.back() != '\n') return Damaged("the file is cut short (its last line has no end)");

  // Header.
  const size_t headerEnd = text.find('\n');
  const std::string_view header = text.substr(0, headerEnd);
  if (header != kPreferencesHeader) {
    constexpr std::string_view kMagic = "hordefield-prefs ";
    if (header.substr(0, kMagic.size()) == kMagic) {
      const std::string_view version = header.substr(kMagic.size());
      int number = 0;
      auto read = std::from_chars(version.data(), version.data() + version.size(), number);
      // Format 2 sets newerFormat, while 0, 1x or a number too large for int falls through to the
      // unsupported message. This comes before the trailer check, so a newer file may end
      // differently.
      if (read.ec == std::errc() && read.ptr == version.data() + version.size() && number > kPreferencesFormat) {
        PreferencesParse newer =
            Damaged(Cat("line 1: written in format ", number, ", newer than this program's ", kPreferencesFormat));
        newer.newerFormat = number;
        return newer;
      }
      return Damaged(Cat("line 1: unsupported format version ", QuotePreferenceText(version)));
    }
    return Damaged(Cat("line 1: not a preferences header: ", QuotePreferenceText(header)));
  }

  // Trailer: the last line, and there must be one besides the header.
  const size_t lastBreak = text.rfind('\n', text.size() - 2);
  if (lastBreak == std::string_view::npos || lastBreak < headerEnd) {
    return Damaged("the trailer is missing (the file is cut short)");
  }
  const size_t trailerStart = lastBreak + 1;
  const std::string_view trailer = text.substr(trailerStart, text.size() - 1 - trailerStart);
  size_t count = 0;
  uint64_t hash = 0;
  if (!ReadTrailer(trailer, count, hash)) {
    // A cut at a line break leaves an entry such as Coin=120 as the last line, which is told apart
    // from a garbled trailer.
    if (trailer.substr(0, 4) != "end ") return Damaged("the trailer is missing (the file is cut short)");
    return Damaged(Cat("the trailer is malformed: ", QuotePreferenceText(trailer)));
  }
  const std::string_view body = text.substr(0, trailerStart);
  if (PreferencesChecksum(body) != hash) {
    return Damaged("the checksum does not match the contents (the file was altered or garbled)");
  }

  // Entries. The seal can be right over wrong content (a tool wrote it), so
  // every line is still checked.
  PreferencesParse result;
  size_t lineNumber = 1;
  for (size_t at = headerEnd + 1; at < trailerStart;) {
    ++lineNumber;
    const size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // a=b=3 splits into key a=b and value 3.
    const size_t eq = line.rfind('=');
    if (eq == std::string_view::npos) {
      return Damaged(Cat("line ", lineNumber, ": no '=' between key and value in ", QuotePreferenceText(line)));
    }
    const std::string_view key = line.substr(0, eq);
    const std::string_view valueText = line.substr(eq + 1);
    if (auto problem = PreferenceKeyProblem(key); !problem.empty()) {
      return Damaged(Cat("line ", lineNumber, ": ", problem, ": ", QuotePreferenceText(key)));
    }
    int32_t value = 0;
    const char* valueEnd = valueText.data() + valueText.size();
    auto parsed = std::from_chars(valueText.data(), valueEnd, value);
    if (parsed.ec == std::errc::result_out_of_range) {
      return Damaged(Cat("line ", lineNumber, ": value ", QuotePreferenceText(valueText), " of key ",
                         QuotePreferenceText(key), " is outside the 32-bit integer range"));
    }
    // 12x parses as 12 but stops short of the end, so it is refused.
    if (parsed.ec != std::errc() || parsed.ptr != valueEnd || valueText.empty()) {
      return Damaged(Cat("line ", lineNumber, ": value ", QuotePreferenceText(valueText), " of key ",
                         QuotePreferenceText(key), " is not an integer"));
    }
    // emplace keeps the first value and reports the clash, so a repeated key fails the file
    // instead of one value winning silently.
    if (!result.entries.emplace(key, value).second) {
      return Damaged(Cat("line ", lineNumber, ": key ", QuotePreferenceText(key), " appears twice"));
    }
  }
  // The hash does not cover the trailer, so a wrong count is caught here.
  if (result.entries.size() != count) {
    return Damaged(Cat("the trailer counts ", count, " entries but the file holds ", result.entries.size()));
  }
  result.ok = true;
  return result;
}

}  // namespace eng
