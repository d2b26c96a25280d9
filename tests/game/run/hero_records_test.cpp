// The hero records: levels and properties, the ten effects at run start,
// the shop's stored state, and the permanent upgrades.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/player_prefs.h"
#include "game/content/DataFile.h"
#include "game/content/HeroRoster.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Exp.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerData.h"
#include "game/run/playBtnController.h"
#include "game/services/GameEvents.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/UpgradePanel.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Index 3 stands for a hero that Reset leaves unowned, unlike hero 0. The base values are passed
// in, so each test can pick numbers that keep the three rows apart.
PlayerData Hero(int32_t b0, int32_t b1, int32_t b2) {
  PlayerData h;
  h.index = 3;
  h.baseUpgradeCost = 100;
  h.properties[0] = {.name = "Max HP", .baseValue = b0};
  h.properties[1] = {.name = "Gold", .baseValue = b1};
  h.properties[2] = {.name = "Speed", .baseValue = b2};
  // Reset comes last because it works out each row's value from baseValue, which must be set by
  // then.
  h.Reset();
  return h;
}

// --- levels ---------------------------------------------------------------------------

struct LevelCase {
  int32_t level;
  int32_t v0;
  bool open1;
  int32_t v1;
  bool open2;
};

// The table pins each row's growth. Row 0 gains its base at levels 2, 3, 4 and again at 10, so a
// base of 10 gives 40 from level 4 to 9 and 50 at level 10. Row 1 opens at level 5 with its plain
// base and gains it again at levels 6 to 9: 20, 40, 60, 80, 100. Row 2 opens at level 10 with its
// base. A locked row still holds its base as value, so isLock must be checked before a value is
// used.
TEST(HeroRecord, EachLevelGivesItsPropertyStrengths) {
  const LevelCase cases[] = {{1, 10, false, 20, false}, {2, 20, false, 20, false}, {4, 40, false, 20, false},
                             {5, 40, true, 20, false},  {6, 40, true, 40, false},  {9, 40, true, 100, false},
                             {10, 50, true, 100, true}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.level);
    PlayerData h = Hero(10, 20, 30);
    h.SetLevel(c.level);
    EXPECT_TRUE(h.owned());
    EXPECT_EQ(h.properties[0].value, c.v0);
    EXPECT_EQ(!h.properties[1].isLock, c.open1);
    EXPECT_EQ(h.properties[1].value, c.v1);
    EXPECT_EQ(!h.properties[2].isLock, c.open2);
    EXPECT_EQ(h.properties[2].value, 30);
    // The cost is the base cost times the current level: at level 4, 4 x 100 = 400.
    EXPECT_EQ(h.upgradeCost, c.level * 100);
  }
}

// A level is reached in two ways: one step at a time by LevelUp, or at once by SetLevel when a
// save is read. If they drifted apart, a hero would change strength after a restart. The bases 7,
// 11 and 13 share no factor, so a step added to the wrong row shows up.
TEST(HeroRecord, ALevelUpGivesWhatStoringTheNextLevelGives) {
  PlayerData stepped = Hero(7, 11, 13);
  stepped.SetLevel(1);
  for (int32_t level = 2; level <= 10; ++level) {
    stepped.LevelUp();
    PlayerData stored = Hero(7, 11, 13);
    stored.SetLevel(level);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(stepped.properties[k].value, stored.properties[k].value) << "level " << level << " row " << k;
      EXPECT_EQ(stepped.properties[k].isLock, stored.properties[k].isLock) << "level " << level << " row " << k;
    }
    EXPECT_EQ(stepped.upgradeCost, stored.upgradeCost);
  }
}

TEST(HeroRecord, AResetLeavesOnlyHeroZeroOwnedAndChosen) {
  PlayerData h = Hero(10, 20, 30);
  // Level 7 has raised row 1 to 60, so finding 20 after the reset proves that the values are
  // worked out again and not merely the level.
  h.SetLevel(7);
  h.isSelected = true;
  h.Reset();
  EXPECT_FALSE(h.owned());
  EXPECT_FALSE(h.isSelected);
  EXPECT_EQ(h.level, 1);
  EXPECT_EQ(h.properties[1].value, 20);
  // The same record with only its index changed shows that ownership and selection after a reset
  // depend on the index alone.
  h.index = 0;
  h.Reset();
  EXPECT_TRUE(h.owned());
  EXPECT_TRUE(h.isSelected);
}

// --- the effects ------------------------------------------------------------------------

class HeroEffects : public ::testing::Test {
 protected:
  // The helpers look up the live objects at each call, and they need the scene that the fixture
  // member f has built before the test body runs.
  Player& player() { return *Player::instance; }
  ProjectileSkill& skill() { return *SkillManager::instance->projectileSkills.front(); }
  Exp& gem() {
    // The first gem in the "Exp1" pool stands for the others. The pool must exist and hold at
    // least one object, as both are dereferenced directly.
    const PoolQueue* q = ObjectPooler::instance->Find("Exp1");
    return *(*q->begin())->GetComponent<Exp>();
  }
  SceneFixture f;
};

struct EffectCase {
  const char* name;
  int32_t value;
};

TEST_F(HeroEffects, EachPropertyNameReachesItsTarget) {
  // The starting values are read before any effect, so the checks below compare against them and
  // hold when the scene's own numbers change.
  const float hp = player().hp, rate = player().coinRate, speed = Move::instance->moveSpeed;
  const float radius = player()._getExpRadius(), cooldown = skill().cooldown;
  const int32_t count = skill().count, exp = gem().exp;
  PlayerData::LevelUpAllHeroes("Max HP", 30);
  EXPECT_FLOAT_EQ(player().hp, 130);
  // Current health rises with the maximum, so a run with this property starts at full health.
  EXPECT_FLOAT_EQ(player().curHp, 130);
  PlayerData::LevelUpAllHeroes("Gold", 50);
  // Gold, Speed and Magnet are percentages on top of the starting value: 50 gives a factor of 1.5,
  // and 20 gives 1.2.
  EXPECT_FLOAT_EQ(player().coinRate, rate * 1.5f);
  PlayerData::LevelUpAllHeroes("Armor", 7);
  // Armor, like Regeneration below, arrives as a plain amount and not as a percentage.
  EXPECT_FLOAT_EQ(player().def, 7);
  PlayerData::LevelUpAllHeroes("Speed", 20);
  EXPECT_FLOAT_EQ(Move::instance->moveSpeed, speed * 1.2f);
  PlayerData::LevelUpAllHeroes("Magnet", 50);
  EXPECT_FLOAT_EQ(player()._getExpRadius(), radius * 1.5f);
  PlayerData::LevelUpAllHeroes("Regeneration", 2);
  EXPECT_FLOAT_EQ(player().heal, 2);
  PlayerData::LevelUpAllHeroes("Cooldown", 10);
  // The cut is value / 100 taken off as an amount: 10 removes 0.1, whatever the skill's cooldown
  // is.
  EXPECT_FLOAT_EQ(skill().cooldown, cooldown - 0.1f);
  PlayerData::LevelUpAllHeroes("Projectile Count", 150);
  // Only whole hundreds add a projectile: 150 / 100 is 1, and the remaining 50 has no effect.
  EXPECT_EQ(skill().count, count + 1);
  PlayerData::LevelUpAllHeroes("Exp", 100);
  EXPECT_EQ(gem().exp, exp * 2);
  PlayerData::LevelUpAllHeroes("Flight", 100);  // not a property: nothing
  EXPECT_FLOAT_EQ(player().hp, 130);
  (void)hp;
}

TEST_F(HeroEffects, SmallDamageAndExpValuesFollowTheWholePartRule) {
  // 50 on a skill of damage 1: the whole part of 0.5 is 0, so 1 is added;
  // the shared scale grows only by whole hundreds.
  skill()._setDamage(1);
  // The scale is static and shared by the skills, so the test compares with the value it finds
  // instead of assuming one.
  const float scale = ProjectileSkill::damageScale;
  PlayerData::LevelUpAllHeroes("Damage", 50);
  EXPECT_EQ(skill().damage, 2);
  EXPECT_FLOAT_EQ(ProjectileSkill::damageScale, scale);
  skill()._setDamage(10);
  PlayerData::LevelUpAllHeroes("Damage", 200);
  // 200 percent of 10 is 20, added to the 10 already there. The shared scale grows by the two
  // whole hundreds.
  EXPECT_EQ(skill().damage, 30);
  EXPECT_FLOAT_EQ(ProjectileSkill::damageScale, scale + 2);
  const int32_t exp = gem().exp;
  PlayerData::LevelUpAllHeroes("Exp", 50);
  // Gems have no least gain of 1 as damage has, so 50 leaves the gem as it was.
  EXPECT_EQ(gem().exp, exp);
}

// --- a run started from a stored shop ----------------------------------------------------

class StoredShop : public ::testing::Test {
 protected:
  StoredShop() {
    // Each "run" event becomes one entry in runs, with its keys copied and its numbers widened to
    // double, so that Field can compare whole and fractional fields alike.
    GameEvents::SetListener([this](std::string_view ev, std::span<const GameEvents::Field> fields) {
      if (ev != "run") return;
      runs.emplace_back();
      for (const auto& field : fields)
        runs.back().push_back({std::string(field.key),
                               field.kind == GameEvents::Field::Kind::Float ? field.f : static_cast<double>(field.i)});
    });
  }
  // The listener holds this and writes to runs. It is removed before the members are destroyed, so
  // nothing the scene reports while it is torn down can reach a dead vector.
  ~StoredShop() override { GameEvents::SetListener({}); }
  // Reads the latest run only, so at least one run must have been reported. An earlier run's value
  // has to be copied out before the next Start.
  double Field(const std::string& key) const {
    for (const auto& [k, v] : runs.back())
      if (k == key) return v;
    // ADD_FAILURE marks the test as failed and carries on; the fatal ASSERT macros cannot be used
    // in a function that returns a value.
    ADD_FAILURE() << "no field " << key;
    return 0;
  }
  // The stored state is read when the scene starts: store, then restart the scene.
  void Store(std::initializer_list<std::pair<const char*, int32_t>> entries) {
    for (const auto& [k, v] : entries) eng::PlayerPrefs::SetInt(k, v);
    // All entries must be written before this call. The upgrade panel is started last, on the
    // restarted scene, so tests can read its buttons before a run begins.
    GameManager::instance->Restart();
    UpgradePanel::instance->StartUI();
  }
  void Start() {
    f.TapWidget(*f.scene.gameManager->startBtn);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test body still
    // goes on to its own checks.
    ASSERT_TRUE(f.RunUntil([&] { return f.scene.gameManager->gameState == GameState::Start; }, 600));
  }
  SceneFixture f;
  std::vector<std::vector<std::pair<std::string, double>>> runs;
};

TEST_F(StoredShop, TheChosenHerosPropertiesAndTheUpgradesShowInTheRunAndInPlay) {
  // Hero 2 (Mira) at level 10: Cooldown 5 x 2, Damage 5 x 6, Exp 100.
  // The first health upgrade bought twice: 100 + 3 x its step.
  Store({{"Skin_2_Level", 10}, {"Index_Skin_Selected", 2}, {"Index_0_Upgrade_Time", 2}});
  const PlayerData& mira = ShopPanel::playerDatas[2];
  // These assertions guard the premise: if the hero data changes, the test stops here instead of
  // failing on numbers that no longer apply.
  ASSERT_TRUE(mira.isSelected);
  ASSERT_EQ(mira.properties[2].name, "Exp");
  const int32_t hpStep = UpgradePanel::instance->upgradeBtns[0]->baseValue;
  Start();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(Field("hero"), 2);
  EXPECT_EQ(Field("hero_level"), 10);
  // Cooldown 10 at level 10 is reported as 10 / 100 = 0.1, and Exp 100 as the multiplier 1 + 100 /
  // 100 = 2.
  EXPECT_NEAR(Field("cooldown_cut"), 0.1, 1e-6);
  EXPECT_EQ(Field("gem_multiplier"), 2);
  // An upgrade counts one step before its first purchase, so two purchases make three steps.
  EXPECT_NEAR(Field("hp"), 100 + 3 * hpStep, 1e-4);
  EXPECT_FLOAT_EQ(Player::instance->hp, 100.0f + 3.0f * static_cast<float>(hpStep));
}

TEST_F(StoredShop, TheUpgradesReplaceTheHealthAndCoinRateTheChosenHerosPropertiesSet) {
  // Pip (hero 0, chosen on a fresh save) at level 10 brings Max HP and Gold.
  Store({{"Skin_0_Level", 10}, {"Index_0_Upgrade_Time", 1}, {"Index_2_Upgrade_Time", 1}});
  const PlayerData& pip = ShopPanel::playerDatas[0];
  ASSERT_TRUE(pip.isSelected);
  ASSERT_EQ(pip.properties[0].name, "Max HP");
  ASSERT_EQ(pip.properties[2].name, "Gold");
  // With a hero value of zero, replacing and adding would give the same result, so both must be
  // above zero for the test to mean anything.
  ASSERT_GT(pip.properties[0].value, 0);
  ASSERT_GT(pip.properties[2].value, 0);
  const int32_t health = UpgradePanel::instance->ValueOf(0);
  const int32_t gold = UpgradePanel::instance->ValueOf(2);
  ASSERT_GT(health, 0);
  Start();
  // The expected health is the base 100 plus the upgrade alone; Pip's own Max HP is absent from
  // the sum, and so is Gold from the coin rate below.
  EXPECT_FLOAT_EQ(Player::instance->hp, 100.0f + static_cast<float>(health));
  EXPECT_FLOAT_EQ(Player::instance->curHp, Player::instance->hp);
  EXPECT_FLOAT_EQ(Player::instance->coinRate, 1 + static_cast<float>(gold) / 100);
}

TEST_F(StoredShop, HeroesFourAndNineAreOwnedOnAFreshSaveAndABadSelectionFallsBackToHeroZero) {
  Store({{"Index_Skin_Selected", 6}});  // hero 6 is not owned
  EXPECT_TRUE(ShopPanel::playerDatas[0].isSelected);
  // No level was stored for heroes 4 and 9 here, so they are owned without any entry. Being stored
  // as selected does not make hero 6 owned.
  EXPECT_TRUE(ShopPanel::playerDatas[4].owned());
  EXPECT_TRUE(ShopPanel::playerDatas[9].owned());
  EXPECT_FALSE(ShopPanel::playerDatas[6].owned());
}

TEST_F(StoredShop, TwoOtherHeroesAtLevelFiveAddTheirSecondPropertyToTheRun) {
  // Heroes 1 (Brann) and 8 (Kestrel) give Max HP and Speed as property 1.
  Store({{"Skin_1_Level", 5}, {"Skin_8_Level", 6}});
  Start();
  const PlayerData& kestrel = ShopPanel::playerDatas[8];
  ASSERT_EQ(kestrel.properties[1].name, "Speed");
  // Dividing by 100.0 keeps the fraction; a whole-number division would turn 20 percent into 0.
  EXPECT_NEAR(Field("speed"), Move::kStartSpeed * (1 + kestrel.properties[1].value / 100.0), 1e-4);
}

// Exp 100 doubles the gems at each start. If a retry built on the last run's result, a gem worth 5
// would go to 10 and then to 20.
TEST_F(StoredShop, ARetryStartsFromTheSameGemsAndMagnetNotFromTheLastRunsMultipliedOnes) {
  Store({{"Skin_7_Level", 10}, {"Index_Skin_Selected", 7}});  // Sol: Exp 100 at level 10
  Start();
  const double magnet = Field("magnet");
  const PoolQueue* q = ObjectPooler::instance->Find("Exp1");
  const int32_t exp = (*q->begin())->GetComponent<Exp>()->exp;
  GameManager::instance->Restart();
  Start();
  EXPECT_EQ((*q->begin())->GetComponent<Exp>()->exp, exp);
  // Field now reads the second run, while magnet still holds the first run's value. Exact equality
  // is right, since both runs must start from the same numbers.
  EXPECT_EQ(Field("magnet"), magnet);
}

// --- the permanent upgrades --------------------------------------------------------------

TEST_F(StoredShop, AnUpgradeOfTenForAHundredShowsThirtyAndCostsThreeHundredAfterTwoPurchases) {
  UpgradeBtn& b = *UpgradePanel::instance->upgradeBtns[0];
  // Round numbers replace the ones from the data file, and Restore(0) then works out value and
  // cost from them as if nothing had been bought.
  b.baseValue = 10;
  b.baseCost = 100;
  b.Restore(0);
  Player::instance->coin = 1000;
  Player::instance->ticket = 0;
  // This call picks each button's currency from the player's coins and tickets, so both must be
  // set first. With no ticket and enough coins it is coins.
  UpgradePanel::instance->SetAllTexts();
  EXPECT_EQ(b.currency, UpgradeBtn::kCoin);
  b.UpgradeClick();
  b.UpgradeClick();
  EXPECT_EQ(b.value, 30);
  EXPECT_EQ(b.cost, 300);
  // The first purchase costs 100 and the second 200, so 300 of the 1000 coins are gone. The 300 in
  // cost is the price of the third.
  EXPECT_EQ(Player::instance->coin, 700);
  EXPECT_EQ(DataManager::GetUpgradeTime(0), 2);
  // Restoring from the stored count must give what the clicks gave, or the upgrade would change
  // after a restart.
  b.Restore(DataManager::GetUpgradeTime(0));
  EXPECT_EQ(b.value, 30);
  EXPECT_EQ(b.cost, 300);
}

TEST_F(StoredShop, ATicketIsSpentBeforeCoinsAndThenEveryButtonTurnsToCoinsOrAds) {
  Player::instance->coin = 10000;
  Player::instance->ticket = 1;
  // The ticket is put in the save as well as on the player, so the two agree when the click spends
  // it.
  DataManager::SaveTicket(1);
  UpgradePanel::instance->SetAllTexts();
  for (UpgradeBtn* b : UpgradePanel::instance->upgradeBtns) EXPECT_EQ(b->currency, UpgradeBtn::kTicket);
  UpgradePanel::instance->upgradeBtns[1]->UpgradeClick();
  EXPECT_EQ(Player::instance->ticket, 0);
  EXPECT_EQ(Player::instance->coin, 10000) << "the ticket paid";
  // The test does not call SetAllTexts again: one click has to refresh the other buttons too, or
  // they would still offer the spent ticket.
  for (UpgradeBtn* b : UpgradePanel::instance->upgradeBtns) EXPECT_EQ(b->currency, UpgradeBtn::kCoin);
}

TEST_F(StoredShop, TheUpgradeButtonsStepAndCostWhatTheDataSays) {
  const DataFile file("heroes.json");
  const HeroRoster roster = ReadHeroRoster(file);
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(UpgradePanel::instance->upgradeBtns.size(), roster.upgrades.size());
  for (size_t k = 0; k < roster.upgrades.size(); ++k) {
    const UpgradeBtn& b = *UpgradePanel::instance->upgradeBtns[k];
    EXPECT_EQ(b.baseValue, roster.upgrades[k].step) << kUpgradeProperties[k];
    EXPECT_EQ(b.baseCost, roster.upgrades[k].price) << kUpgradeProperties[k];
  }
}

// The shipped file with its "upgrades" changed; each case breaks one thing.
struct BadUpgrades {
  const char* what;
  nlohmann::json upgrades;  // null: the field left out
  const char* field;        // the path the error names
  const char* reason;       // part of the reason
};
// GoogleTest finds this function through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const BadUpgrades& c, std::ostream* os) {
  *os << c.what;
}

class BadUpgradeData : public ::testing::TestWithParam<BadUpgrades> {};

TEST_P(BadUpgradeData, IsRefusedNamingTheFileTheFieldAndTheReason) {
  const BadUpgrades& c = GetParam();
  // Each case starts from a fresh copy of the shipped data, so the changed field is the only
  // difference from a file that loads.
  nlohmann::json shipped = DataFile("heroes.json").Root().json();
  if (c.upgrades.is_null())
    shipped.erase("upgrades");
  else
    shipped["upgrades"] = c.upgrades;
  try {
    ReadHeroRoster(DataFile::FromText("heroes.json", shipped.dump()));
    // Reached only when the reader accepts the bad data. An exception other than DataError is not
    // caught here and fails the test as well.
    FAIL() << c.what << ": accepted";
  } catch (const DataError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("heroes.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

// Step and price are json values and not integers, so that a case can put text where a number
// belongs.
nlohmann::json Upgrade(const char* property, nlohmann::json step, nlohmann::json price) {
  return {{"property", property}, {"step", step}, {"price", price}};
}

// Each list differs from a valid one in a single point. "damage first" holds three good entries
// with the first two swapped, which shows that the order is fixed, and the nullptr becomes a json
// null that removes the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUpgradeData,
    ::testing::Values(BadUpgrades{"no upgrades", nullptr, "upgrades", "missing"},
                      BadUpgrades{"two upgrades",
                                  nlohmann::json::array({Upgrade("Max HP", 10, 100), Upgrade("Damage", 10, 150)}),
                                  "upgrades", "exactly 3"},
                      BadUpgrades{"damage first",
                                  nlohmann::json::array({Upgrade("Damage", 10, 150), Upgrade("Max HP", 10, 100),
                                                         Upgrade("Gold", 10, 120)}),
                                  "upgrades[0].property", "\"Max HP\" belongs"},
                      BadUpgrades{"a step of nothing",
                                  nlohmann::json::array({Upgrade("Max HP", 10, 100), Upgrade("Damage", 0, 150),
                                                         Upgrade("Gold", 10, 120)}),
                                  "upgrades[1].step", "at least 1"},
                      BadUpgrades{"a price in words",
                                  nlohmann::json::array({Upgrade("Max HP", 10, 100), Upgrade("Damage", 10, 150),
                                                         Upgrade("Gold", 10, "cheap")}),
                                  "upgrades[2].price", "an integer"}),
    [](const ::testing::TestParamInfo<BadUpgrades>& info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in a case name, so "no upgrades"
      // becomes "noupgrades". The names must stay distinct once the spaces are gone.
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace game
