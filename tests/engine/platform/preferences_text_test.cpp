// The preferences file's text form: what is written reads back exactly, and
// every way a file can be cut short or garbled reads as damaged, with a reason.
#include "engine/platform/preferences_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <random>
#include <string>

namespace eng {
namespace {

// Checks the preferences text from both ends, as a writer and as a parser. A map goes out as a
// header line, one key=value line per entry and a trailer holding the entry count and an FNV-1a 64
// hash, then comes back through ParsePreferences. Damage is made in two ways: a finished text is
// cut or altered, or bad entry lines get a fresh trailer from Seal, so that the entry itself is
// what the parser must refuse. SampleEntries supplies the harder round-trip data, with both int32
// limits and a key at the 256-byte limit. The tests share no mutable state and can run in any
// order.
PreferenceMap SampleEntries() {
  return {{"Coin", 120},
          {"Skin_3_Level", 2},
          {"Index_0_Upgrade_Time", 0},
          {"Lowest", INT32_MIN},
          {"Highest", INT32_MAX},
          {"Negative", -17},
          {"a=b=c", 5},  // split at the last '=' keeps this key whole
          {" spaced key ", 6},
          {"M\xc3\xbcnze \xe2\x9c\x93", 7},  // "Münze ✓"
          {std::string(256, 'k'), 8}};
}

TEST(PreferencesText, FormattedEntriesParseBackExactly) {
  const PreferenceMap entries = SampleEntries();
  const std::string text = FormatPreferences(entries);
  const PreferencesParse parsed = ParsePreferences(text);
  ASSERT_TRUE(parsed.ok) << parsed.problem;
  EXPECT_EQ(parsed.entries, entries);
}

TEST(PreferencesText, AnEmptyStoreHasAHeaderAndATrailerOnly) {
  const std::string text = FormatPreferences({});
  // The extra 1 takes in the line end, so the header must fill the first line exactly, with
  // nothing after it.
  EXPECT_EQ(text.substr(0, kPreferencesHeader.size() + 1), std::string(kPreferencesHeader) + "\n");
  // The leading newline in the search makes the trailer start a line of its own.
  EXPECT_NE(text.find("\nend count=0 fnv1a64="), std::string::npos);
  const PreferencesParse parsed = ParsePreferences(text);
  ASSERT_TRUE(parsed.ok) << parsed.problem;
  EXPECT_TRUE(parsed.entries.empty());
}

TEST(PreferencesText, EntriesAreWrittenOnePerLineInSortedKeyOrder) {
  // Keys are given as b, a, c so that the expected a, b, c order has to come from sorting, not
  // from the order of insertion.
  const std::string text = FormatPreferences({{"b", 2}, {"a", -1}, {"c", 3}});
  const std::string body = "hordefield-prefs 1\na=-1\nb=2\nc=3\n";
  EXPECT_EQ(text, SealPreferencesBody(body));
  // Comparing with the sealed body alone would not show that sealing leaves the body as it was;
  // this pins the literal bytes ahead of the trailer.
  EXPECT_EQ(text.substr(0, body.size()), body);
}

TEST(PreferencesText, ChecksumIsFnv1a64) {
  // Published FNV-1a 64 values.
  EXPECT_EQ(PreferencesChecksum(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(PreferencesChecksum("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(PreferencesChecksum("foobar"), 0x85944171f73967e8ull);
}

struct KeyCase {
  const char* name;
  // A std::string, not a C string, so that the NUL case keeps its full three bytes.
  std::string key;
  bool storable;
};

TEST(PreferencesText, KeysThatTheFileCannotHoldAreNamedWithAReason) {
  // A refused key is one that would break the line structure or the encoding. A newline, for
  // instance, would spread one entry over two lines, the first of them without '='. The lengths
  // 256 and 257 sit on either side of the limit.
  const KeyCase cases[] = {
      {"plain", "Coin", true},
      {"with digits and underscores", "Index_0_Upgrade_Time", true},
      {"with '=' and spaces", "a = b", true},
      {"two-byte UTF-8", "M\xc3\xbcnze", true},
      {"four-byte UTF-8", "\xf0\x9f\x8e\xae", true},
      {"exactly 256 bytes", std::string(256, 'x'), true},
      {"empty", "", false},
      {"257 bytes", std::string(257, 'x'), false},
      {"newline", "Coin\nTicket=5", false},
      {"carriage return", "Coin\r", false},
      {"tab", "a\tb", false},
      {"NUL", std::string("a\0b", 3), false},
      {"DEL", "a\x7f", false},
      {"stray continuation byte", "a\x80", false},
      {"overlong slash", "\xc0\xaf", false},
      {"UTF-16 surrogate", "\xed\xa0\x80", false},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
      {"sequence cut short", "\xe2\x9c", false},
      {"invalid lead byte", "\xff", false},
  };
  for (const KeyCase& c : cases) {
    // An empty result means that the key can be stored; otherwise the text is the reason.
    const std::string_view problem = PreferenceKeyProblem(c.key);
    EXPECT_EQ(problem.empty(), c.storable) << c.name << ": " << problem;
  }
}

// A valid file and where its parts start, for building damaged variants.
struct Sample {
  // Must stay the first member: the offsets below are computed from it, and members are
  // initialized in declaration order.
  std::string text = FormatPreferences({{"Coin", 9}, {"Skin_3_Level", 2}, {"Ticket", 4}});
  size_t coinLine = text.find("Coin=");
  size_t trailer = text.find("end count=");
};

std::string Seal(std::string_view entryLines) {
  return SealPreferencesBody(std::string(kPreferencesHeader) + "\n" + std::string(entryLines));
}

struct DamageCase {
  const char* name;
  std::string text;
  // Matched anywhere in the reported problem, so the wording around it may change freely.
  const char* reasonFragment;
};

// The fixed seed gives the same bytes on every run with a given standard library. The distribution
// draws int because the standard does not allow it to be instantiated with char types.
std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(byte(rng));
  return out;
}

TEST(PreferencesText, DamagedTextsAreRefusedWithAReason) {
  const Sample s;
  std::string badDigit = s.text;
  // "Coin=" is five characters long, so this is the value digit: 9 becomes 8, still a valid
  // integer, and only the checksum can tell.
  badDigit[s.coinLine + 5] = '8';
  std::string badCount = s.text;
  // Eleven characters cover "end count=" and its single digit, turning 3 into 4 with the rest of
  // the trailer untouched.
  badCount.replace(s.trailer, 11, "end count=4");
  std::string badHashDigit = s.text;
  // The last byte is the line end, so the one before it is the final hash digit. Swapping in 0 or
  // 1 keeps it a valid digit, which makes this a mismatch and not a malformed trailer.
  badHashDigit[badHashDigit.size() - 2] = badHashDigit[badHashDigit.size() - 2] == '0' ? '1' : '0';
  std::string upperHash = s.text;
  // Starts after the eight characters of the label, so only the hash changes case.
  for (size_t i = upperHash.find("fnv1a64=") + 8; i < upperHash.size(); ++i) {
    upperHash[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upperHash[i])));
  }

  const DamageCase cases[] = {
      {"empty file", "", "empty"},
      {"truncated mid-line", s.text.substr(0, s.coinLine + 5), "cut short"},
      {"truncated at a line end", s.text.substr(0, s.text.find("Ticket=")), "trailer is missing"},
      {"truncated trailer", s.text.substr(0, s.trailer + 12), "cut short"},
      {"trailer without its line end", s.text.substr(0, s.text.size() - 1), "cut short"},
      {"header only", std::string(kPreferencesHeader) + "\n", "trailer is missing"},
      {"random bytes", RandomBytes(300, 7), ""},
      {"random bytes ending in a newline", RandomBytes(300, 8) + "\n", "line 1"},
      {"another program's file", "[Settings]\nCoin=5\n", "not a preferences header"},
      {"newer format version", "hordefield-prefs 2\nend count=0 fnv1a64=0000000000000000\n",
       "written in format 2, newer than this program's 1"},
      {"format version that is not a number", "hordefield-prefs 1b\nend count=0 fnv1a64=0000000000000000\n",
       "unsupported format version \"1b\""},
      {"value changed without resealing", badDigit, "checksum"},
      {"hash digit changed", badHashDigit, "checksum"},
      {"hash in capitals", upperHash, "trailer is malformed"},
      {"count changed", badCount, "counts 4 entries but the file holds 3"},
      {"non-integer value", Seal("Coin=12x\n"), "value \"12x\" of key \"Coin\" is not an integer"},
      {"empty value", Seal("Coin=\n"), "is not an integer"},
      {"fractional value", Seal("Coin=1.5\n"), "is not an integer"},
      {"value with a plus sign", Seal("Coin=+5\n"), "is not an integer"},
      {"value with a space", Seal("Coin= 5\n"), "is not an integer"},
      {"value above int32", Seal("Coin=2147483648\n"), "outside the 32-bit integer range"},
      {"value below int32", Seal("Coin=-2147483649\n"), "outside the 32-bit integer range"},
      {"duplicate key", Seal("Coin=1\nCoin=2\n"), "line 3: key \"Coin\" appears twice"},
      {"line without '='", Seal("Coin\n"), "line 2: no '='"},
      {"empty key", Seal("=5\n"), "line 2: the key is empty"},
      {"key with a control character", Seal("Co\x01in=5\n"), "control character"},
      {"key not UTF-8", Seal("Co\xffin=5\n"), "not valid UTF-8"},
      {"Windows line ends", Seal("Coin=5\r\n"), "not an integer"},
  };
  for (const DamageCase& c : cases) {
    const PreferencesParse parsed = ParsePreferences(c.text);
    EXPECT_FALSE(parsed.ok) << c.name;
    // A failed parse must hand back no entries, even when good lines came before the bad one, as
    // with the first Coin of the duplicate case.
    EXPECT_TRUE(parsed.entries.empty()) << c.name;
    EXPECT_FALSE(parsed.problem.empty()) << c.name;
    EXPECT_NE(parsed.problem.find(c.reasonFragment), std::string::npos)
        << c.name << ": expected \"" << c.reasonFragment << "\" in \"" << parsed.problem << "\"";
  }
}

TEST(PreferencesText, EveryTruncationIsDetected) {
  const std::string text = FormatPreferences(SampleEntries());
  // Stops one short of the full size, since the whole text is valid. The longest cut loses only
  // the final line end and must still be refused.
  for (size_t length = 0; length < text.size(); ++length) {
    EXPECT_FALSE(ParsePreferences(std::string_view(text).substr(0, length)).ok) << "cut at " << length;
  }
}

TEST(PreferencesText, EverySingleByteChangeIsDetected) {
  const std::string text = FormatPreferences(SampleEntries());
  for (size_t i = 0; i < text.size(); ++i) {
    // XOR with a nonzero mask always changes the byte. The masks touch a low, a middle and the top
    // bit: 0x01 turns '8' into '9', a plausible value, while 0x80 takes an ASCII byte out of
    // ASCII.
    for (unsigned char flip : {0x01, 0x10, 0x80}) {
      std::string garbled = text;
      garbled[i] = static_cast<char>(garbled[i] ^ flip);
      EXPECT_FALSE(ParsePreferences(garbled).ok) << "byte " << i << " xor " << int(flip);
    }
  }
}

TEST(PreferencesText, ProblemsShowGarbledBytesPrintably) {
  // Sealed so that parsing reaches the value. The two raw bytes must appear as escapes, and the
  // hundred letters make the value long enough to be shortened with "..." before the closing
  // quote.
  const PreferencesParse parsed = ParsePreferences(Seal("Coin=\x01\xff" + std::string(100, 'z') + "\n"));
  ASSERT_FALSE(parsed.ok);
  EXPECT_NE(parsed.problem.find("\\x01\\xff"), std::string::npos) << parsed.problem;
  EXPECT_NE(parsed.problem.find("...\""), std::string::npos) << parsed.problem;
  // Holds whether char is signed or not: a byte from 0x80 up is either negative and fails the
  // first test, or large and fails the second.
  for (char c : parsed.problem) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << parsed.problem;
}

}  // namespace
}  // namespace eng
