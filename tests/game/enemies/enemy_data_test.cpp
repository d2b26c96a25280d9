// The scene values of enemies, gems and pickups: the shipped files load,
// and a broken file names its field and the reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/content/DataFile.h"
#include "game/content/EnemyContent.h"
#include "game/run/Chapters.h"

namespace game {
namespace {

using nlohmann::json;

// Builds small JSON documents for enemies, chapters and pickups, feeds them as text to the content
// readers and checks what comes back. The well-formed documents are fixture members; a table case
// spoils one detail, the reader runs, and the message of the DataError is compared with the
// expected file, field path and reason. Other tests load the shipped files instead and compare the
// chapters with their wave schedules and with each other. The builders must stay valid, or a case
// would report a fault it did not plant.
json Kind(const char* name) {
  return {{"name", name},       {"shape", "Sphere"}, {"color", {0.5, 0.5, 0.5}}, {"accent", {1, 1, 1}},
          {"size", 1},          {"baseHp", 10},      {"baseDamage", 2},          {"radius", 0.5},
          {"mass", 1},          {"drag", 3},         {"rotateSpeed", 5},         {"timeGetDamage", 0.5},
          {"resetPopUpTime", 1}};
}

// Lists the same kind in every wave, which the reader accepts: the repeat check concerns the kinds
// of enemies.json, not the waves. With 8 waves the list is just long enough for chapter 1's
// schedule.
json Chapter(int number, int waves) {
  json names = json::array();
  for (int i = 0; i < waves; ++i) names.push_back("Slime");
  return {{"chapter", number},         {"hpScale", 1},
          {"damageScale", 1},          {"maxEnemiesInScene", 40},
          {"baseMaxEnemyInScene", 40}, {"minRadius", 13},
          {"maxRadius", 17},           {"scaleRate", 1.05},
          {"baseScaleRate", 1.05},     {"spawnEnemyCooldown", 1},
          {"enemyPoolSize", 10},       {"coinPerChapter", 3},
          {"waves", names}};
}

// Builds a valid pickups file. The gem tags run from Exp1 to Exp4 in that order because the reader
// ties each position to its tag.
json Pickups() {
  json gems = json::array();
  for (int i = 1; i <= 4; ++i)
    gems.push_back({{"tag", "Exp" + std::to_string(i)},
                    {"exp", i},
                    {"duration", 0.25},
                    {"color", {0, 0, 1}},
                    {"size", 0.3},
                    {"radius", 0.5},
                    {"poolSize", 5}});
  // Magnet comes last, at index 4, which the missing-pickup case below counts on when it erases
  // that entry.
  json items = json::array();
  for (const char* tag : {"Coin", "Chest", "TNT", "Heart", "Magnet"})
    items.push_back({{"tag", tag}, {"duration", 0.3}, {"radius", 0.6}, {"poolSize", 2}});
  // Six is the exact number of popup colours the reader asks for.
  json colors = json::array();
  for (int i = 0; i < 6; ++i) colors.push_back({1, 1, 1});
  return {{"placement", {{"minRadius", 6}, {"maxRadius", 10}}},
          {"gems", gems},
          {"pickups", items},
          {"effects",
           {{"DamagePopUp", {{"poolSize", 10}, {"fadeTime", 0.6}, {"colors", colors}}},
            {"BloodExplosion", {{"poolSize", 4}}},
            {"BulletExplosion", {{"poolSize", 4}}}}}};
}

// The name given here is the one the reader puts at the front of its messages, so it must match
// the file name the cases expect.
DataFile Text(const char* name, const json& j) {
  return DataFile::FromText(name, j.dump());
}

// The message of the DataError thrown by `read`, or "" when none is.
template <class Fn>
std::string ErrorOf(Fn read) {
  // Only DataError is caught; another exception type would leave this function and fail the test.
  try {
    read();
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

class EnemyDataTest : public ::testing::Test {
 protected:
  // Reads the members as they stand at the moment of the call, and asks for chapter 1 each time.
  // Renumbering the only entry to 2 therefore gives "has no entry for chapter 1".
  std::string ChapterError() {
    return ErrorOf([&] { ReadChapterData(Text("chapters.json", chapters), Text("enemies.json", enemies), 1); });
  }
  std::string PickupError() {
    return ErrorOf([&] { ReadPickupsData(Text("pickups.json", pickups)); });
  }

  json enemies = {{"kinds", {Kind("Slime"), Kind("Zombie")}}};
  json chapters = {{"chapters", {Chapter(1, 8)}}};
  json pickups = Pickups();
};

TEST_F(EnemyDataTest, TheShippedDataHoldsEveryChapterWithAsManyKindsAsItsScheduleOpens) {
  EXPECT_NO_THROW(CheckEnemyContentData());
  for (int chapter = 1; chapter <= 11; ++chapter) {
    EnemyContentData d = LoadEnemyContentData(chapter);
    EXPECT_EQ(d.chapter.chapter, chapter);
    // The list may be longer than the schedule needs, but a shorter one would leave a wave without
    // a kind to open.
    EXPECT_GE(static_cast<int32_t>(d.chapter.waves.size()), Chapters::WaveCount(chapter)) << chapter;
  }
}

// Each chapter has kinds of its own, so its scales are set against them: a
// chapter opens with its gentlest kinds, and the three it opens with, at
// its scales, have more health and hit harder chapter after chapter.
TEST_F(EnemyDataTest, LaterChaptersOpenHarder) {
  // Starting from zero, the first chapter only has to be above nothing; each later one is held
  // against the chapter before it.
  float hp = 0, damage = 0;
  for (int chapter = 1; chapter <= 11; ++chapter) {
    SCOPED_TRACE(chapter);
    ChapterData c = LoadEnemyContentData(chapter).chapter;
    ASSERT_GE(c.waves.size(), 3u);
    // Strength is health times damage, and equal neighbours pass. The chapter's scales are left
    // out because they multiply all its kinds alike and cannot change the order.
    for (size_t i = 1; i < c.waves.size(); ++i)
      EXPECT_LE(c.waves[i - 1].baseHp * c.waves[i - 1].baseDamage, c.waves[i].baseHp * c.waves[i].baseDamage)
          << c.waves[i - 1].name << " before " << c.waves[i].name;
    float openingHp = 0, openingDamage = 0;
    // Averages the first three kinds after scaling: base health of 10, 20 and 30 at a scale of 1.5
    // gives 5 + 10 + 15 = 30. The assertion on the wave count above keeps the index in range.
    for (size_t i = 0; i < 3; ++i) {
      openingHp += c.hpScale * c.waves[i].baseHp / 3;
      openingDamage += c.damageScale * static_cast<float>(c.waves[i].baseDamage) / 3;
    }
    EXPECT_GT(openingHp, hp);
    EXPECT_GT(openingDamage, damage);
    hp = openingHp;
    damage = openingDamage;
  }
}

TEST_F(EnemyDataTest, AWellFormedFixtureReadsBack) {
  ChapterData c = ReadChapterData(Text("chapters.json", chapters), Text("enemies.json", enemies), 1);
  EXPECT_EQ(c.waves.size(), 8u);
  EXPECT_EQ(c.waves[0].name, "Slime");
  EXPECT_FLOAT_EQ(c.maxRadius, 17);
  EXPECT_EQ(c.coinPerChapter, 3);
  PickupsData p = ReadPickupsData(Text("pickups.json", pickups));
  EXPECT_EQ(p.gems.size(), 4u);
  // Gem grades count from 1 and the list from 0, so index 2 holds the gem worth 3.
  EXPECT_EQ(p.gems[2].exp, 3);
  EXPECT_EQ(p.items.size(), 5u);
}

struct BrokenChapter {
  const char* what;
  // A plain function pointer, so the lambdas in the table capture nothing and edit just the
  // documents handed to them.
  void (*breakIt)(json& chapters, json& enemies);
  const char* message;
};

TEST_F(EnemyDataTest, ABrokenChapterNamesTheFileTheFieldAndTheReason) {
  // Each case plants one fault in a valid pair of files. Where a message carries numbers they
  // follow from the fixture: a maxRadius of 12 lies under the minRadius of 13, and erasing wave 7
  // of 8 leaves 7.
  const BrokenChapter cases[] = {
      {"missing field", [](json& c, json&) { c["chapters"][0].erase("hpScale"); },
       "chapters.json: chapters[0].hpScale: is missing"},
      {"wrong type", [](json& c, json&) { c["chapters"][0]["maxEnemiesInScene"] = "many"; },
       "chapters.json: chapters[0].maxEnemiesInScene: must be an integer, not a string"},
      {"pool below one", [](json& c, json&) { c["chapters"][0]["enemyPoolSize"] = 0; },
       "chapters.json: chapters[0].enemyPoolSize: must be at least 1"},
      {"negative coin unit", [](json& c, json&) { c["chapters"][0]["coinPerChapter"] = -1; },
       "chapters.json: chapters[0].coinPerChapter: must be at least 0"},
      {"reversed radii", [](json& c, json&) { c["chapters"][0]["maxRadius"] = 12; },
       "chapters.json: chapters[0].maxRadius: must not be below minRadius (13), not 12"},
      {"too few kinds", [](json& c, json&) { c["chapters"][0]["waves"].erase(7); },
       "chapters.json: chapters[0].waves: chapter 1's wave schedule opens 8 enemy kinds, only 7 listed"},
      {"unknown kind", [](json& c, json&) { c["chapters"][0]["waves"][3] = "Dragon"; },
       "chapters.json: chapters[0].waves[3]: \"Dragon\" is no enemy kind of enemies.json"},
      {"no such chapter", [](json& c, json&) { c["chapters"][0]["chapter"] = 2; },
       "chapters.json: chapters: has no entry for chapter 1"},
      {"chapter twice", [](json& c, json&) { c["chapters"].push_back(c["chapters"][0]); },
       "chapters.json: chapters[1].chapter: chapter 1 is listed twice"},
      {"zero health", [](json&, json& e) { e["kinds"][1]["baseHp"] = 0; },
       "enemies.json: kinds[1].baseHp: must be above 0, not 0"},
      {"unknown shape", [](json&, json& e) { e["kinds"][0]["shape"] = "Blob"; },
       "enemies.json: kinds[0].shape: must be one of Box, Sphere, Capsule, Cylinder, Cone, Torus, not \"Blob\""},
      {"colour out of range",
       [](json&, json& e) {
         // Only the first component leaves the range 0 to 1, so the path in the message must end
         // in color[0].
         e["kinds"][0]["color"] = {1.5, 0, 0};
       },
       "enemies.json: kinds[0].color[0]: must be at most 1"},
      {"kind twice", [](json&, json& e) { e["kinds"][1]["name"] = "Slime"; },
       "enemies.json: kinds[1].name: \"Slime\" is listed twice"},
  };
  for (const BrokenChapter& c : cases) {
    // The fault is planted in the fixture's own members, since ChapterError reads those. The
    // copies put them back, so faults do not pile up from case to case.
    json chaptersCopy = chapters, enemiesCopy = enemies;
    c.breakIt(chapters, enemies);
    std::string error = ChapterError();
    // Matches the start of the text, so the reader may add detail after it. When nothing is thrown
    // the error is empty, which matches no message in the table.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": got \"" << error << "\"";
    chapters = chaptersCopy;
    enemies = enemiesCopy;
  }
}

struct BrokenPickups {
  const char* what;
  void (*breakIt)(json& p);
  const char* message;
};

TEST_F(EnemyDataTest, ABrokenPickupFileNamesTheFieldAndTheReason) {
  // Index and count differ by one here: erasing gem 3 removes the fourth grade and leaves three.
  // The reversed placement raises minRadius to 11 and leaves maxRadius at 10, yet the message
  // names maxRadius.
  const BrokenPickups cases[] = {
      {"gem pool of zero", [](json& p) { p["gems"][1]["poolSize"] = 0; },
       "pickups.json: gems[1].poolSize: must be at least 1"},
      {"gems out of order", [](json& p) { p["gems"][0]["tag"] = "Exp2"; },
       "pickups.json: gems[0].tag: must be \"Exp1\""},
      {"a missing grade", [](json& p) { p["gems"].erase(3); },
       "pickups.json: gems: must list the four gem grades, not 3"},
      {"reversed placement", [](json& p) { p["placement"]["minRadius"] = 11; },
       "pickups.json: placement.maxRadius: must not be below minRadius (11), not 10"},
      {"unknown pickup", [](json& p) { p["pickups"][2]["tag"] = "Bomb"; },
       "pickups.json: pickups[2].tag: must be one of Coin, Chest, TNT, Heart, Magnet"},
      {"missing pickup", [](json& p) { p["pickups"].erase(4); }, "pickups.json: pickups: has no entry for \"Magnet\""},
      {"five popup colours", [](json& p) { p["effects"]["DamagePopUp"]["colors"].erase(5); },
       "pickups.json: effects.DamagePopUp.colors: must list 6 colours, not 5"},
      {"effect pool missing", [](json& p) { p["effects"]["BloodExplosion"].erase("poolSize"); },
       "pickups.json: effects.BloodExplosion.poolSize: is missing"},
  };
  for (const BrokenPickups& c : cases) {
    // Same round as for chapters: copy, spoil the member, read, restore.
    json copy = pickups;
    c.breakIt(pickups);
    std::string error = PickupError();
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": got \"" << error << "\"";
    pickups = copy;
  }
}

}  // namespace
}  // namespace game
