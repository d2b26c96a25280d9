#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int kWidth = 1024;
// The atlas grows a band of rows at a time rather than doubling: the
// texture, its mipmaps and this copy of it are sized to what the pictures
// take (about 1,300 rows for the game's), not to the next power of two.
constexpr int kGrowRows = 256;
constexpr int kMaxHeight = 4096;
// Each picture is surrounded by a copy of its own edge pixels so that
// filtering at its border never reads a neighbour.
constexpr int kPad = 2;
}  // namespace

SpriteAtlas& SpriteAtlas::Shared() {
  static SpriteAtlas atlas;
  return atlas;
}

bool SpriteAtlas::Register(std::string_view name, int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("SpriteAtlas::Register: sprite '", name, "' has ", rgba.size(), " bytes, expected ", width, " x ",
               height, " x 4");
    return false;
  }
  Entry* entry = Place(name, width, height);
  if (!entry) return false;
  entry->paint = [bytes = std::vector<uint8_t>(rgba.begin(), rgba.end())] { return bytes; };
  return true;
}

bool SpriteAtlas::RegisterLazy(std::string_view name, int width, int height, Painter paint) {
  if (width <= 0 || height <= 0 || !paint) {
    Log::Error("SpriteAtlas::RegisterLazy: sprite '", name, "' has no size (", width, " x ", height, ") or no painter");
    return false;
  }
  Entry* entry = Place(name, width, height);
  if (!entry) return false;
  entry->paint = std::move(paint);
  return true;
}

SpriteAtlas::Entry* SpriteAtlas::Place(std::string_view name, int width, int height) {
  if (width_ == 0) {
    width_ = kWidth;
    height_ = kGrowRows;
  }
  if (width + 2 * kPad > width_) {
    Log::Error("SpriteAtlas::Register: sprite '", name, "' is ", width, " pixels wide, more than the atlas holds (",
               width_ - 2 * kPad, ")");
    return nullptr;
  }
  ++version_;
  allPainted_ = false;
  Entry* existing = FindEntry(name);
  if (existing && existing->slot.w == width && existing->slot.h == height) {  // repainted in place
    existing->painted = false;
    return existing;
  }
  int x = 0, y = 0;
  while (!Allocate(width + 2 * kPad, height + 2 * kPad, x, y)) {
    if (height_ >= kMaxHeight) {
      Log::Error("SpriteAtlas::Register: no room left for sprite '", name, "'");
      return nullptr;
    }
    Grow();
  }
  const Slot slot{x + kPad, y + kPad, width, height, {}};
  if (existing) {
    existing->slot = slot;  // a new size gets new room; the old one stays unused
    existing->painted = false;
  } else {
    auto at = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                               [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
    sprites_.insert(at, Entry{std::string(name), slot, {}, false});
  }
  RefreshRegions();
  return FindEntry(name);
}

const std::vector<uint8_t>& SpriteAtlas::pixels() const {
  if (!allPainted_) PaintPending();
  return pixels_;
}

void SpriteAtlas::PaintPending() const {
  // The regions were handed out at registration and the version moved
  // then: painting only fills in what they already promised.
  auto& self = const_cast<SpriteAtlas&>(*this);
  allPainted_ = true;
  if (pixels_.empty()) pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  for (Entry& e : self.sprites_) {
    if (e.painted) continue;
    e.painted = true;
    const std::vector<uint8_t> rgba = e.paint();
    if (rgba.size() != static_cast<size_t>(e.slot.w) * static_cast<size_t>(e.slot.h) * 4) {
      Log::Error("SpriteAtlas: the painter of sprite '", e.name, "' made ", rgba.size(), " bytes, expected ", e.slot.w,
                 " x ", e.slot.h, " x 4; left blank");
      continue;
    }
    self.Blit(e.slot, rgba);
  }
}

void SpriteAtlas::ReleasePixels() {
  std::vector<uint8_t>().swap(pixels_);
  for (Entry& e : sprites_) e.painted = false;
  allPainted_ = sprites_.empty();
}

bool SpriteAtlas::Allocate(int w, int h, int& x, int& y) {
  if (shelfX_ + w > width_) {  // next shelf
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > height_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void SpriteAtlas::Grow() {
  // Rows are stored from the top, so adding rows keeps every picture where
  // it is; only the texture coordinates change.
  height_ += kGrowRows;
  if (!pixels_.empty()) {
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    pixels_.reserve(bytes);  // exactly: resize alone would double the capacity
    pixels_.resize(bytes, 0);
  }
  RefreshRegions();
}

void SpriteAtlas::RefreshRegions() {
  for (Entry& e : sprites_) {
    Slot& s = e.slot;
    s.region.uvMin = {static_cast<float>(s.x) / width_, static_cast<float>(s.y) / height_};
    s.region.uvMax = {static_cast<float>(s.x + s.w) / width_, static_cast<float>(s.y + s.h) / height_};
    s.region.width = s.w;
    s.region.height = s.h;
  }
}

void SpriteAtlas::Blit(const Slot& s, std::span<const uint8_t> rgba) {
  auto dst = [&](int x, int y) { return &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4]; };
  for (int y = -kPad; y < s.h + kPad; ++y) {
    int sy = std::clamp(y, 0, s.h - 1);
    for (int x = -kPad; x < s.w + kPad; ++x) {
      int sx = std::clamp(x, 0, s.w - 1);
      std::memcpy(dst(s.x + x, s.y + y), &rgba[(static_cast<size_t>(sy) * static_cast<size_t>(s.w) + static_cast<size_t>(sx)) * 4], 4);
    }
  }
}

bool SpriteAtlas::Contains(std::string_view name) const { return Find(name) != nullptr; }

SpriteAtlas::Entry* SpriteAtlas::FindEntry(std::string_view name) {
  // Sorted by name: a lookup by string_view never copies the name.
  auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                             [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
  return it != sprites_.end() && it->name == name ? &*it : nullptr;
}

const SpriteRegion* SpriteAtlas::Find(std::string_view name) const {
  const Entry* entry = const_cast<SpriteAtlas*>(this)->FindEntry(name);
  return entry ? &entry->slot.region : nullptr;
}

void SpriteAtlas::Clear() {
  sprites_.clear();
  reported_.clear();
  std::vector<uint8_t>().swap(pixels_);
  allPainted_ = true;
  width_ = height_ = 0;
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++version_;
}

void SpriteAtlas::ReportMissing(std::string_view name) const {
  if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
  reported_.emplace_back(name);
  Log::Warning("Unknown sprite '", name, "': drawn as a plain panel");
}

}  // namespace eng
