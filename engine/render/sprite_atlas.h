// SpriteAtlas: the game's pictures (skill icons, coin, ticket, heart...),
// which it draws procedurally as RGBA pixels at start-up and registers
// here by name. They are packed into one texture, so every Image in a
// canvas draws from the same atlas in the same batch.
//
// The packed pixels are only a staging copy for the texture: once the
// renderer has uploaded them it releases them (ReleasePixels), and they
// are painted again from each picture's painter or bytes if ever asked
// for, so a window does not hold the atlas twice.
//
//   std::vector<uint8_t> px = DrawCoinIcon(64);
//   eng::SpriteAtlas::Shared().Register("Coin", 64, 64, px);
//   image.sprite = "Coin";
//
// An Image whose sprite is not registered draws as a plain rounded panel
// and the renderer logs the missing name once.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct SpriteRegion {
  Vec2 uvMin{0, 0};  // texture coordinates, v = 0 at the top row of the picture
  Vec2 uvMax{0, 0};
  int width = 0;  // pixels of the registered picture
  int height = 0;
};

class SpriteAtlas {
 public:
  SpriteAtlas() = default;
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // The atlas the renderer draws from (lives for the whole program).
  static SpriteAtlas& Shared();

  // Adds or replaces `name`: width x height pixels, RGBA, 8 bits each, rows
  // from the top. False (and a logged error) for a wrong size.
  bool Register(std::string_view name, int width, int height, std::span<const uint8_t> rgba);
  // The same, painted later: the room and the region are taken now, and
  // `paint` (which must return width x height x 4 bytes) runs the first
  // time the pixels are asked for. A program that never draws (headless)
  // never paints. A later Register of the name replaces it.
  using Painter = std::function<std::vector<uint8_t>()>;
  bool RegisterLazy(std::string_view name, int width, int height, Painter paint);
  bool Contains(std::string_view name) const;
  // Region of `name`, or nullptr.
  const SpriteRegion* Find(std::string_view name) const;
  void Clear();
  int spriteCount() const { return static_cast<int>(sprites_.size()); }

  // The packed texture: atlasWidth() x atlasHeight() RGBA pixels, rows from
  // the top. version() changes whenever the pixels do, for re-uploads.
  int atlasWidth() const { return width_; }
  int atlasHeight() const { return height_; }
  // Paints what is not painted yet first (pictures registered lazily, or
  // all of them after ReleasePixels).
  const std::vector<uint8_t>& pixels() const;
  uint64_t version() const { return version_; }
  // Frees the packed pixels (the version stays: the uploaded texture still
  // holds them). The next pixels() paints every picture again.
  void ReleasePixels();
  bool holdsPixels() const { return !pixels_.empty(); }

  // Logs "Unknown sprite '<name>'" the first time it is asked for a name.
  void ReportMissing(std::string_view name) const;

 private:
  struct Slot {
    int x, y, w, h;
    SpriteRegion region;
  };
  struct Entry {
    std::string name;
    Slot slot;
    // Paints the picture again after ReleasePixels (a copy of the bytes of
    // an eager Register, or the lazy painter).
    Painter paint;
    bool painted = false;
  };
  Entry* FindEntry(std::string_view name);
  // Room for `name` (a new size gets new room); null and a logged error
  // when there is none.
  Entry* Place(std::string_view name, int width, int height);
  void PaintPending() const;
  bool Allocate(int w, int h, int& x, int& y);
  void Grow();
  void RefreshRegions();
  void Blit(const Slot& s, std::span<const uint8_t> rgba);

  std::vector<Entry> sprites_;  // sorted by name
  mutable std::vector<std::string> reported_;
  mutable std::vector<uint8_t> pixels_;
  mutable bool allPainted_ = true;
  int width_ = 0, height_ = 0;
  // Shelf packing: rows of pictures, filled left to right.
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint64_t version_ = 0;
};

}  // namespace eng
