// Packing the game's pictures into one atlas.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/sprite_atlas.h"

namespace eng::test {
namespace {

// Registers solid-coloured opaque pictures and reads the atlas back at the centre of each region,
// so a picture that was lost, misplaced or painted over shows up as a wrong colour. Find gives a
// region in fractions of the atlas, which CenterOf scales by the current size; after the atlas
// changes, regions have to be looked up again. The version number tells when the texture needs new
// pixels, and the repaint and release tests follow it.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return px;
}

// The atlas pixel at the centre of a region.
const uint8_t* CenterOf(const SpriteAtlas& atlas, const SpriteRegion& r) {
  // The mean of the two edges is the middle of the region as a fraction, and the atlas width turns
  // it into a pixel column.
  int x = static_cast<int>((r.uvMin.x + r.uvMax.x) * 0.5f * atlas.atlasWidth());
  int y = static_cast<int>((r.uvMin.y + r.uvMax.y) * 0.5f * atlas.atlasHeight());
  // Rows follow one another with four bytes per pixel. The pointer leads into the atlas's own
  // pixels, so read it before the atlas changes again.
  return &atlas.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(atlas.atlasWidth()) + static_cast<size_t>(x)) * 4];
}

// Regions overlap only if they do so on both axes. The strict comparisons let two regions share an
// edge.
bool Overlap(const SpriteRegion& a, const SpriteRegion& b) {
  return a.uvMin.x < b.uvMax.x && b.uvMin.x < a.uvMax.x && a.uvMin.y < b.uvMax.y && b.uvMin.y < a.uvMax.y;
}

TEST(SpriteAtlasTest, PicturesArePackedApartWithTheirOwnPixels) {
  SpriteAtlas atlas;
  struct Picture {
    const char* name;
    int w, h;
    uint8_t r, g, b;
  };
  const Picture pictures[] = {{"Coin", 64, 64, 250, 200, 40}, {"Ticket", 96, 48, 200, 60, 200},
                              {"Heart", 40, 36, 230, 30, 60}, {"Skill0", 128, 128, 30, 140, 230}};
  for (const Picture& p : pictures) ASSERT_TRUE(atlas.Register(p.name, p.w, p.h, Solid(p.w, p.h, p.r, p.g, p.b)));
  EXPECT_EQ(atlas.spriteCount(), 4);
  for (const Picture& p : pictures) {
    const SpriteRegion* r = atlas.Find(p.name);
    ASSERT_NE(r, nullptr) << p.name;
    EXPECT_EQ(r->width, p.w);
    EXPECT_EQ(r->height, p.h);
    // The region spans exactly the picture's width, without any spacing around it.
    EXPECT_NEAR((r->uvMax.x - r->uvMin.x) * atlas.atlasWidth(), p.w, 1e-3f);
    const uint8_t* px = CenterOf(atlas, *r);
    EXPECT_EQ(px[0], p.r) << p.name;
    EXPECT_EQ(px[2], p.b) << p.name;
    for (const Picture& q : pictures) {
      // Compared by address, since a picture would always overlap itself.
      if (&q != &p) {
        EXPECT_FALSE(Overlap(*r, *atlas.Find(q.name))) << p.name << " / " << q.name;
      }
    }
  }
  EXPECT_EQ(atlas.Find("Missing"), nullptr);
}

TEST(SpriteAtlasTest, AWrongSizedBufferIsRefusedWithItsName) {
  SpriteAtlas atlas;
  LogCapture log;
  std::vector<uint8_t> px(10);
  EXPECT_FALSE(atlas.Register("Coin", 4, 4, px));
  // 4 x 4 pixels of 4 bytes need 64 bytes, not 10.
  EXPECT_TRUE(log.Contains("'Coin' has 10 bytes, expected 4 x 4 x 4"));
  EXPECT_FALSE(atlas.Contains("Coin"));
  // This buffer has the right size, 20000 bytes, so the refusal is due to the width.
  EXPECT_FALSE(atlas.Register("Wide", 5000, 1, std::vector<uint8_t>(5000 * 4)));
}

TEST(SpriteAtlasTest, RegisteringANameAgainRepaintsIt) {
  SpriteAtlas atlas;
  atlas.Register("Icon", 16, 16, Solid(16, 16, 255, 0, 0));
  uint64_t version = atlas.version();
  // A copy rather than a pointer, because the next Register may change the entry itself.
  SpriteRegion before = *atlas.Find("Icon");
  atlas.Register("Icon", 16, 16, Solid(16, 16, 0, 255, 0));
  EXPECT_NE(atlas.version(), version);
  // A repaint of the same size stays in place, so regions already handed out remain right.
  EXPECT_EQ(atlas.Find("Icon")->uvMin, before.uvMin);
  EXPECT_EQ(CenterOf(atlas, *atlas.Find("Icon"))[1], 255);
  // With a new shape the place may change, so only size and colour are checked; the name must
  // still count as one sprite.
  atlas.Register("Icon", 32, 8, Solid(32, 8, 0, 0, 255));
  EXPECT_EQ(atlas.Find("Icon")->width, 32);
  EXPECT_EQ(CenterOf(atlas, *atlas.Find("Icon"))[2], 255);
  EXPECT_EQ(atlas.spriteCount(), 1);
}

TEST(SpriteAtlasTest, AFullAtlasGrowsAndKeepsEveryPicture) {
  SpriteAtlas atlas;
  int n = 0;
  // Goes on until the atlas has grown past 1024 and at least five pictures are in.
  for (; atlas.atlasHeight() <= 1024 || n < 5; ++n) {
    std::string name = "Big" + std::to_string(n);
    ASSERT_TRUE(atlas.Register(name, 500, 300, Solid(500, 300, static_cast<uint8_t>(n * 20), 1, 2)));
  }
  EXPECT_GT(atlas.atlasHeight(), 1024);
  for (int i = 0; i < n; ++i) {
    const SpriteRegion* r = atlas.Find("Big" + std::to_string(i));
    ASSERT_NE(r, nullptr);
    // The cast wraps above 255, so picture 13 has 260 - 256 = 4; the check uses the same cast as
    // the loop that painted them.
    EXPECT_EQ(CenterOf(atlas, *r)[0], static_cast<uint8_t>(i * 20)) << i;
  }
}

// Once the texture holds the pixels the atlas lets them go; a picture
// added later (which may grow the atlas) must find every earlier one
// painted again, eager and lazy alike.
TEST(SpriteAtlasTest, ReleasedPixelsArePaintedAgainWhenAskedFor) {
  SpriteAtlas atlas;
  int lazyPaints = 0;
  atlas.Register("Eager", 500, 300, Solid(500, 300, 10, 20, 30));
  atlas.RegisterLazy("Lazy", 500, 300, [&] {
    ++lazyPaints;
    return Solid(500, 300, 40, 50, 60);
  });
  // Reading the pixels is what runs the lazy painter for the first time.
  EXPECT_EQ(CenterOf(atlas, *atlas.Find("Lazy"))[0], 40);
  const uint64_t version = atlas.version();
  const int height = atlas.atlasHeight();
  atlas.ReleasePixels();
  EXPECT_FALSE(atlas.holdsPixels());
  // Releasing changes no picture, so the version stays and the texture is not uploaded again.
  EXPECT_EQ(atlas.version(), version);
  // Stops with the first picture that makes the atlas grow; at least "More0" is added, because the
  // height starts out equal.
  for (int n = 0; atlas.atlasHeight() == height; ++n)
    ASSERT_TRUE(atlas.Register("More" + std::to_string(n), 500, 300, Solid(500, 300, 70, 80, 90)));
  EXPECT_NE(atlas.version(), version);
  // The vector given for this picture was a temporary, so the atlas must be able to restore it
  // without the caller.
  EXPECT_EQ(CenterOf(atlas, *atlas.Find("Eager"))[0], 10);
  EXPECT_EQ(CenterOf(atlas, *atlas.Find("Lazy"))[0], 40);
  EXPECT_EQ(CenterOf(atlas, *atlas.Find("More0"))[0], 70);
  // One run for the first read and one after the release; adding several pictures must not repeat
  // it for each.
  EXPECT_EQ(lazyPaints, 2);
}

}  // namespace
}  // namespace eng::test
