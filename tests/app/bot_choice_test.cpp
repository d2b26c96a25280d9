// The bot's level-up choice with weapons asked for (--bot-takes): the free
// weapon slots are kept for the asked weapons this chapter can still offer,
// with one spare, since a choice of three weapons nobody asked for cannot
// be declined and takes a slot whatever the bot does.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "app/bot.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ShowSkill.h"
#include "tests/support/scene_fixture.h"

namespace app {
namespace {

struct ChoiceCase {
  const char* name;
  std::vector<int> takes;     // --bot-takes
  std::vector<int32_t> held;  // the hero's weapons, each at level 1
  std::array<int32_t, 3> cards;
  std::vector<int32_t> taken;  // any of these is right
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class BotChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  testing_support::SceneFixture f{1};  // chapter 1 offers the weapons 0 to 9
};

TEST_P(BotChoiceTest, KeepsSlotsForTheAskedWeaponsTheChapterCanOfferWithOneSpare) {
  const ChoiceCase& c = GetParam();
  game::GameManager& gm = *f.scene.gameManager;
  game::SkillManager& roster = *game::SkillManager::instance;
  f.TapWidget(*gm.startBtn);
  ASSERT_TRUE(f.RunUntil([&] { return gm.gameState == game::GameState::Start; }, 900));
  ASSERT_TRUE(f.RunUntil([&] { return roster.buttons[2]->button->interactable; }, 120));
  gm.levelUpPanel->SetActive(false);
  roster.existRedSkills = c.held;
  for (int32_t tag : c.held) roster.skillLevels[static_cast<size_t>(tag)] = 1;
  game::Player::instance->level = 3;
  for (int i = 0; i < 3; ++i) roster.buttons[static_cast<size_t>(i)]->RenderSkill(c.cards[static_cast<size_t>(i)]);
  gm.gameState = game::GameState::LevelUp;
  gm.levelUpPanel->SetActive(true);

  Bot bot(f.engine, Bot::Config{.takes = c.takes});
  ASSERT_TRUE(f.RunUntil(
      [&] {
        bot.BeforeFrame();
        return !gm.levelUpPanel->activeSelf();
      },
      600))
      << "the bot took no card";
  std::vector<int32_t> gained;
  for (int32_t tag : c.cards)
    if (roster.LevelOf(tag) == 1 && std::find(c.held.begin(), c.held.end(), tag) == c.held.end()) gained.push_back(tag);
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_NE(std::find(c.taken.begin(), c.taken.end(), gained[0]), c.taken.end()) << "took " << gained[0];
}

// Weapons 3, 4, 5, 6: fire in chapter 1; 22: a passive; 14 (the quake
// flash) comes from chapter 5 on.
const ChoiceCase kCases[] = {
    {"AnAskedWeaponOnOfferIsTaken", {9}, {0, 1, 2}, {3, 9, 22}, {9}},
    {"TheLastSlotAndTheSpareAreKeptForAnAskedWeapon", {9}, {0, 1}, {3, 4, 22}, {22}},
    {"WithASlotToSpareANewWeaponIsTaken", {9}, {0}, {3, 4, 22}, {3, 4}},
    {"NoSlotIsKeptForAWeaponTheChapterNeverOffers", {14}, {0, 1, 2}, {3, 4, 22}, {3, 4}},
    {"ThreeWeaponsNobodyAskedForStillGiveOneThatTakesTheSpare", {9}, {0, 1}, {3, 4, 5}, {3, 4, 5}},
};

INSTANTIATE_TEST_SUITE_P(Choices, BotChoiceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
