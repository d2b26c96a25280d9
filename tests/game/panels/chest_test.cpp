// The chest reward: which skills it can improve, its timing on real time,
// the free, take-all and coin buttons, and what each of them costs.
#include <numeric>
#include <vector>

#include "game/skills/SkillManager.h"
#include "game/ui/RandomChest.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

// The tag doubles as the index into the roster's skillLevels.
struct Owned {
  int32_t tag;
  int32_t level;
};

// Each test starts a run, sets the roster with Own, opens the chest and taps its buttons by path.
// ExpectBackInPlay then checks that the chest has handed control back to the run.
class ChestTest : public PanelTest {
 protected:
  RandomChest& chest() { return Get<RandomChest>("ChestPanel"); }
  SkillManager& roster() { return *SkillManager::instance; }
  // The roster holds exactly these skills at these levels.
  void Own(std::vector<Owned> red, std::vector<Owned> blue) {
    roster().existRedSkills.clear();
    roster().existBlueSkills.clear();
    // All levels are cleared, not only those of the listed skills, because red and blue share this
    // array and TotalLevels adds up the whole of it.
    std::fill(roster().skillLevels.begin(), roster().skillLevels.end(), 0);
    for (Owned o : red) {
      roster().existRedSkills.push_back(o.tag);
      roster().skillLevels[static_cast<size_t>(o.tag)] = o.level;
    }
    for (Owned o : blue) {
      roster().existBlueSkills.push_back(o.tag);
      roster().skillLevels[static_cast<size_t>(o.tag)] = o.level;
    }
  }
  // The rewards are drawn at random, so the tests compare the sum of all levels instead of
  // guessing which skill grew.
  int TotalLevels() { return std::accumulate(roster().skillLevels.begin(), roster().skillLevels.end(), 0); }
  void OpenChest() {
    // Opens the chest by way of the game state, as a run does, so that the freeze and the return
    // to play are tested with it.
    gm()._setGameState(GameState::GetChest);
    ASSERT_TRUE(Shown("ChestPanel"));
  }
  // Opens the chest and waits for the take-all and free buttons.
  void OpenAndWaitForTheButtons() {
    OpenChest();
    // The free button is the last to appear, a second after the take-all one, so waiting for it
    // covers both. The limit is eight seconds.
    ASSERT_TRUE(f.RunUntil([&] { return Shown("ChestPanel/RandomPanel/FreeButton"); }, 60 * 8));
    f.Frames(20);  // the buttons' pop-in
  }
  void ExpectBackInPlay() {
    EXPECT_EQ(gm().gameState, GameState::Play);
    EXPECT_FALSE(Shown("ChestPanel"));
    EXPECT_TRUE(gm().playPanel->activeSelf());
  }
};

TEST_F(ChestTest, TheChestOffersOwnedSkillsThatCanStillGrowBlueOnesFirst) {
  struct Case {
    std::vector<Owned> red, blue;
    std::vector<int32_t> offered;
  };
  // The limits show in pairs: skills 0 and 21 are offered at 9 while 3 and 22 are not at 10. Skill
  // 28 is offered at 1 but not at 2, and 29 at 4 but not at 5. Within a colour the roster's order
  // is kept.
  const Case cases[] = {
      {{{0, 9}, {3, 10}}, {{21, 9}, {22, 10}}, {21, 0}},
      {{{5, 1}}, {{28, 1}, {29, 4}}, {28, 29, 5}},
      {{{5, 1}}, {{28, 2}, {29, 5}}, {5}},
      {{{2, 3}, {7, 1}}, {}, {2, 7}},
  };
  StartRun();
  for (const Case& c : cases) {
    Own(c.red, c.blue);
    OpenChest();
    EXPECT_EQ(chest().existSkill, c.offered);
    // Switched off so that the next case opens the chest anew and its list is built from the new
    // roster.
    chest().gameObject().SetActive(false);
  }
}

TEST_F(ChestTest, WithEverySkillAtItsBestTheChestOffersTenCoinsTimesTheCoinRate) {
  StartRun();
  Own({{0, 10}, {4, 10}}, {{28, 2}, {29, 5}});
  player().coinRate = 1.5f;
  int coins = player().coin;
  OpenChest();
  EXPECT_FALSE(Shown("ChestPanel/RandomPanel"));
  ASSERT_TRUE(Shown("ChestPanel/CoinOffer/CoinButton"));
  Tap("ChestPanel/CoinOffer/CoinButton");
  // Ten coins times the rate of 1.5 make 15.
  EXPECT_EQ(player().coin, coins + 15);
  ExpectBackInPlay();
  // The next chest with something to improve shows the reel again.
  Own({{0, 3}}, {});
  OpenChest();
  EXPECT_TRUE(Shown("ChestPanel/RandomPanel"));
  EXPECT_FALSE(Shown("ChestPanel/CoinOffer"));
}

TEST_F(ChestTest, TheRewardsShowOnRealTimeAndTheTakeAllButtonComesASecondBeforeTheFreeOne) {
  StartRun();
  Own({{0, 1}, {3, 2}}, {{21, 1}});
  OpenChest();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  const float reel = chest().animationTime;
  int64_t start = eng::Time::frameCount();
  // Counts frames and not game time, which stands still while the chest is open.
  auto seconds = [&] { return static_cast<float>(eng::Time::frameCount() - start) / 60.0f; };
  EXPECT_FALSE(Shown("ChestPanel/RandomPanel/Bonus1"));
  ASSERT_TRUE(f.RunUntil([&] { return Shown("ChestPanel/RandomPanel/Bonus1"); }, 600));
  // Measured from the opening, the first bonus comes half a second after the reel ends, the second
  // at 1, the take-all button at 2 and the free one at 3. The margin of 0.05 is three frames.
  EXPECT_NEAR(seconds(), reel + 0.5f, 0.05f);
  ASSERT_TRUE(f.RunUntil([&] { return Shown("ChestPanel/RandomPanel/Bonus2"); }, 600));
  EXPECT_NEAR(seconds(), reel + 1.0f, 0.05f);
  ASSERT_TRUE(f.RunUntil([&] { return Shown("ChestPanel/RandomPanel/TakeAllButton"); }, 600));
  EXPECT_NEAR(seconds(), reel + 2.0f, 0.05f);
  EXPECT_FALSE(Shown("ChestPanel/RandomPanel/FreeButton"));
  ASSERT_TRUE(f.RunUntil([&] { return Shown("ChestPanel/RandomPanel/FreeButton"); }, 600));
  EXPECT_NEAR(seconds(), reel + 3.0f, 0.05f);

  // One slot of the reel stays, showing the main reward in its colour's frame.
  int shownSlots = 0;
  for (eng::Image* slot : chest().randomSkillImgs) shownSlots += slot->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shownSlots, 1);
  const std::vector<int32_t> offered{21, 0, 3};
  // Each draw has to be one of the offered skills, but the three are not required to differ.
  for (int32_t drawn : {chest().randomSkill, chest().bonusSkill1, chest().bonusSkill2})
    EXPECT_NE(std::find(offered.begin(), offered.end(), drawn), offered.end()) << drawn;
  // Tags above 20 are the blue skills, so the frame's colour follows from the tag alone.
  EXPECT_EQ(chest().frame->sprite, chest().randomSkill > 20 ? chest().blueFrame : chest().yellowFrame);
}

TEST_F(ChestTest, TheFreeButtonTakesTheMainRewardAloneAndCostsNothing) {
  StartRun();
  // With a single skill owned the draw has only one outcome, so its level can be checked directly.
  Own({{0, 1}}, {});
  player().ticket = 3;
  OpenAndWaitForTheButtons();
  Tap("ChestPanel/RandomPanel/FreeButton");
  EXPECT_EQ(roster().skillLevels[0], 2);
  EXPECT_EQ(player().ticket, 3);
  ExpectBackInPlay();
}

TEST_F(ChestTest, TakingAllWithATicketGrantsThreeLevelsAndSpendsExactlyOneTicket) {
  StartRun();
  Own({{0, 1}, {3, 1}}, {{21, 1}});
  player().ticket = 2;
  // Taken before the buttons are awaited, so a level granted too early, while the reel is running,
  // would count as well.
  int before = TotalLevels();
  OpenAndWaitForTheButtons();
  Tap("ChestPanel/RandomPanel/TakeAllButton");
  // The main reward and the two bonuses are worth one level each. No ad may be requested, since
  // the ticket has already paid.
  EXPECT_EQ(TotalLevels(), before + 3);
  EXPECT_EQ(player().ticket, 1);
  EXPECT_EQ(ads().requests, 0);
  ExpectBackInPlay();
}

TEST_F(ChestTest, TakingAllWithoutTicketsWatchesTheChestAdAndLeavesTheTicketsAlone) {
  StartRun();
  Own({{0, 1}, {3, 1}}, {{21, 1}});
  player().ticket = 0;
  int before = TotalLevels();
  OpenAndWaitForTheButtons();
  Tap("ChestPanel/RandomPanel/TakeAllButton");
  // Checked before the ad is watched: the tap only makes the request, and the levels come with its
  // answer.
  EXPECT_EQ(ads().lastPlacement, "GetChest");
  WatchAd();
  EXPECT_EQ(TotalLevels(), before + 3);
  EXPECT_EQ(player().ticket, 0);
  ExpectBackInPlay();
}

TEST_F(ChestTest, ASkippedChestAdClosesTheChestWithoutAnyReward) {
  StartRun();
  Own({{0, 1}}, {});
  player().ticket = 0;
  int before = TotalLevels();
  OpenAndWaitForTheButtons();
  Tap("ChestPanel/RandomPanel/TakeAllButton");
  SkipAd();
  // A skip still closes the chest, so the player loses the free reward along with the other two.
  EXPECT_EQ(TotalLevels(), before);
  EXPECT_EQ(player().ticket, 0);
  ExpectBackInPlay();
}

TEST_F(ChestTest, WithoutANetworkTheChestStaysOpenForTheFreeReward) {
  StartRun();
  Own({{0, 1}}, {});
  player().ticket = 0;
  OpenAndWaitForTheButtons();
  // Cut only once the buttons are up. With no tickets the take-all button depends on an ad, and
  // the failure must leave the chest open or the player would get nothing at all.
  eng::Platform::SetReachable(false);
  Tap("ChestPanel/RandomPanel/TakeAllButton");
  EXPECT_TRUE(Shown("ChestPanel"));
  EXPECT_EQ(gm().gameState, GameState::GetChest);
  Tap("ChestPanel/RandomPanel/FreeButton");
  EXPECT_EQ(roster().skillLevels[0], 2);
  ExpectBackInPlay();
}

TEST_F(ChestTest, EachRewardShownIsNamedUnderItsPicture) {
  StartRun();
  Own({{0, 3}, {4, 2}}, {{22, 1}});
  OpenAndWaitForTheButtons();
  for (const char* label : {"ChestPanel/RandomPanel/RewardName", "ChestPanel/RandomPanel/Bonus1/Name",
                            "ChestPanel/RandomPanel/Bonus2/Name"}) {
    SCOPED_TRACE(label);
    EXPECT_TRUE(Shown(label));
    EXPECT_FALSE(Get<eng::Text>(label).text.empty());
  }
  // Only the main reward is compared with the skill drawn. For the two bonuses it is enough that
  // their names are visible and not empty.
  EXPECT_EQ(Get<eng::Text>("ChestPanel/RandomPanel/RewardName").text, RandomChest::SkillName(chest().randomSkill));
}

}  // namespace
}  // namespace game::panels_test
