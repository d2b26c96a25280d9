// png_check FILE WIDTH HEIGHT
//
// Exit 0 when FILE is a PNG of exactly WIDTH x HEIGHT whose picture is not
// one flat colour (a black or cleared window is the usual failure of a
// screenshot); otherwise a line saying what is wrong and exit 1. Bad
// arguments exit 2.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Distinct colours and the spread of brightness over a grid of samples:
// enough to tell a rendered scene from an empty frame without reading
// every pixel into a set.
struct Variety {
  size_t colours = 0;
  double brightnessSpread = 0;  // standard deviation, 0..255
};

Variety Measure(const unsigned char* px, int w, int h) {
  std::set<unsigned> colours;
  double sum = 0, sumSq = 0;
  int n = 0;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
      colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
      double b = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      sum += b;
      sumSq += b * b;
      ++n;
    }
  double mean = sum / n;
  return {colours.size(), std::sqrt(std::max(0.0, sumSq / n - mean * mean))};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png_check FILE WIDTH HEIGHT\n");
    return 2;
  }
  const std::string file = argv[1];
  const int wantW = std::atoi(argv[2]), wantH = std::atoi(argv[3]);
  if (wantW <= 0 || wantH <= 0) {
    std::fprintf(stderr, "png_check: WIDTH and HEIGHT must be positive\n");
    return 2;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!px) {
    std::printf("%s: not a readable PNG (%s)\n", file.c_str(), stbi_failure_reason());
    return 1;
  }
  int status = 0;
  if (w != wantW || h != wantH) {
    std::printf("%s: %d x %d, expected %d x %d\n", file.c_str(), w, h, wantW, wantH);
    status = 1;
  } else {
    Variety v = Measure(px, w, h);
    // A scene has hundreds of shades; a flat or nearly flat frame a handful.
    if (v.colours < 64 || v.brightnessSpread < 4) {
      std::printf("%s: looks flat (%zu colours sampled, brightness spread %.1f)\n", file.c_str(), v.colours,
                  v.brightnessSpread);
      status = 1;
    } else {
      std::printf("%s: %d x %d, %zu colours sampled, brightness spread %.1f\n", file.c_str(), w, h, v.colours,
                  v.brightnessSpread);
    }
  }
  stbi_image_free(px);
  return status;
}
