/*
 * Reads the window's geometry from the preference store and writes it back, applying the same
 * limits both ways. Width and height are taken or refused as a pair, and so is the position, so
 * one bad number discards its partner too. It also matches renderer names against a list of
 * software rasterisers.
 */
#include "engine/platform/window_placement.h"

#include <cstring>

namespace eng {

WindowPlacement WindowPlacement::Load(const Preferences& store, const WindowPlacement& defaults) {
  WindowPlacement p = defaults;
  auto sizeOk = [](int32_t v) { return v >= kMinSize && v <= kMaxSize; };
  auto offsetOk = [](int32_t v) { return v >= -kMaxOffset && v <= kMaxOffset; };
  if (store.HasKey(kWidth) && store.HasKey(kHeight)) {
    const int32_t w = store.GetInt(kWidth), h = store.GetInt(kHeight);
    if (sizeOk(w) && sizeOk(h)) {
      p.width = w;
      p.height = h;
    }
  }
  if (store.HasKey(kX) && store.HasKey(kY)) {
    const int32_t x = store.GetInt(kX), y = store.GetInt(kY);
    if (offsetOk(x) && offsetOk(y)) {
      p.x = x;
      p.y = y;
    }
  }
  if (store.HasKey(kFullscreen)) {
    const int32_t f = store.GetInt(kFullscreen);
    // 2 or -1 keeps the default rather than counting as true.
    if (f == 0 || f == 1) p.fullscreen = f == 1;
  }
  return p;
}

WindowPlacement WindowPlacement::Load(const Preferences& store) {
  return Load(store, WindowPlacement{});
}

void WindowPlacement::Store(Preferences& store) const {
  // A size the window could not be opened at again is not kept.
  if (width >= kMinSize && width <= kMaxSize && height >= kMinSize && height <= kMaxSize) {
    store.SetInt(kWidth, width);
    store.SetInt(kHeight, height);
  }
  // Both coordinates must be set before they are read; otherwise the pair already in the store
  // stays as it was.
  if (x && y && *x >= -kMaxOffset && *x <= kMaxOffset && *y >= -kMaxOffset && *y <= kMaxOffset) {
    store.SetInt(kX, *x);
    store.SetInt(kY, *y);
  }
  store.SetInt(kFullscreen, fullscreen ? 1 : 0);
}

bool IsSoftwareRenderer(const char* renderer) {
  if (!renderer) return false;
  // Names only: hardware drivers may mention LLVM too (radeonsi does).
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "GDI Generic"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

}  // namespace eng
