// The drawn icons: every id the game asks for is registered, each picture
// is its own, and the edges are smooth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "game/content/DataFile.h"
#include "game/content/IconContent.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

// Checks the drawn icons from three sides: the id list from GameSpriteIds, the RGBA pixels
// DrawGameSprite returns for an id, and the regions RegisterGameSprites puts into the shared
// sprite atlas. The pixel tests rely on four bytes per pixel with alpha last, and on this pixel
// count of one square icon. The atlas is shared, so the tests look ids up in it and compare its
// state before and after a call.
constexpr size_t kPixels = static_cast<size_t>(kGameIconSize) * kGameIconSize;

TEST(IconContent, EverySkillRecordsPictureIsAmongTheIcons) {
  const std::span<const std::string> ids = GameSpriteIds();
  const std::set<std::string> known(ids.begin(), ids.end());
  DataFile skills("skills.json");
  std::vector<DataNode> records = skills.Root().Array("skills");
  // The 31 records match the ids Skill0 to Skill30 that the scene test below looks up.
  ASSERT_EQ(records.size(), 31u);
  for (const DataNode& r : records) {
    std::string id = r.String("skillImage");
    EXPECT_TRUE(known.count(id)) << id;
  }
}

TEST(IconContent, TheItemAndInterfaceIconsAreAllThere) {
  const std::span<const std::string> ids = GameSpriteIds();
  const std::set<std::string> known(ids.begin(), ids.end());
  // The set drops repeats, so the two sizes agree only when no id is listed twice.
  EXPECT_EQ(known.size(), ids.size()) << "no id twice";
  for (const char* id : {"coin", "ticket", "heart", "magnet", "bomb", "chest", "gem", "lock", "pause", "settings",
                         "sound_on", "sound_off", "vibration_on", "vibration_off", "ad", "revive", "joystick_base",
                         "joystick_handle", "arrow"})
    EXPECT_TRUE(known.count(id)) << id;
}

TEST(IconContent, RegisteringPutsEveryIconInTheAtlasOnceAndAgainChangesNothing) {
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  RegisterGameSprites();
  for (const std::string& id : GameSpriteIds()) {
    const eng::SpriteRegion* r = atlas.Find(id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->width, kGameIconSize);
    EXPECT_EQ(r->height, kGameIconSize);
  }
  // Taken after the first registration, so a second one that added or redrew a region would show
  // as a changed version or count.
  const uint64_t version = atlas.version();
  const int count = atlas.spriteCount();
  RegisterGameSprites();
  EXPECT_EQ(atlas.version(), version);
  EXPECT_EQ(atlas.spriteCount(), count);
}

TEST(IconContent, EachIconHasAShapeWithSmoothEdges) {
  for (const std::string& id : GameSpriteIds()) {
    std::vector<uint8_t> px = DrawGameSprite(id);
    ASSERT_EQ(px.size(), kPixels * 4) << id;
    size_t clear = 0, solid = 0, edge = 0;
    for (size_t i = 0; i < kPixels; ++i) {
      // Alpha is the fourth byte of a pixel: pixel 2 has its alpha at byte 11.
      uint8_t a = px[i * 4 + 3];
      if (a == 0) ++clear;
      else if (a == 255) ++solid;
      else ++edge;
    }
    // At least 2% of the pixels must be fully clear and 10% at least partly covered, so neither a
    // filled square nor an almost empty picture passes.
    EXPECT_GT(clear, kPixels / 50) << id << ": the corners stay see-through";
    EXPECT_GT(solid + edge, kPixels / 10) << id << ": something is drawn";
    EXPECT_GT(edge, 100u) << id << ": edges are blended, not stepped";
  }
}

TEST(IconContent, NoTwoIconsLookAlike) {
  const std::span<const std::string> ids = GameSpriteIds();
  std::vector<std::vector<uint8_t>> pictures;
  for (const std::string& id : ids) pictures.push_back(DrawGameSprite(id));
  for (size_t a = 0; a < ids.size(); ++a)
    for (size_t b = a + 1; b < ids.size(); ++b) {
      // Mean difference per byte of RGBA.
      double diff = 0;
      for (size_t i = 0; i < kPixels * 4; ++i) diff += std::abs(int(pictures[a][i]) - int(pictures[b][i]));
      // The mean is on the 0 to 255 scale and takes in alpha, so a different outline counts as
      // well as a different colour.
      EXPECT_GT(diff / (kPixels * 4), 6.0) << ids[a] << " and " << ids[b];
    }
}

TEST(IconContent, AChapterSceneShowsTheseSkillIconsAndKeepsTheOtherPicturesOfThePanels) {
  // Built for what setting up the scene does to the shared atlas; the fixture itself is not read
  // afterwards.
  testing_support::SceneFixture f;
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  for (int i = 0; i <= 30; ++i) {
    const eng::SpriteRegion* r = atlas.Find("Skill" + std::to_string(i));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, kGameIconSize) << "Skill" << i << " is the drawn icon";
  }
  // The strip's and the bonus offer's own pictures are still there.
  for (const char* id : {"Lock", "FrameYellow", "FrameBlue", "HudCoin"}) EXPECT_TRUE(atlas.Contains(id)) << id;
}

TEST(IconContent, AnUnknownIdDrawsNothing) {
  // One past the last skill id, Skill30.
  EXPECT_TRUE(DrawGameSprite("Skill31").empty());
  EXPECT_TRUE(DrawGameSprite("").empty());
}

}  // namespace
}  // namespace game
