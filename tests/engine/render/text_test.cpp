// Measuring and laying out text with the built-in font, and its atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace eng::test {
namespace {

// Checks measuring, layout, UTF-8 decoding and the distance-field atlas on the one font that
// Font::Get shares between all callers. Measure gives the size and line count of a text, while
// Layout also fills a list with one quad per visible glyph, placed from the top at 0 downwards
// into negative y, with uv pointing into the atlas. Expected values are mostly ranges and ratios,
// so they do not hang on exact glyph widths. The cache tests leave the font alone and work on
// small files that they write themselves.
Font& F() {
  return Font::Get();
}

TEST(FontTest, TheBuiltInFontsAreTrueTypeFiles) {
  for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
    auto data = EmbeddedFontData(face);
    // Must hold before the first four bytes are read.
    ASSERT_GT(data.size(), 100000u);
    // The bytes 00 01 00 00 open a font file with TrueType outlines.
    EXPECT_EQ(data[0], 0x00);
    EXPECT_EQ(data[1], 0x01);
    EXPECT_EQ(data[2], 0x00);
    EXPECT_EQ(data[3], 0x00);
  }
  // Different sizes show that the two faces are not the same data twice.
  EXPECT_NE(EmbeddedFontData(FontFace::Regular).size(), EmbeddedFontData(FontFace::Bold).size());
}

TEST(FontTest, WidthGrowsWithTheTextAndScalesWithTheSize) {
  EXPECT_EQ(F().LineWidth("", 48), 0);
  float one = F().LineWidth("Level", 48);
  // Five letters at size 48 should take between 72 and 168 units.
  EXPECT_GT(one, 48 * 1.5f);
  EXPECT_LT(one, 48 * 3.5f);
  EXPECT_GT(F().LineWidth("Level 10", 48), F().LineWidth("Level 1", 48));
  // Width is linear in size: at 96 the word is twice as wide as at 48, at 12 a quarter.
  for (float size : {12.0f, 24.0f, 96.0f, 150.0f}) EXPECT_NEAR(F().LineWidth("Level", size), one * size / 48, 1e-3f);
  EXPECT_GT(F().LineWidth("Level Up!", 48, FontFace::Bold), F().LineWidth("Level Up!", 48, FontFace::Regular));
  // Narrow and wide letters differ: this is not a fixed-width stand-in.
  EXPECT_LT(F().LineWidth("iiii", 48), F().LineWidth("WWWW", 48) * 0.5f);
}

TEST(FontTest, LinesAreAboutOneAndAQuarterEmsApart) {
  EXPECT_GT(F().LineHeight(100), 100);
  EXPECT_LT(F().LineHeight(100), 130);
  EXPECT_GT(F().Ascent(100), 70);
  // The ascent ends at the baseline, and the rest of the line height is left for letters that
  // reach below it.
  EXPECT_LT(F().Ascent(100), F().LineHeight(100));
}

TEST(FontTest, WrappingBreaksAtSpacesWithinTheWidth) {
  TextLayoutOptions o;
  o.fontSize = 40;
  const char* text = "Bullets orbit the hero and hurt every enemy they touch";
  // The default wrap width means no wrapping, so the whole sentence is one line.
  TextMetrics single = F().Measure(text, o);
  EXPECT_EQ(single.lines, 1);
  o.wrapWidth = 300;
  TextMetrics wrapped = F().Measure(text, o);
  EXPECT_GE(wrapped.lines, 3);
  EXPECT_LE(wrapped.size.x, 300);
  // Each further line adds exactly one line height: four lines are three heights taller than one.
  // Comparing differences leaves out whatever the first line measures.
  EXPECT_NEAR(wrapped.size.y - single.size.y, (wrapped.lines - 1) * F().LineHeight(40), 1e-3f);
  // A word longer than the width overflows rather than being cut.
  o.wrapWidth = 50;
  TextMetrics word = F().Measure("Magnificent", o);
  EXPECT_EQ(word.lines, 1);
  EXPECT_GT(word.size.x, 50);
}

TEST(FontTest, NewlinesStartNewLines) {
  TextLayoutOptions o;
  EXPECT_EQ(F().Measure("a\nb\nc", o).lines, 3);
  EXPECT_EQ(F().Measure("one line", o).lines, 1);
  // An empty text has no lines at all, not one empty line.
  EXPECT_EQ(F().Measure("", o).lines, 0);
}

TEST(FontTest, AlignmentPlacesLinesInTheBox) {
  struct Case {
    float align;
    float expectedLeft;  // where the line starts, as a fraction of the free space
  };
  const float box = 600;
  TextLayoutOptions o;
  o.fontSize = 50;
  float width = F().LineWidth("X3", 50);
  for (Case c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{1, 1}}) {
    o.align = c.align;
    std::vector<GlyphQuad> quads;
    F().Layout("X3", o, box, quads);
    ASSERT_EQ(quads.size(), 2u);
    float left = quads.front().min.x, right = quads.back().max.x;
    // Alignment shares out the space that the text leaves free: at 0.5 half of it lies to the
    // left, at 1 all of it.
    float expectedStart = (box - width) * c.expectedLeft;
    // The quads do not end exactly where the measured width does, as they include the margin of
    // the distance field, so 7.5 units of slack are allowed.
    EXPECT_NEAR(left, expectedStart, 50 * 0.15f) << "align " << c.align;
    EXPECT_NEAR(right, expectedStart + width, 50 * 0.15f) << "align " << c.align;
  }
}

TEST(FontTest, GlyphQuadsSitBelowTheTopAndReadTheAtlas) {
  TextLayoutOptions o;
  o.fontSize = 64;
  std::vector<GlyphQuad> quads;
  TextMetrics m = F().Layout("Hg 12", o, 0, quads);
  ASSERT_EQ(quads.size(), 4u);  // the space has no picture
  for (const GlyphQuad& q : quads) {
    // The margin around a glyph may rise above the top of the text, here by up to 12.8 units.
    EXPECT_LT(q.max.y, 64 * 0.2f);
    EXPECT_GT(q.min.y, -m.size.y - 64 * 0.3f);
    EXPECT_LT(q.min.x, q.max.x);
    EXPECT_LT(q.uvMin.x, q.uvMax.x);
    EXPECT_LT(q.uvMin.y, q.uvMax.y);
    EXPECT_GE(q.uvMin.x, 0);
    EXPECT_LE(q.uvMax.y, 1);
  }
  // 'g' reaches below the baseline, 'H' does not.
  EXPECT_LT(quads[1].min.y, quads[0].min.y);
}

TEST(FontTest, TheAtlasHoldsDistanceFieldsAroundEveryGlyphEdge) {
  const std::vector<uint8_t>& px = F().atlasPixels();
  // One byte per pixel: the atlas stores a distance, not a colour.
  ASSERT_EQ(px.size(), static_cast<size_t>(F().atlasWidth()) * static_cast<size_t>(F().atlasHeight()));
  std::vector<GlyphQuad> quads;
  F().Layout("A", {}, 0, quads);
  ASSERT_EQ(quads.size(), 1u);
  // Inside the glyph's cell there are values on both sides of the edge (128).
  int x0 = static_cast<int>(quads[0].uvMin.x * F().atlasWidth()),
      x1 = static_cast<int>(quads[0].uvMax.x * F().atlasWidth());
  // The fractions are scaled to whole pixels to get the rows and columns of the glyph's cell.
  int y0 = static_cast<int>(quads[0].uvMin.y * F().atlasHeight()),
      y1 = static_cast<int>(quads[0].uvMax.y * F().atlasHeight());
  // Both limits below are 32 away from the edge value, so pixels close to the outline count for
  // neither side.
  int inside = 0, outside = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t v = px[static_cast<size_t>(y) * static_cast<size_t>(F().atlasWidth()) + static_cast<size_t>(x)];
      inside += v > 160;
      outside += v < 96;
    }
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);
}

TEST(FontTest, Utf8DecodesToCodePoints) {
  struct Case {
    const char* text;
    std::vector<uint32_t> codepoints;
  };
  // In the second row C3 A9 gives 3 * 64 + 0x29 = 0xE9. The last two rows are malformed: a lead
  // byte with nothing after it and a stray continuation byte each become U+FFFD, and the 'x' after
  // the latter must survive.
  const Case cases[] = {{"Ab", {'A', 'b'}},
                        {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
                        {"5\xE2\x82\xAC", {'5', 0x20AC}},
                        {"\xF0\x9F\x98\x80", {0x1F600}},
                        {"\xC3", {0xFFFD}},
                        {"\x80x", {0xFFFD, 'x'}}};
  for (const Case& c : cases) {
    std::string_view s(c.text);
    std::vector<uint32_t> got;
    // DecodeUtf8 moves i past the bytes it used, so the loop has no step of its own. It must
    // advance on malformed input too, or this would never end.
    for (size_t i = 0; i < s.size();) got.push_back(DecodeUtf8(s, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

TEST(FontTest, LettersOutsideTheGlyphSetDrawAsAQuestionMark) {
  std::vector<GlyphQuad> unknown, question;
  F().Layout("\xE4\xB8\xAD", {}, 0, unknown);  // a CJK letter
  F().Layout("?", {}, 0, question);
  ASSERT_EQ(unknown.size(), 1u);
  ASSERT_EQ(question.size(), 1u);
  // The same uv corner means that both take their picture from the same cell of the atlas.
  EXPECT_EQ(unknown[0].uvMin, question[0].uvMin);
}

// The glyph atlas kept between runs: an intact file of the same key comes
// back; any damage, another key or another format is never used.
struct CacheDamage {
  // Used in the file name as well as the test name, so it must be unique and made of letters and
  // digits.
  const char* name;
  long offset;     // byte changed (-1: none); the header is 40 bytes
  int sizeChange;  // bytes cut (negative) or added at the end
  // Files are always written with key 42; any other value asks for a file that does not match.
  uint64_t keyAsked;
  bool usable;
};
void PrintTo(const CacheDamage& c, std::ostream* os) {
  *os << c.name;
}

class AtlasCache : public ::testing::TestWithParam<CacheDamage> {};

// Writes a good file, damages it on disk as the case says, and then reads it through the same
// function the intact case uses.
TEST_P(AtlasCache, OnlyAnIntactFileOfTheSameKeyIsRead) {
  const CacheDamage& c = GetParam();
  const std::string path = ::testing::TempDir() + "/atlas_cache_" + c.name;
  std::vector<uint8_t> pixels(4096);
  // Neighbouring bytes differ, so pixels read from a shifted position would not pass as equal.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
  ASSERT_TRUE(WriteAtlasCache(path, 42, pixels));
  if (c.offset >= 0 || c.sizeChange != 0) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Header and pixels make 40 + 4096 = 4136 bytes, and the read below fails if the file is
    // shorter.
    std::vector<uint8_t> bytes(40 + pixels.size());
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    // Flipping one bit changes the byte whatever its value was.
    if (c.offset >= 0) bytes[static_cast<size_t>(c.offset)] ^= 0x10;
    // The sum is done in signed numbers so that -1 shortens the file to 4135 bytes; an added byte
    // is zero and makes 4137.
    bytes.resize(static_cast<size_t>(static_cast<long>(bytes.size()) + c.sizeChange), 0);
    f = std::fopen(path.c_str(), "wb");
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  std::vector<uint8_t> read(pixels.size(), 0);
  EXPECT_EQ(ReadAtlasCache(path, c.keyAsked, read), c.usable);
  // The pixels are compared only after a successful read; nothing is expected of the buffer
  // otherwise.
  if (c.usable) {
    EXPECT_EQ(read, pixels);
  }
  std::remove(path.c_str());
}

// Offset 8 lies inside the header, while 40 + 1000 is the pixel at index 1000. One changed bit
// there must be enough to reject the file, although its length and key still match.
INSTANTIATE_TEST_SUITE_P(Files, AtlasCache,
                         ::testing::Values(CacheDamage{"Intact", -1, 0, 42, true},
                                           CacheDamage{"AnotherKey", -1, 0, 43, false},
                                           CacheDamage{"AnotherVersion", 8, 0, 42, false},
                                           CacheDamage{"APixelChanged", 40 + 1000, 0, 42, false},
                                           CacheDamage{"CutShort", -1, -1, 42, false},
                                           CacheDamage{"AByteMore", -1, 1, 42, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtlasCacheFile, AMissingFileIsNotRead) {
  std::vector<uint8_t> read(16);
  // A file that cannot be opened is an ordinary false, the same answer as for a damaged one.
  EXPECT_FALSE(ReadAtlasCache(::testing::TempDir() + "/no_such_atlas_cache", 42, read));
}

}  // namespace
}  // namespace eng::test
