// The skill roster in a whole chapter scene: the candidates of a choice,
// how they are drawn into the three buttons, the blue skills' effects, the
// complete roster, and the restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/Chapters.h"
#include "game/run/GameManager.h"
#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/HackSkill.h"
#include "game/skills/NearestBulletSpawn.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ShowSkill.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// These tests load a chapter scene, put the roster into a chosen state by writing its public lists
// and levels directly, run a draw, and read the result from the three buttons. The helpers reach
// the roster and the hero through static instances, so a SceneFixture must be alive before any of
// them is called. Draws are random: what can be offered is gathered over many draws, and rates are
// checked against wide bounds. Owned lists and skillLevels are the roster's own record, separate
// from the level and numbers kept in each ProjectileSkill, and tests of effects read the latter or
// the hero.
SkillManager& Roster() {
  return *SkillManager::instance;
}
Player& Hero() {
  return *Player::instance;
}

// Reads the tags from left to right. A button with nothing to offer reads -1, so the result can
// hold -1 more than once.
std::array<int32_t, 3> Shown() {
  std::array<int32_t, 3> out{};
  for (int i = 0; i < 3; ++i) out[static_cast<size_t>(i)] = Roster().buttons[static_cast<size_t>(i)]->skillTag;
  return out;
}

eng::Vec2 ButtonPosition(int i) {
  return Roster().buttons[static_cast<size_t>(i)]->gameObject().GetComponent<eng::RectTransform>()->anchoredPosition;
}

bool ButtonShown(int i) {
  return Roster().buttons[static_cast<size_t>(i)]->gameObject().activeSelf();
}

// Gives the hero skills at levels (bookkeeping only, as the panel does it).
void Own(std::initializer_list<std::pair<int32_t, int32_t>> skills) {
  // Tags up to kLastRed go to the red list and the rest to the blue one. Nothing checks for
  // duplicates, so naming a tag in two calls would list it twice and fill a second slot. The
  // ProjectileSkill objects keep their own level and stay inactive.
  for (auto [tag, level] : skills) {
    (tag <= SkillTag::kLastRed ? Roster().existRedSkills : Roster().existBlueSkills).push_back(tag);
    Roster().skillLevels[static_cast<size_t>(tag)] = level;
  }
}

// Every tag that the choice put on a button over many draws: what the
// roster offers. (The candidate lists themselves shrink as a draw shows them.)
std::set<int32_t> ShownOver(int draws = 120) {
  // The result of RandomSkill is ignored. A failed draw leaves the buttons as they were, so the
  // tags of an earlier draw would be collected again; use this where a candidate exists. With
  // eight even candidates one draw misses a given tag with chance 5/8, so 120 draws practically
  // never miss it.
  std::set<int32_t> out;
  for (int d = 0; d < draws; ++d) {
    Roster().RandomSkill();
    for (int32_t tag : Shown())
      if (tag >= 0) out.insert(tag);
  }
  return out;
}

// The boundary tag kLastRed itself belongs to the red side, in line with the split in Own.
std::set<int32_t> Red(const std::set<int32_t>& tags) {
  std::set<int32_t> out;
  for (int32_t t : tags)
    if (t <= SkillTag::kLastRed) out.insert(t);
  return out;
}

std::set<int32_t> Blue(const std::set<int32_t>& tags) {
  std::set<int32_t> out;
  for (int32_t t : tags)
    if (t > SkillTag::kLastRed) out.insert(t);
  return out;
}

// Runs 120 real draws, so it also changes the buttons and the candidate lists. Set up state before
// the call and don't rely on earlier button contents after it.
bool Offered(int32_t tag) {
  return ShownOver().count(tag) > 0;
}

TEST(SkillRoster, TheFirstChoiceShowsThreeDistinctEntriesOfTheIntroListDrawnUniformly) {
  SceneFixture f(1);
  // Hero level 1 is what selects the intro list; later tests raise the level to get the ordinary
  // candidates.
  ASSERT_EQ(Hero().level, 1);
  const std::vector<int32_t> intro{0, 1, 4, 7, 8, 9};
  std::map<int32_t, int> seen;
  constexpr int kDraws = 600;
  for (int d = 0; d < kDraws; ++d) {
    ASSERT_TRUE(Roster().RandomSkill());
    auto shown = Shown();
    std::set<int32_t> distinct(shown.begin(), shown.end());
    // A set drops repeats, so three elements mean three different tags.
    ASSERT_EQ(distinct.size(), 3u);
    for (int32_t tag : shown) {
      ASSERT_NE(std::find(intro.begin(), intro.end(), tag), intro.end()) << tag;
      ++seen[tag];
    }
  }
  // 300 showings expected per entry; a fair draw stays well inside this.
  for (int32_t tag : intro) {
    // Each entry is shown in half of the 600 draws, with a standard deviation of about 12. The
    // margin of 70 is more than five of those, so a fair draw hardly ever fails.
    EXPECT_GT(seen[tag], 230) << tag;
    EXPECT_LT(seen[tag], 370) << tag;
  }
}

// The four red levels decide how many candidates are left: a skill at 10 is out, one at 9 is still
// in. The x of a hidden button is a filler that the test does not compare.
struct FewCase {
  const char* name;
  std::array<int32_t, 4> redLevels;  // of red skills 0, 1, 4, 8
  std::array<int32_t, 3> shown;
  std::array<bool, 3> visible;
  std::array<float, 3> x;
};
inline void PrintTo(const FewCase& c, std::ostream* os) {
  *os << c.name;
}

class FewCandidates : public ::testing::TestWithParam<FewCase> {};

// Two candidates use the outer buttons at -200 and 200 with the middle one hidden. A single
// candidate uses the left button, moved to x 0.
TEST_P(FewCandidates, FewerThanThreeCandidatesHideButtonsAndMoveTheOthers) {
  const FewCase c = GetParam();
  SceneFixture f(1);
  // Any level past 1 avoids the intro list, which would offer skills regardless of this set-up.
  Hero().level = 12;
  // Four owned red skills close the list to new ones, and the blue skills in the next line stand
  // at their tops. What remains are the red skills below 10: with levels 10, 10, 9, 9 those are
  // tags 4 and 8.
  Own({{0, c.redLevels[0]}, {1, c.redLevels[1]}, {4, c.redLevels[2]}, {8, c.redLevels[3]}});
  Own({{21, 10}, {22, 10}, {28, 2}, {29, 5}});
  ASSERT_TRUE(Roster().RandomSkill());
  EXPECT_EQ(Shown(), c.shown);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ButtonShown(i), c.visible[static_cast<size_t>(i)]);
    if (c.visible[static_cast<size_t>(i)]) {
      EXPECT_FLOAT_EQ(ButtonPosition(i).x, c.x[static_cast<size_t>(i)]);
      EXPECT_FLOAT_EQ(ButtonPosition(i).y, -139);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FewCandidates,
    ::testing::Values(FewCase{"TwoCandidates", {10, 10, 9, 9}, {4, -1, 8}, {true, false, true}, {-200, 0, 200}},
                      FewCase{"OneCandidate", {10, 10, 10, 9}, {8, -1, -1}, {true, false, false}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkillRoster, WithNoCandidateTheChoiceFailsAndTheButtonsKeepWhatTheyShowed) {
  SceneFixture f(1);
  // A successful first draw puts known tags on the buttons, so the later comparison can tell
  // untouched buttons from cleared ones.
  ASSERT_TRUE(Roster().RandomSkill());
  const auto before = Shown();
  Hero().level = 20;
  // Both sides are full and at their tops, so no candidate is left from either.
  Own({{0, 10}, {1, 10}, {4, 10}, {8, 10}, {21, 10}, {22, 10}, {28, 2}, {29, 5}});
  EXPECT_FALSE(Roster().RandomSkill());
  EXPECT_EQ(Shown(), before);
}

TEST(SkillRoster, ALevelUpWithNothingLeftToDrawOffersTheCoinsNotTheLastChoices) {
  // Outside the first chapter skill 28's second level waits for hero level
  // 16: at 12 nothing is left to draw, yet the roster is not complete.
  SceneFixture f(2);
  Hero().level = 12;
  Own({{0, 10}, {1, 10}, {4, 10}, {8, 10}, {21, 10}, {22, 10}, {23, 10}, {28, 1}});
  // Makes sure the coins below come from the failed draw and not from the separate case of a
  // complete roster.
  ASSERT_FALSE(Roster().checkFullLevel());
  Roster().buttons[0]->RenderSkill(0);  // what the previous choice left on the buttons
  Roster().buttons[1]->RenderSkill(23);
  // Passing through Play makes the next call a real change of state and not a repeat of the
  // current one.
  GameManager::instance->_setGameState(GameState::Play);
  GameManager::instance->_setGameState(GameState::LevelUp);
  ASSERT_TRUE(f.RunUntil([] { return GameManager::instance->gameState == GameState::LevelUp; }, 120));
  // The planted tags 0 and 23 must be gone. A failed draw alone keeps the old buttons, so the
  // level-up has to put the coin choice in their place.
  EXPECT_EQ(Shown(), (std::array<int32_t, 3>{SkillTag::kCoin, -1, -1}));
}

TEST(SkillRoster, EightCandidatesAtLevelFiveSetTheRedRateToFiftyAndAreDrawnUniformly) {
  SceneFixture f(1);
  Hero().level = 5;
  // Four owned red skills allow no fifth, so the candidates are these four plus the blue skills
  // 21, 22, 28 and 29: eight in all.
  Own({{0, 1}, {1, 1}, {4, 1}, {8, 1}});
  std::map<int32_t, int> seen;
  constexpr int kDraws = 800;
  for (int d = 0; d < kDraws; ++d) {
    // Put back to 20 before each draw, so the 50 read afterwards was set by this very draw.
    Roster().activeSkillRate = 20;
    ASSERT_TRUE(Roster().RandomSkill());
    // The red and blue lists still hold all eight after the draw, although three of them are now
    // on buttons.
    ASSERT_EQ(Roster().currentRedSkills.size() + Roster().currentBlueSkills.size(), 8u);
    EXPECT_EQ(Roster().activeSkillRate, 50);
    auto shown = Shown();
    ASSERT_EQ(std::set<int32_t>(shown.begin(), shown.end()).size(), 3u);
    for (int32_t tag : shown) ++seen[tag];
  }
  ASSERT_EQ(seen.size(), 8u);
  for (auto [tag, n] : seen) {  // 300 expected each
    // 800 draws of three among eight give 300 per tag with a standard deviation of about 14, so
    // the bounds are about five deviations away.
    EXPECT_GT(n, 230) << tag;
    EXPECT_LT(n, 370) << tag;
  }
}

// Whether a draw was weighted: only the weighted draw sorts the candidates
// into the small and big lists (both are emptied before the gate).
bool Weighted() {
  // Reads what the latest draw left behind, so it must be called before the next RandomSkill
  // empties the lists again.
  return !Roster().smallSkillList.empty() || !Roster().bigSkillList.empty();
}

TEST(SkillRoster, WithNineOrMoreCandidatesAboutThreeDrawsInTenAreWeighted) {
  SceneFixture f(1);
  Hero().level = 5;
  // With one red skill owned the chapter's other weapons stay open, which lifts the number of
  // candidates to nine or more.
  Own({{0, 1}});
  constexpr int kDraws = 1500;
  int weighted = 0;
  for (int d = 0; d < kDraws; ++d) {
    ASSERT_TRUE(Roster().RandomSkill());
    // A draw takes the three shown tags out of totalSkills, so they are added back to get the
    // number it started with.
    ASSERT_GE(Roster().totalSkills.size() + 3, 9u) << "three were shown";
    weighted += Weighted() ? 1 : 0;
  }
  // A draw below 30 of 0..98: 455 of 1,500 expected (half would be 750).
  EXPECT_GT(weighted, 390);
  // The standard deviation is about 18, so the bounds lie a little over three and a half
  // deviations from 455. An even chance, at 750, would land far outside.
  EXPECT_LT(weighted, 520);
}

TEST(SkillRoster, TheRedRateTipsTheWeightedSlotsTowardRedAndItsRestTowardBlue) {
  SceneFixture f(1);
  Hero().level = 5;
  Own({{0, 1}});  // average score 5: the first slot takes a low-scoring skill
  for (int32_t rate : {90, 10}) {
    SCOPED_TRACE(rate);
    int red = 0, slots = 0;
    for (int d = 0; d < 800; ++d) {
      // Set again for each draw because a draw can change it, as the eight-candidate test shows
      // when 20 becomes 50.
      Roster().activeSkillRate = rate;
      ASSERT_TRUE(Roster().RandomSkill());
      // Draws that were not weighted ignore the rate and would pull the share toward the plain mix
      // of candidates.
      if (!Weighted()) continue;
      // The first slot is picked by score, so just the second and third can show the effect of the
      // rate.
      for (int i : {1, 2}) {
        ++slots;
        red += Shown()[static_cast<size_t>(i)] <= SkillTag::kLastRed ? 1 : 0;
      }
    }
    // About 800 x 0.3 x 2 = 485 slots are expected. The floor of 300 keeps the share below from
    // resting on a small sample.
    ASSERT_GT(slots, 300);
    const double share = static_cast<double>(red) / slots;
    if (rate == 90) {
      // The rate acts as a percentage for red: 90 should give a share near 0.9 and 10 one near
      // 0.1, each with room for chance.
      EXPECT_GT(share, 0.8);
    } else {
      EXPECT_LT(share, 0.2);
    }
  }
}

TEST(SkillRoster, FourOwnedRedSkillsOfferNoNewRedSkill) {
  SceneFixture f(1);
  Hero().level = 9;
  Own({{0, 3}, {1, 3}, {4, 3}, {8, 3}});
  // Four is the limit for owned red skills: once it is reached, the owned list replaces the
  // chapter's list as the source.
  EXPECT_EQ(Red(ShownOver()), (std::set<int32_t>{0, 1, 4, 8}));
  // With three owned the chapter's whole list (of weapons) is open again.
  Roster().existRedSkills.pop_back();
  // Only indexes that have a weapon count, since the chapter's list may name others that the
  // roster must skip.
  std::set<int32_t> open;
  for (int32_t tag : ChapterManager::instance->redSkillList)
    if (Roster().RedSkill(tag)) open.insert(tag);
  // Guards the comparison below against passing on a nearly empty set.
  EXPECT_GE(open.size(), 6u);
  EXPECT_EQ(Red(ShownOver()), open);
}

TEST(SkillRoster, ARedIndexWithoutAWeaponIsNeverOfferedAndAButtonShowingOneTakesNothing) {
  SceneFixture f(1);
  ASSERT_EQ(Roster().RedSkill(20), nullptr) << "index 20 holds no weapon";
  Hero().level = 9;
  // The index goes into both lists because the first choice draws from the intro list and later
  // choices from the chapter's list; each has to filter it.
  ChapterManager::instance->redSkillList.push_back(20);
  ChapterManager::instance->introRedSkills.push_back(20);
  EXPECT_EQ(Red(ShownOver()).count(20), 0u);
  Hero().level = 1;
  EXPECT_EQ(Red(ShownOver()).count(20), 0u) << "nor in the first choice";
  ShowSkill& button = *Roster().buttons[0];
  button.RenderSkill(20);
  // Pressing a button that was made to show the index must neither raise its level nor use up one
  // of the four red slots.
  button.LevelUp();
  EXPECT_EQ(Roster().LevelOf(20), 0);
  EXPECT_TRUE(Roster().existRedSkills.empty());
}

TEST(SkillRoster, FourOwnedBlueSkillsOfferOnlyThoseFour) {
  SceneFixture f(1);
  Hero().level = 9;
  // A roster whose blue skills are not the level-up four (chests can grant
  // levels of others): the owned list is the only source once it is full.
  Own({{21, 2}, {22, 2}, {29, 2}, {24, 2}});
  // Tag 28 is missing although its level is 0, because four owned blue skills close the list to
  // new ones. Tag 24 is offered because it is owned.
  EXPECT_EQ(Blue(ShownOver()), (std::set<int32_t>{21, 22, 24, 29}));
  Roster().existBlueSkills.pop_back();
  // The list lost its last entry, 24. With three owned the usual four are open again: 28 comes in,
  // and 24 drops out although its level is still 2.
  EXPECT_EQ(Blue(ShownOver()), (std::set<int32_t>{21, 22, 28, 29}));
}

// The level is the one the skill has before the choice, so a level of 1 asks whether the second
// level is offered.
struct Rule28Case {
  int chapter;
  int32_t heroLevel;
  int32_t level28;
  bool offered;
};
inline void PrintTo(const Rule28Case& c, std::ostream* os) {
  *os << "chapter=" << c.chapter << " "
      << "heroLevel=" << c.heroLevel << " "
      << "level28=" << c.level28 << " "
      << "offered=" << (c.offered ? "true" : "false");
}

class Skill28 : public ::testing::TestWithParam<Rule28Case> {};

TEST_P(Skill28, TheExtraProjectileSkillWaitsForHeroLevelsEightAndSixteenOutsideTheFirstChapter) {
  const Rule28Case c = GetParam();
  SceneFixture f(c.chapter);
  Hero().level = c.heroLevel;
  // Writing the level is enough: the rule reads skillLevels, and leaving the owned list empty
  // keeps the limit of four out of play.
  Roster().skillLevels[28] = c.level28;
  Roster().RandomSkill();
  EXPECT_EQ(Offered(28), c.offered) << "chapter " << c.chapter << ", hero level " << c.heroLevel << ", skill level "
                                    << c.level28;
}

// In chapter 2 the first level opens at hero level 8 (7 does not do) and the second at 16 (15 does
// not do). Chapter 1 has no such wait, and level 2 is the top in both.
INSTANTIATE_TEST_SUITE_P(Levels, Skill28,
                         ::testing::Values(Rule28Case{2, 7, 0, false}, Rule28Case{2, 8, 0, true},
                                           Rule28Case{2, 15, 1, false}, Rule28Case{2, 16, 1, true},
                                           Rule28Case{2, 40, 2, false}, Rule28Case{1, 2, 0, true},
                                           Rule28Case{1, 2, 1, true}, Rule28Case{1, 2, 2, false}));

// The level is again the one before the choice, so the last level that is still offered is the top
// minus one.
struct CapCase {
  int32_t tag;
  int32_t level;
  bool offered;
};
inline void PrintTo(const CapCase& c, std::ostream* os) {
  *os << "tag=" << c.tag << " "
      << "level=" << c.level << " "
      << "offered=" << (c.offered ? "true" : "false");
}

class BlueCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(BlueCaps, SpeedIsOfferedUntilLevelFiveAndCooldownAndRadiusUntilTen) {
  const CapCase c = GetParam();
  SceneFixture f(1);
  Hero().level = 3;
  // The skill is not added to the owned list, so the level alone decides whether it is offered.
  Roster().skillLevels[static_cast<size_t>(c.tag)] = c.level;
  Roster().RandomSkill();
  EXPECT_EQ(Offered(c.tag), c.offered);
}

// Each cap is tested on both sides: 4 and 5 for tag 29, 9 and 10 for tags 21 and 22.
INSTANTIATE_TEST_SUITE_P(Caps, BlueCaps,
                         ::testing::Values(CapCase{29, 0, true}, CapCase{29, 4, true}, CapCase{29, 5, false},
                                           CapCase{21, 9, true}, CapCase{21, 10, false}, CapCase{22, 9, true},
                                           CapCase{22, 10, false}));

TEST(SkillRoster, AHighScoringRosterIsOfferedALowScoringSkillFirst) {
  SceneFixture f(1);
  Own({{7, 1}, {21, 1}});
  // The two owned skills average 7.5, high enough for the first slot to be filled from the
  // low-scoring side, with a score of 4 or less.
  EXPECT_FLOAT_EQ(Roster().getAvgSkillPoint(), 7.5f);
  for (int d = 0; d < 40; ++d) {
    // ActiveRandom is called directly, without the random gate of RandomSkill, so the lists that
    // RandomSkill would prepare are filled here by hand. They are rebuilt on each pass because a
    // draw removes what it shows, and the total must stay the union of the red and blue lists.
    Roster().totalSkills = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22, 28, 29};
    Roster().currentRedSkills = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Roster().currentBlueSkills = {21, 22, 28, 29};
    Roster().smallSkillList.clear();
    Roster().bigSkillList.clear();
    Roster().ActiveRandom(Roster().getAvgSkillPoint());
    const int32_t first = Shown()[0];
    // kScores is indexed by tag. The first slot is held to the score rule, while the other two
    // need only be different tags.
    EXPECT_LE(SkillManager::kScores[static_cast<size_t>(first)], 4) << first;
    auto shown = Shown();
    EXPECT_EQ(std::set<int32_t>(shown.begin(), shown.end()).size(), 3u);
  }
}

TEST(SkillRoster, TheRosterIsCompleteWithFourRedAtTenAndTheFourBlueAtTheirTops) {
  SceneFixture f(1);
  Own({{0, 10}, {1, 10}, {4, 10}, {8, 10}, {21, 10}, {22, 10}, {28, 2}, {29, 5}});
  EXPECT_TRUE(Roster().checkFullLevel());
  // Tag 29 tops out at 5, so one level less is enough to make the roster incomplete again.
  Roster().skillLevels[29] = 4;
  EXPECT_FALSE(Roster().checkFullLevel());
}

TEST(SkillRoster, TheCoinChoiceTakesTheLeftButtonWhereItStandsAndHidesTheOthers) {
  SceneFixture f(1);
  // Read before the coin choice so the end of the test can show that the button did not move. This
  // differs from a single skill candidate, whose button is moved to x 0.
  const eng::Vec2 left = ButtonPosition(0);
  Roster().RandomCoin();
  EXPECT_EQ(Shown(), (std::array<int32_t, 3>{SkillTag::kCoin, -1, -1}));
  EXPECT_TRUE(ButtonShown(0));
  EXPECT_FALSE(ButtonShown(1));
  EXPECT_FALSE(ButtonShown(2));
  EXPECT_EQ(ButtonPosition(0), left);
}

// --- blue skills ------------------------------------------------------------------------

TEST(BlueSkills, QuickHandsTwiceShortensEveryRedSkillsCooldownTo0Point9216OwnedOrNot) {
  SceneFixture f(1);
  ASSERT_GE(Roster().projectileSkills.size(), 4u);
  // One skill is active and the rest are not, so the loop below covers both states.
  Hero().transform().GetChild(0).gameObject().SetActive(true);  // one of them owned
  std::vector<float> before;
  for (ProjectileSkill* s : Roster().projectileSkills) before.push_back(s->cooldown);
  Roster().LevelUpBlueSkill(21);
  Roster().LevelUpBlueSkill(21);
  // Each level multiplies the cooldown by 0.96, and 0.96 x 0.96 = 0.9216: a cooldown of 5 s would
  // end at 4.608 s. Adding two cuts of 4% of the start would give 0.92 instead.
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(Roster().projectileSkills[i]->cooldown, before[i] * 0.9216f, 1e-5f) << i;
  EXPECT_EQ(Roster().skillLevels[21], 2);
}

// The tenth is cut to a whole number and raised to at least 1: 35 gains 3 and becomes 38, 7 would
// gain 0 but gets 1, and even 0 becomes 1.
struct EdgeCase {
  int32_t damage;
  int32_t after;
};
inline void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << "damage=" << c.damage << " "
      << "after=" << c.after;
}

class SharpEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SharpEdge, TheDamageSkillAddsATenthInWholeNumbersAndAtLeastOne) {
  SceneFixture f(1);
  // All skills get the same starting damage in place of their own, so one expected value fits them
  // all.
  for (ProjectileSkill* s : Roster().projectileSkills) s->_setDamage(GetParam().damage);
  Roster().LevelUpBlueSkill(24);
  for (ProjectileSkill* s : Roster().projectileSkills) EXPECT_EQ(s->damage, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Damages, SharpEdge,
                         ::testing::Values(EdgeCase{7, 8}, EdgeCase{35, 38}, EdgeCase{0, 1}, EdgeCase{100, 110}));

TEST(BlueSkills, TheRadiusSkillGivesEachSkillATenthOfItsBaseRadiusMore) {
  SceneFixture f(1);
  NearestBulletSpawn* bullets = nullptr;
  // Any skill with a radius would do; this one is found by its type so the test does not depend on
  // its position in the list.
  for (ProjectileSkill* s : Roster().projectileSkills)
    if (auto* b = dynamic_cast<NearestBulletSpawn*>(s)) bullets = b;
  ASSERT_NE(bullets, nullptr);
  // The radius and the base differ on purpose. A tenth of the base is 0.3 and gives 2.3 and then
  // 2.6, while a tenth of the current radius would give 2.2 first.
  bullets->radius = 2;
  bullets->baseRadius = 3;
  Roster().LevelUpBlueSkill(22);
  EXPECT_FLOAT_EQ(bullets->radius, 2.3f);
  Roster().LevelUpBlueSkill(22);
  EXPECT_FLOAT_EQ(bullets->radius, 2.6f) << "a tenth of the base radius each time, not of the grown one";
  EXPECT_EQ(Roster().skillLevels[22], 2);
}

TEST(BlueSkills, TheHeroSkillsRaiseArmourMagnetRegenerationHealthAndSpeed) {
  SceneFixture f(1);
  Player& hero = Hero();
  // The values are taken before any level-up, so the checks below compare gains and do not depend
  // on the hero's starting numbers.
  const float def = hero.def, radius = hero._getExpRadius(), heal = hero.heal, hp = hero.hp;
  const float speed = Move::instance->moveSpeed;
  Roster().LevelUpBlueSkill(23);
  Roster().LevelUpBlueSkill(25);
  Roster().LevelUpBlueSkill(26);
  Roster().LevelUpBlueSkill(27);
  Roster().LevelUpBlueSkill(29);
  EXPECT_FLOAT_EQ(hero.def, def + 3);
  EXPECT_FLOAT_EQ(hero._getExpRadius(), radius + 0.5f);
  EXPECT_FLOAT_EQ(hero.heal, heal + 1);
  // Health grows by a tenth of baseHp, not of the current hp.
  EXPECT_FLOAT_EQ(hero.hp, hp + hero.baseHp * 0.1f);
  EXPECT_FLOAT_EQ(Move::instance->moveSpeed, speed + 0.3f);
  // Each call also has to record its level in the roster, besides changing the hero.
  for (int32_t tag : {23, 25, 26, 27, 29}) EXPECT_EQ(Roster().skillLevels[static_cast<size_t>(tag)], 1);
}

TEST(BlueSkills, MultishotAddsAProjectileToEverySkillAndShowsTheExtraOrbAtOnce) {
  SceneFixture f(1);
  AroundPlayerBulletSpawn* orbs = nullptr;
  for (ProjectileSkill* s : Roster().projectileSkills)
    if (auto* o = dynamic_cast<AroundPlayerBulletSpawn*>(s)) orbs = o;
  ASSERT_NE(orbs, nullptr);
  // The orb skill must be active with its pool made, otherwise there would be no ring to grow.
  orbs->gameObject().SetActive(true);
  orbs->CreatePool();
  std::vector<int32_t> before;
  for (ProjectileSkill* s : Roster().projectileSkills) before.push_back(s->count);
  Roster().LevelUpBlueSkill(28);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Roster().projectileSkills[i]->count, before[i] + 1);
  // Raising the count is not enough for orbs that are already out: the ring has to be rebuilt
  // within the same call, without waiting for the next volley.
  EXPECT_EQ(static_cast<int32_t>(orbs->AroundPlayerBullets.size()), orbs->count);
}

TEST(SkillRoster, ARedLevelForASkillNeverGainedStillCounts) {
  SceneFixture f(1);
  ProjectileSkill* s = Roster().RedSkill(4);
  ASSERT_NE(s, nullptr);
  ASSERT_FALSE(s->gameObject().activeSelf());
  Roster().LevelUpRedSkill(4);
  // The roster counts from 0 for a skill not owned, while the weapon starts at level 1. After one
  // level-up they therefore read 1 and 2.
  EXPECT_EQ(Roster().skillLevels[4], 1);
  EXPECT_EQ(s->level, 2);
  EXPECT_FALSE(s->gameObject().activeSelf()) << "it fires only once gained";
  Roster().LevelUpRedSkill(2);  // an index whose family is not built yet
  EXPECT_EQ(Roster().skillLevels[2], 1);
}

// The order of the hero's children is a contract: the position of a child is its red tag.
// Inserting or moving a child in the scene would give tags the wrong weapon.
TEST(SkillRoster, TheHeroChildIOfTheSceneHoldsRedSkillI) {
  SceneFixture f(1);
  for (int32_t i = 0; i <= SkillTag::kLastRed; ++i) {
    eng::GameObject& child = Hero().transform().GetChild(i).gameObject();
    EXPECT_FALSE(child.activeSelf()) << i;
    // A child may have no weapon component, and then just its inactive state is checked. The last
    // loop names the four indexes that must have one.
    if (ProjectileSkill* s = child.GetComponent<ProjectileSkill>()) {
      EXPECT_EQ(s->skillIndex, i);
    }
  }
  for (int32_t i : {0, 1, 4, 8}) EXPECT_NE(Roster().RedSkill(i), nullptr) << i;
}

TEST(SkillRoster, ARestartPutsEverySkillBackToLevelOneAndTheDamageScaleToOne) {
  SceneFixture f(1);
  // The scale is static and would carry over into the next run if Restart did not put it back.
  ProjectileSkill::damageScale = 3;
  // Each skill is activated, pooled and raised to level 3 first, so a reset that skipped one of
  // them would leave a visible difference.
  for (ProjectileSkill* s : Roster().projectileSkills) {
    s->gameObject().SetActive(true);
    s->CreatePool();
    s->_levelUp();
    s->_levelUp();
  }
  Own({{0, 3}, {21, 2}});
  // Neither the starting rate nor a round number set by a draw, so finding 35 afterwards shows
  // that Restart left it alone.
  Roster().activeSkillRate = 35;
  Roster().RandomSkill();
  Roster().RandomCoin();  // hides the two outer buttons
  Roster().Restart();
  EXPECT_FLOAT_EQ(ProjectileSkill::damageScale, 1);
  for (ProjectileSkill* s : Roster().projectileSkills) {
    EXPECT_EQ(s->level, 1);
    // Reset goes back to the base values stored in the skill itself, so this holds for any family
    // without naming numbers.
    EXPECT_EQ(s->damage, s->baseDamage);
    EXPECT_EQ(s->count, s->baseCount);
    EXPECT_FALSE(s->gameObject().activeSelf());
  }
  EXPECT_TRUE(Roster().existRedSkills.empty());
  EXPECT_TRUE(Roster().existBlueSkills.empty());
  // The list keeps its 30 entries and is zeroed, not cleared, because it is indexed directly by
  // tag.
  EXPECT_EQ(Roster().skillLevels, std::vector<int32_t>(30, 0));
  EXPECT_EQ(Roster().activeSkillRate, 35) << "the restart keeps the rate";
  // The ordinary places of three buttons. They must be restored because a choice with fewer
  // candidates moves the buttons and the coin choice hides two of them.
  const float xs[3] = {-320, 0, 320};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ButtonShown(i));
    EXPECT_EQ(ButtonPosition(i), (eng::Vec2{xs[i], -139}));
  }
}

TEST(SkillRoster, TheDevelopersButtonOpensAWeaponInChapterTensOwnListWhichTheRosterOffers) {
  SceneFixture f(10);
  ASSERT_NE(Chapter10::Instance, nullptr);
  ASSERT_EQ(Roster().allRedSkills, &Chapter10::Instance->redSkillList) << "the chapter's list itself, not a copy";
  // The component can sit on any object of the scene; it works on the chapter's list, not on its
  // own object.
  auto& hack = f.scene.gameManager->gameObject().AddComponent<HackSkill>();
  const size_t before = Chapter10::Instance->redSkillList.size();
  // Tag 21 lies on the blue side, so the call must leave the list at its old length.
  hack.SkillTag = 21;  // a passive: not a weapon to open
  hack.AddToSkillList();
  EXPECT_EQ(Chapter10::Instance->redSkillList.size(), before);
  hack.SkillTag = 18;
  hack.AddToSkillList();
  EXPECT_EQ(Chapter10::Instance->redSkillList.back(), 18);
  // Leaves the first choice behind, since at level 1 the draw would use the intro list and never
  // reach the tag just added.
  Hero().level = 4;
  // This chapter's list is tried with 200 draws, not the usual 120, which makes missing a single
  // tag by chance even less likely.
  EXPECT_TRUE(Red(ShownOver(200)).count(18)) << "the roster offers it at once";
}

}  // namespace
}  // namespace game
