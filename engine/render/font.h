// Text: DejaVu Sans (regular and bold), built into the program, measured
// with stb_truetype and drawn from a signed-distance glyph atlas, so one
// small atlas stays sharp at every size and can draw outlines.
//
// Sizes are in the caller's units (canvas units for widgets, world units
// for WorldText): fontSize is the em size, as in the widget's fontSize.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class FontFace : uint8_t { Regular, Bold };

struct GlyphQuad {
  Vec2 min, max;      // layout units, y up, relative to the layout origin
  Vec2 uvMin, uvMax;  // atlas coordinates, v = 0 at the top row
};

struct TextLayoutOptions {
  float fontSize = 48;
  FontFace face = FontFace::Regular;
  // 0 = left, 0.5 = centre, 1 = right: where each line sits in the box.
  float align = 0.5f;
  // Wrap at spaces when a line would get wider than this; 0 never wraps.
  float wrapWidth = 0;
};

struct TextMetrics {
  Vec2 size{0, 0};  // width of the widest line, height of all lines
  int lines = 0;
};

class Font {
 public:
  // The program's fonts; built on first use.
  static Font& Get();

  // Width of one line (no wrapping, newlines ignored).
  float LineWidth(std::string_view utf8, float fontSize, FontFace face = FontFace::Regular) const;
  float LineHeight(float fontSize) const;
  float Ascent(float fontSize) const;
  TextMetrics Measure(std::string_view utf8, const TextLayoutOptions& options) const;
  // Appends one quad per visible glyph to `out`. The block is laid out in a
  // box `boxWidth` wide whose top-left corner is the origin (lines go down,
  // toward negative y); returns the metrics.
  TextMetrics Layout(std::string_view utf8, const TextLayoutOptions& options, float boxWidth,
                     std::vector<GlyphQuad>& out) const;

  // The glyph atlas: one byte per pixel (signed distance, 128 on the edge),
  // rows from the top. Baked on first call, or read from the cache file.
  int atlasWidth() const { return kAtlasWidth; }
  int atlasHeight() const { return kAtlasHeight; }
  const std::vector<uint8_t>& atlasPixels();
  // Frees the pixels once a texture holds them; the next atlasPixels()
  // reads them from the cache file again (or bakes them).
  void ReleaseAtlasPixels();
  // Distance, in atlas pixels, that the 0..255 range spans (for the shader).
  static constexpr float kSdfSpread = 5;
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kAtlasHeight = 1024;  // the game's glyphs take about 710 rows
  // Em size (pixels) the glyphs are baked at.
  static constexpr float kBakeSize = 40;

  // Keeps the baked atlas in `path` between runs (empty: nowhere, the
  // default). The file holds a key of everything the pixels are made from
  // (the font files, the sizes, every glyph's box, the format's version)
  // and a checksum of the pixels; a file that is missing, damaged or made
  // for another key is never used: the atlas is baked and the file written
  // again. Takes effect at the first bake.
  void SetAtlasCacheFile(std::string path);
  // Whether the atlas came from the cache file (false before it is made).
  bool atlasFromCache() const;

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

 private:
  Font();
  struct Impl;
  Impl* impl_;
};

// The atlas cache file (see Font::SetAtlasCacheFile). Read fills `atlas`,
// already sized, and is true only for an intact file of `key` and that
// size; Write replaces the file whole or not at all.
bool ReadAtlasCache(const std::string& path, uint64_t key, std::vector<uint8_t>& atlas);
bool WriteAtlasCache(const std::string& path, uint64_t key, const std::vector<uint8_t>& atlas);

// The embedded font files (generated into the build at configure time).
std::span<const uint8_t> EmbeddedFontData(FontFace face);

// Next code point of UTF-8 text at `i` (advances it); malformed bytes read as U+FFFD.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

}  // namespace eng
