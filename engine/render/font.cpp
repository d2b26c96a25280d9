// Text measuring and the glyph atlas.
//
//   1. the embedded font files and stb_truetype
//   2. the glyph set and its distance-field atlas (baked on first use)
//   3. measuring and laying out lines
#include "engine/render/font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

// --- 1. embedded files ---------------------------------------------------------------

namespace embedded {
extern const unsigned char kFontRegular[];
extern const size_t kFontRegularSize;
extern const unsigned char kFontBold[];
extern const size_t kFontBoldSize;
}  // namespace embedded

std::span<const uint8_t> EmbeddedFontData(FontFace face) {
  return face == FontFace::Bold ? std::span<const uint8_t>(embedded::kFontBold, embedded::kFontBoldSize)
                                : std::span<const uint8_t>(embedded::kFontRegular, embedded::kFontRegularSize);
}

uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    uint8_t b = byte(i);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// --- 2. glyphs ----------------------------------------------------------------------------

namespace {

// Every code point the game's texts use: ASCII, Latin-1 and a few symbols.
constexpr uint32_t kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                                         0x2190, 0x2191, 0x2192, 0x2193, 0x221E, 0x2605, 0x2665, 0x2713, 0xFFFD};

struct Glyph {
  uint32_t codepoint = 0;
  int index = 0;        // glyph index in the font
  float advance = 0;    // font units
  float leftBearing = 0;
  // Distance-field bitmap in the atlas (pixels) and its placement at the
  // bake size, relative to the pen on the baseline, y down.
  int x = 0, y = 0, w = 0, h = 0;
  float xoff = 0, yoff = 0;
};

struct Face {
  stbtt_fontinfo info{};
  bool ok = false;
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  float unitsPerEm = 2048;
  std::array<int16_t, 256> latin{};  // code point -> slot in glyphs, -1 none
  std::vector<Glyph> glyphs;
  std::vector<std::pair<uint32_t, int>> extra;  // code points past 255 -> slot
  int fallback = -1;  // slot of '?'

  const Glyph* Find(uint32_t cp) const {
    int slot = -1;
    if (cp < 256) {
      slot = latin[cp];
    } else {
      for (const auto& [code, k] : extra)
        if (code == cp) slot = k;
    }
    if (slot < 0) slot = fallback;
    return slot < 0 ? nullptr : &glyphs[static_cast<size_t>(slot)];
  }
  float Scale(float fontSize) const { return fontSize / unitsPerEm; }
};

}  // namespace

struct Font::Impl {
  std::array<Face, 2> faces;
  std::vector<uint8_t> atlas;
  bool packed = false;  // glyph boxes placed
  bool baked = false;   // and drawn
  bool fromCache = false;
  std::string cacheFile;
  void Pack();
  void Bake();
  uint64_t CacheKey() const;

  Face& face(FontFace f) { return faces[f == FontFace::Bold ? 1 : 0]; }
  const Face& face(FontFace f) const { return faces[f == FontFace::Bold ? 1 : 0]; }
};

Font& Font::Get() {
  static Font font;
  return font;
}

Font::Font() : impl_(new Impl) {
  for (FontFace f : {FontFace::Regular, FontFace::Bold}) {
    Face& face = impl_->face(f);
    std::span<const uint8_t> data = EmbeddedFontData(f);
    if (data.empty() || !stbtt_InitFont(&face.info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
      Log::Error("Font: the built-in font (", f == FontFace::Bold ? "bold" : "regular", ") cannot be read");
      continue;
    }
    face.ok = true;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    face.ascent = static_cast<float>(ascent);
    face.descent = static_cast<float>(descent);
    face.lineGap = static_cast<float>(gap);
    face.unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&face.info, 1.0f);
    face.latin.fill(-1);
    auto add = [&](uint32_t cp) {
      int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
      if (index == 0 && cp != ' ') return;
      Glyph g;
      g.codepoint = cp;
      g.index = index;
      int adv, lsb;
      stbtt_GetGlyphHMetrics(&face.info, index, &adv, &lsb);
      g.advance = static_cast<float>(adv);
      g.leftBearing = static_cast<float>(lsb);
      if (cp < 256)
        face.latin[cp] = static_cast<int16_t>(face.glyphs.size());
      else
        face.extra.emplace_back(cp, static_cast<int>(face.glyphs.size()));
      face.glyphs.push_back(g);
    };
    for (uint32_t cp = 32; cp < 127; ++cp) add(cp);
    for (uint32_t cp = 160; cp < 256; ++cp) add(cp);
    for (uint32_t cp : kExtraCodepoints) add(cp);
    face.fallback = face.latin['?'];
  }
}

Font::~Font() { delete impl_; }

// Where every glyph sits in the atlas, without drawing it: layout needs only
// the boxes, and a program that never shows text (headless) never pays for
// the distance fields.
void Font::Impl::Pack() {
  if (packed) return;
  packed = true;
  // Shelf packing, one pixel apart; the distance field's own padding keeps
  // neighbours from bleeding into each other. The boxes are the ones
  // stbtt_GetGlyphSDF makes: the glyph's pixel box grown by the spread.
  const int pad = static_cast<int>(kSdfSpread);
  int penX = 1, penY = 1, shelf = 0;
  for (Face& face : faces) {
    if (!face.ok) continue;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, kBakeSize);
    for (Glyph& g : face.glyphs) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBoxSubpixel(&face.info, g.index, scale, scale, 0, 0, &x0, &y0, &x1, &y1);
      if (x0 == x1 || y0 == y1) continue;  // blank glyphs (space) have no bitmap
      const int w = x1 - x0 + 2 * pad, h = y1 - y0 + 2 * pad;
      if (penX + w + 1 > kAtlasWidth) {
        penX = 1;
        penY += shelf + 1;
        shelf = 0;
      }
      if (penY + h + 1 > kAtlasHeight) {
        Log::Error("Font: glyph atlas full at code point ", g.codepoint);
        continue;
      }
      g.x = penX;
      g.y = penY;
      g.w = w;
      g.h = h;
      g.xoff = static_cast<float>(x0 - pad);
      g.yoff = static_cast<float>(y0 - pad);
      penX += w + 1;
      shelf = std::max(shelf, h);
    }
  }
}

namespace {

// Raise when the distance fields are drawn differently for the same boxes
// (another stb_truetype, another spread rule): old files then miss.
constexpr uint32_t kAtlasCacheVersion = 1;
constexpr char kAtlasCacheMagic[8] = {'H', 'F', 'G', 'L', 'Y', 'P', 'H', 'S'};

uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
template <class T>
uint64_t Fnv1a(uint64_t h, const T& value) {
  return Fnv1a(h, &value, sizeof value);
}

// The file: magic, version, key, pixel count, checksum of the pixels (all
// little-endian as the machine writes them; another machine's file simply
// misses), then the pixels.
struct CacheHeader {
  char magic[8];
  uint32_t version;
  uint32_t reserved;
  uint64_t key;
  uint64_t pixels;
  uint64_t checksum;
};

}  // namespace

bool ReadAtlasCache(const std::string& path, uint64_t key, std::vector<uint8_t>& atlas) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  CacheHeader h{};
  bool ok = std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kAtlasCacheMagic, sizeof h.magic) == 0 &&
            h.version == kAtlasCacheVersion && h.key == key && h.pixels == atlas.size() &&
            std::fread(atlas.data(), 1, atlas.size(), f) == atlas.size() && std::fgetc(f) == EOF &&
            Fnv1a(14695981039346656037ull, atlas.data(), atlas.size()) == h.checksum;
  std::fclose(f);
  return ok;
}

bool WriteAtlasCache(const std::string& path, uint64_t key, const std::vector<uint8_t>& atlas) {
  CacheHeader h{};
  std::memcpy(h.magic, kAtlasCacheMagic, sizeof h.magic);
  h.version = kAtlasCacheVersion;
  h.key = key;
  h.pixels = atlas.size();
  h.checksum = Fnv1a(14695981039346656037ull, atlas.data(), atlas.size());
  // Written aside and renamed over, so a reader never sees half a file.
  const std::string part = path + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  bool ok = f && std::fwrite(&h, sizeof h, 1, f) == 1 && std::fwrite(atlas.data(), 1, atlas.size(), f) == atlas.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(part.c_str());
    Log::Warning("Font: the glyph atlas cannot be kept in ", path, "; it is baked again at the next start");
  }
  return ok;
}

void Font::SetAtlasCacheFile(std::string path) {
  impl_->cacheFile = std::move(path);
}
bool Font::atlasFromCache() const {
  return impl_->fromCache;
}

uint64_t Font::Impl::CacheKey() const {
  uint64_t h = Fnv1a(14695981039346656037ull, kAtlasCacheVersion);
  h = Fnv1a(h, kAtlasWidth);
  h = Fnv1a(h, kAtlasHeight);
  h = Fnv1a(h, kBakeSize);
  h = Fnv1a(h, kSdfSpread);
  for (FontFace f : {FontFace::Regular, FontFace::Bold}) {
    std::span<const uint8_t> data = EmbeddedFontData(f);
    h = Fnv1a(h, data.size());
    h = Fnv1a(h, data.data(), data.size());
    for (const Glyph& g : face(f).glyphs) {
      const int32_t box[5] = {g.index, g.x, g.y, g.w, g.h};
      h = Fnv1a(h, box);
    }
  }
  return h;
}

void Font::Impl::Bake() {
  for (Face& face : faces) {
    if (!face.ok) continue;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, kBakeSize);
    for (const Glyph& g : face.glyphs) {
      if (g.w <= 0) continue;
      int w = 0, h = 0, xoff = 0, yoff = 0;
      unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, scale, g.index, static_cast<int>(kSdfSpread), 128,
                                             128.0f / kSdfSpread, &w, &h, &xoff, &yoff);
      if (!sdf) continue;
      // The packed box is the one the field was made for; copy within both.
      const int cw = std::min(w, g.w), ch = std::min(h, g.h);
      for (int row = 0; row < ch; ++row)
        std::memcpy(&atlas[static_cast<size_t>(g.y + row) * kAtlasWidth + static_cast<size_t>(g.x)],
                    sdf + static_cast<ptrdiff_t>(row) * w, static_cast<size_t>(cw));
      stbtt_FreeSDF(sdf, nullptr);
    }
  }
}

void Font::ReleaseAtlasPixels() {
  Impl& m = *impl_;
  std::vector<uint8_t>().swap(m.atlas);
  m.baked = false;
}

const std::vector<uint8_t>& Font::atlasPixels() {
  Impl& m = *impl_;
  if (m.baked) return m.atlas;
  m.baked = true;
  m.Pack();
  m.atlas.assign(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
  // Drawing the distance fields is most of a window's first frame; the
  // same pixels come back from the cache file in a few milliseconds.
  const uint64_t key = m.cacheFile.empty() ? 0 : m.CacheKey();
  if (!m.cacheFile.empty() && ReadAtlasCache(m.cacheFile, key, m.atlas)) {
    m.fromCache = true;
    return m.atlas;
  }
  std::fill(m.atlas.begin(), m.atlas.end(), uint8_t{0});  // a damaged file may have left pixels
  m.fromCache = false;
  m.Bake();
  if (!m.cacheFile.empty()) WriteAtlasCache(m.cacheFile, key, m.atlas);
  return m.atlas;
}

// --- 3. measuring and layout -----------------------------------------------------------------

float Font::LineHeight(float fontSize) const {
  const Face& f = impl_->face(FontFace::Regular);
  return (f.ascent - f.descent + f.lineGap) * f.Scale(fontSize);
}

float Font::Ascent(float fontSize) const {
  const Face& f = impl_->face(FontFace::Regular);
  return f.ascent * f.Scale(fontSize);
}

namespace {

float Advance(const Face& face, const Glyph* g, const Glyph* previous) {
  if (!g) return 0;
  float a = g->advance;
  if (previous) a += static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, previous->index, g->index));
  return a;
}

// Width (font units) of s[begin, end) as one line.
float RunWidth(const Face& face, std::string_view s, size_t begin, size_t end) {
  float w = 0;
  const Glyph* prev = nullptr;
  for (size_t i = begin; i < end;) {
    const Glyph* g = face.Find(DecodeUtf8(s, i));
    w += Advance(face, g, prev);
    prev = g;
  }
  return w;
}

// End of the line that starts at `begin` (exclusive) and where the next
// one starts: breaks at '\n', and at the last space that keeps the line
// within `wrap` font units (a single long word overflows rather than
// being cut).
void NextLine(const Face& face, std::string_view s, size_t begin, float wrap, size_t& end, size_t& next) {
  size_t newline = s.find('\n', begin);
  size_t paragraphEnd = newline == std::string_view::npos ? s.size() : newline;
  end = paragraphEnd;
  next = newline == std::string_view::npos ? s.size() : newline + 1;
  if (wrap <= 0) return;
  float w = 0;
  const Glyph* prev = nullptr;
  size_t lastSpace = std::string_view::npos;
  for (size_t i = begin; i < paragraphEnd;) {
    size_t at = i;
    uint32_t cp = DecodeUtf8(s, i);
    const Glyph* g = face.Find(cp);
    w += Advance(face, g, prev);
    prev = g;
    if (cp == ' ') {
      lastSpace = at;
    } else if (w > wrap && lastSpace != std::string_view::npos) {
      end = lastSpace;
      next = lastSpace + 1;
      return;
    }
  }
}

}  // namespace

float Font::LineWidth(std::string_view s, float fontSize, FontFace faceId) const {
  const Face& face = impl_->face(faceId);
  if (!face.ok) return 0;
  return RunWidth(face, s, 0, s.size()) * face.Scale(fontSize);
}

TextMetrics Font::Measure(std::string_view s, const TextLayoutOptions& o) const {
  const Face& face = impl_->face(o.face);
  TextMetrics m;
  if (!face.ok || s.empty()) return m;
  float scale = face.Scale(o.fontSize);
  float wrap = o.wrapWidth > 0 ? o.wrapWidth / scale : 0;
  for (size_t begin = 0; begin <= s.size();) {
    size_t end, next;
    NextLine(face, s, begin, wrap, end, next);
    m.size.x = std::max(m.size.x, RunWidth(face, s, begin, end) * scale);
    ++m.lines;
    if (next >= s.size()) break;
    begin = next;
  }
  m.size.y = (face.ascent - face.descent) * scale + static_cast<float>(m.lines - 1) * LineHeight(o.fontSize);
  return m;
}

TextMetrics Font::Layout(std::string_view s, const TextLayoutOptions& o, float boxWidth,
                         std::vector<GlyphQuad>& out) const {
  Impl& m = *impl_;
  const Face& face = m.face(o.face);
  TextMetrics metrics;
  if (!face.ok || s.empty()) return metrics;
  m.Pack();
  float scale = face.Scale(o.fontSize);
  float wrap = o.wrapWidth > 0 ? o.wrapWidth / scale : 0;
  float lineHeight = LineHeight(o.fontSize);
  float bake = o.fontSize / kBakeSize;  // layout units per atlas pixel
  float baseline = -face.ascent * scale;
  for (size_t begin = 0; begin <= s.size();) {
    size_t end, next;
    NextLine(face, s, begin, wrap, end, next);
    float width = RunWidth(face, s, begin, end) * scale;
    metrics.size.x = std::max(metrics.size.x, width);
    float pen = (boxWidth - width) * o.align;
    const Glyph* prev = nullptr;
    for (size_t i = begin; i < end;) {
      const Glyph* g = face.Find(DecodeUtf8(s, i));
      if (!g) continue;
      if (prev) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, prev->index, g->index)) * scale;
      if (g->w > 0) {
        GlyphQuad q;
        q.min = {pen + g->xoff * bake, baseline - (g->yoff + static_cast<float>(g->h)) * bake};
        q.max = {q.min.x + static_cast<float>(g->w) * bake, baseline - g->yoff * bake};
        q.uvMin = {static_cast<float>(g->x) / kAtlasWidth, static_cast<float>(g->y) / kAtlasHeight};
        q.uvMax = {static_cast<float>(g->x + g->w) / kAtlasWidth, static_cast<float>(g->y + g->h) / kAtlasHeight};
        out.push_back(q);
      }
      pen += g->advance * scale;
      prev = g;
    }
    ++metrics.lines;
    baseline -= lineHeight;
    if (next >= s.size()) break;
    begin = next;
  }
  metrics.size.y = (face.ascent - face.descent) * scale + static_cast<float>(metrics.lines - 1) * lineHeight;
  return metrics;
}

}  // namespace eng
