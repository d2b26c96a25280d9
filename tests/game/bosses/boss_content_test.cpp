// bosses.json and the boss each chapter scene is built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "game/content/BossContent.h"
#include "game/content/DataFile.h"
#include "game/enemies/Boss.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/ObjectPooler.h"
#include "game/run/ChapterManager.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Follows the boss data from the shipped file, through small broken files, to the scenes built
// from it. The first test reads all eleven chapters of the real file. The refused cases use
// File(), which wraps a chapter entry in an otherwise valid document, so that the error can only
// come from the one thing the case breaks. The scene tests read the shipped data again and compare
// it with the boss in the scene, so a change of health in the file needs no change here.
TEST(BossData, EveryChapterOfTheShippedFileMeetsABossOfAKnownKind) {
  EXPECT_NO_THROW(CheckBossData());
  DataFile file("bosses.json");
  const std::vector<std::string>& kinds = BossKinds();
  for (int32_t chapter = 1; chapter <= 11; ++chapter) {
    BossData d = ReadBossData(file, chapter);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), d.kind), kinds.end()) << "chapter " << chapter << ": " << d.kind;
    EXPECT_GT(d.hp, 0);
    EXPECT_FALSE(d.displayName.empty());
    if (d.kind == "Dragon3") {
      EXPECT_FALSE(d.launchPoints.empty()) << "chapter " << chapter;
    }
  }
  // Every kind is met somewhere.
  std::set<std::string> met;
  for (int32_t chapter = 1; chapter <= 11; ++chapter) met.insert(ReadBossData(file, chapter).kind);
  // Each kind was found in the known list above, so equal sizes mean that none of the known kinds
  // is left out.
  EXPECT_EQ(met.size(), kinds.size()) << "all nine kinds across the eleven chapters";
}

// A valid file with one chapter; each case breaks one thing.
std::string File(const std::string& chapterEntry, const std::string& dragonExtra = "") {
  // Shared by both kinds. It ends without a comma, so whatever is put after it must bring its own,
  // as the dragon's fields do.
  const std::string common =
      R"("displayName": "X", "spawnRadius": 9, "bossHeight": 5, "resetPopUpTime": 0.8, "timeGetDamage": 0.3,
         "colliderRadius": 1.5, "rotateSpeed": 100, "duration": 10, "radius": 6, "beamRadius": 1.5, "canBeam": false)";
  // An empty dragonExtra stands for one valid launch point. To test an empty list a case must pass
  // the text "[]", which is not an empty string and goes in as it is.
  return R"({"kinds": {"Bat": {)" + common + R"(}, "Dragon3": {)" + common +
         R"(, "ballDuration": 1, "launchPoints": )" + (dragonExtra.empty() ? "[[0, 3, 3]]" : dragonExtra) +
         R"(}}, "chapters": [)" + chapterEntry + "]}";
}

struct BadCase {
  const char* what;
  // Owns its text, because File() returns a temporary that would be gone by the time the case
  // runs.
  std::string text;
  // The chapter asked for, which need not be in the text: one case lists chapter 1 only and asks
  // for 4.
  int32_t chapter;
  const char* field;   // the path the error names
  const char* reason;  // part of the reason
};
inline void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.what;
}

class BadBossData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBossData, IsRefusedNamingTheFileTheFieldAndTheReason) {
  const BadCase& c = GetParam();
  DataFile file = DataFile::FromText("bosses.json", c.text);
  try {
    ReadBossData(file, c.chapter);
    // FAIL() records the failure and leaves the test, so the checks on the message run only after
    // a DataError. An exception of another type is not caught here and fails the test too.
    FAIL() << c.what << ": accepted";
  } catch (const DataError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("bosses.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBossData,
    ::testing::Values(
        BadCase{"an unknown kind", File(R"({"chapter": 1, "boss": "Kraken", "hp": 100})"), 1, "boss", "Bat, Dragon3"},
        BadCase{"no entry for the chapter", File(R"({"chapter": 1, "boss": "Bat", "hp": 100})"), 4, "chapters",
                "chapter 4"},
        BadCase{"a chapter listed twice",
                File(R"({"chapter": 2, "boss": "Bat", "hp": 100}, {"chapter": 2, "boss": "Bat", "hp": 100})"), 2,
                "chapter", "twice"},
        BadCase{"no health", File(R"({"chapter": 1, "boss": "Bat", "hp": 0})"), 1, "hp", "at least"},
        BadCase{"a chapter out of range", File(R"({"chapter": 12, "boss": "Bat", "hp": 100})"), 12, "chapter",
                "at most"},
        BadCase{"a launch point of two numbers", File(R"({"chapter": 1, "boss": "Dragon3", "hp": 100})", "[[0, 3]]"), 1,
                "launchPoints[0]", "[x, y, z]"},
        BadCase{"no launch point", File(R"({"chapter": 1, "boss": "Dragon3", "hp": 100})", "[]"), 1, "launchPoints",
                "at least 1"}));

// --- the scene ---------------------------------------------------------------------------

class ChapterBoss : public ::testing::TestWithParam<int32_t> {};

TEST_P(ChapterBoss, TheChapterSceneHoldsItsBossHiddenUntilCalled) {
  const int32_t chapter = GetParam();
  BossData d = ReadBossData(DataFile("bosses.json"), chapter);
  // Built in the test body and not as a fixture member, because it needs the chapter from the
  // parameter.
  SceneFixture f(chapter);
  ASSERT_NE(ChapterManager::instance, nullptr);
  eng::GameObject* boss = ChapterManager::instance->Boss;
  ASSERT_NE(boss, nullptr);
  // The object is named after the kind and not the display name, so the shown name can change
  // freely.
  EXPECT_EQ(boss->name(), d.kind) << "the bubble knows a boss by its name";
  EXPECT_TRUE(boss->CompareTag("Enemy"));
  EXPECT_FALSE(boss->activeSelf());
  auto* properties = boss->GetComponent<EnemyProperties>();
  ASSERT_NE(properties, nullptr);
  EXPECT_TRUE(properties->isBoss);
  EXPECT_FLOAT_EQ(properties->hp, d.hp);
  EXPECT_FLOAT_EQ(properties->baseHp, d.hp) << "later runs in the scene use baseHp";
  EXPECT_NE(properties->healthBar, nullptr);
  ASSERT_NE(boss->GetComponent<Boss>(), nullptr);
  EXPECT_EQ(boss->GetComponent<Boss>()->player, f.scene.player);
  EXPECT_NE(f.scene.pooler->Find("Crosshair"), nullptr) << "every boss marks spots";
}

// Only three chapters are built as scenes; the data of all eleven is read in the first test.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterBoss, ::testing::Values(1, 2, 11));

}  // namespace
}  // namespace game
