// The level-up choice panel in a whole chapter scene: the choice buttons and
// their appear animation, taking a choice, the owned-skills strip, the bonus
// offer with its ticket and ad payments, and the skill catalogue's data file.
#include <gtest/gtest.h>

#include "engine/render/font.h"

#include <set>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/content/DataFile.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/PanelController.h"
#include "game/ui/ShowSkill.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"
#include "game/ui/UIManager.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Plays the level-up panel through taps in a freshly built scene and reads the result from the
// roster, the strip, the hero and the bonus panel. StartRun brings up the first choice,
// RenderSkill puts a known skill on a card in place of the drawn one, and Take waits for the card
// and taps it. Offer stages a later level-up by hand, and at level 6 taking its card leads on to
// the bonus offer. The order matters: a run must have started before a card is set or taken.
// Network reachability and the ad client are shared beyond one scene.
class SkillPanelTest : public ::testing::Test {
 protected:
  // Reachability is a static setting that one test switches off, so it is restored on both sides
  // of each test. The scene is a member and is therefore already built when SetUp runs.
  void SetUp() override { eng::Platform::SetReachable(true); }
  void TearDown() override { eng::Platform::SetReachable(true); }

  GameManager& gm() { return *f.scene.gameManager; }
  SkillManager& roster() { return *SkillManager::instance; }
  Player& hero() { return *Player::instance; }
  SkillListRender& strip() { return *SkillListRender::instance; }
  ShowSkill& button(int i) { return *roster().buttons[static_cast<size_t>(i)]; }
  BonusSkillPanel& bonus() { return *gm().bonusSkillPanel; }

  // The start button, the camera glide, and the first choice on screen.
  void StartRun() {
    f.TapWidget(*gm().startBtn);
    // An ASSERT in a helper returns from the helper only. The calling test goes on after a failure
    // here, so later failures may just be its consequences.
    ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 900));
  }
  // Waits for the button to appear, then taps it as a player would.
  void Take(int i) {
    // The game is frozen while cards appear, yet frames still advance their animation. A tap
    // before the button is interactable does nothing, hence the wait.
    ASSERT_TRUE(f.RunUntil([&] { return button(i).button->interactable; }, 120)) << "button " << i << " never appeared";
    f.TapWidget(button(i).gameObject());
  }
  // Opens the panel for a level-up at `level` offering `tag` on the left.
  void Offer(int32_t level, int32_t tag) {
    hero().level = level;
    // The card is set while the panel is still closed. Showing the panel does not draw new cards,
    // so this tag is the one that Take(0) takes.
    button(0).RenderSkill(tag);
    gm().gameState = GameState::LevelUp;  // what the run controller's level-up sets
    gm().levelUpPanel->SetActive(true);
  }

  SceneFixture f;
};

TEST_F(SkillPanelTest, TheFirstChoiceOffersThreeIntroSkillsAndTakingOneReturnsTheRunToPlay) {
  StartRun();
  EXPECT_EQ(PanelController::instance->levelText->text, "Level 1");
  std::set<int32_t> shown;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(button(i).gameObject().activeInHierarchy());
    shown.insert(button(i).skillTag);
  }
  // A set drops duplicates, so a size of 3 proves that the three cards differ.
  EXPECT_EQ(shown.size(), 3u);
  for (int32_t tag : shown) EXPECT_TRUE(std::set<int32_t>({0, 1, 4, 7, 8, 9}).count(tag)) << tag;
  const int32_t taken = button(1).skillTag;
  Take(1);
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(gm().levelUpPanel->activeSelf()) << "the tap closes the panel";
  EXPECT_EQ(roster().existRedSkills, (std::vector<int32_t>{taken}));
  EXPECT_EQ(roster().skillLevels[static_cast<size_t>(taken)], 1);
  // The hero's children are indexed by skill tag, so the weapon's object is the child with the
  // number of the taken skill.
  EXPECT_TRUE(hero().transform().GetChild(taken).gameObject().activeSelf());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0) << "frozen until the resume touch";
}

TEST_F(SkillPanelTest, AChoiceCanBeTakenOnlyOnceItsButtonHasAppearedWhileTheGameIsFrozen) {
  StartRun();
  ShowSkill& b = button(0);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_FALSE(b.button->interactable);
  EXPECT_FALSE(b.top->activeSelf());
  // The tap lands on the card while its button is not yet interactable; the state must stay at
  // Start.
  f.TapWidget(b.gameObject());  // too early: nothing happens
  EXPECT_EQ(gm().gameState, GameState::Start);
  ASSERT_TRUE(f.RunUntil([&] { return b.button->interactable; }, 60)) << "the animation runs on real time";
  EXPECT_TRUE(b.top->activeSelf());
  EXPECT_TRUE(b.bot->activeSelf());
  EXPECT_TRUE(b.animator->GetBool(ShowSkill::kIsRedSkill)) << "the first choice is a weapon";
}

struct NewSkillCase {
  int32_t tag;
  bool overlay;  // a red skill with a cooldown shows the overlay
  // Index in the strip. Red skills fill it from 0 and blue ones from 4.
  int slot;
};
// GoogleTest finds PrintTo by the type's namespace and uses it to show the parameter in listings
// and failures; without it a plain struct is printed as raw bytes.
inline void PrintTo(const NewSkillCase& c, std::ostream* os) {
  *os << "tag=" << c.tag << " "
      << "overlay=" << (c.overlay ? "true" : "false") << " "
      << "slot=" << c.slot;
}

// SkillPanelTest already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class NewSkillTest : public SkillPanelTest, public ::testing::WithParamInterface<NewSkillCase> {};

TEST_P(NewSkillTest, ANewSkillTakesTheFirstFreeSlotOfItsColourAtLevelOneAndTakingItAgainShowsTwo) {
  const NewSkillCase c = GetParam();
  StartRun();
  button(0).RenderSkill(c.tag);
  Take(0);
  // A reference, so the checks after the second choice read the same slot as it stands then.
  auto& slot = strip().skillList[static_cast<size_t>(c.slot)];
  EXPECT_EQ(slot.skill, c.tag);
  EXPECT_EQ(slot.level->text, "1");
  EXPECT_EQ(slot.skillImage->sprite, SkillRender::instance->_getSkillData(c.tag)->skillImage);
  EXPECT_TRUE(slot.frameImage->gameObject().activeSelf());
  // The guard lets the blue cases through, where a slot may have no overlay. The fill is still 1
  // because the game stays frozen after the choice and no cooldown time has run.
  if (slot.cooldownImage) {
    EXPECT_EQ(slot.cooldownImage->gameObject().activeSelf(), c.overlay);
    EXPECT_FLOAT_EQ(slot.cooldownImage->fillAmount, 1);
  }
  // The skill is already owned, so this choice raises it to level 2 in its slot instead of filling
  // another.
  Offer(2, c.tag);
  Take(0);
  EXPECT_EQ(slot.level->text, "2");
  EXPECT_EQ(roster().skillLevels[static_cast<size_t>(c.tag)], 2);
}

// Tags 0, 1, 7 and 8 are red and land in slot 0, of which only 0 and 8 show the overlay. Tags 21
// and 29 are blue and land in slot 4.
INSTANTIATE_TEST_SUITE_P(Skills, NewSkillTest,
                         ::testing::Values(NewSkillCase{0, true, 0}, NewSkillCase{1, false, 0},
                                           NewSkillCase{7, false, 0}, NewSkillCase{8, true, 0},
                                           NewSkillCase{21, false, 4}, NewSkillCase{29, false, 4}));

// The red rate just before one choice and the rate expected right after it.
struct RateCase {
  int32_t tag;
  int32_t before;
  int32_t after;
};
inline void PrintTo(const RateCase& c, std::ostream* os) {
  *os << "tag=" << c.tag << " "
      << "before=" << c.before << " "
      << "after=" << c.after;
}

class RateTest : public SkillPanelTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, ARedChoiceLowersTheRedRateByFiveWhileAboveFiveAndABlueOneRaisesIt) {
  const RateCase c = GetParam();
  StartRun();
  // Set once the run has begun, so the single choice below is the only step between before and
  // after.
  roster().activeSkillRate = c.before;
  button(0).RenderSkill(c.tag);
  Take(0);
  EXPECT_EQ(roster().activeSkillRate, c.after);
}

// The edge for red is the value 5: 6 still drops to 1, while 5 and 2 stay as they are. Blue has no
// ceiling at 100, since 100 becomes 105.
INSTANTIATE_TEST_SUITE_P(Rates, RateTest,
                         ::testing::Values(RateCase{0, 50, 45}, RateCase{0, 6, 1}, RateCase{0, 5, 5}, RateCase{0, 2, 2},
                                           RateCase{21, 50, 55}, RateCase{22, 100, 105}));

TEST_F(SkillPanelTest, TheStripsCooldownOverlayEmptiesOncePerCooldownAndStartsFullAgain) {
  StartRun();
  button(0).RenderSkill(0);
  Take(0);
  auto& overlay = *strip().skillList[0].cooldownImage;
  f.Tap({540, 900});  // the resume touch
  ProjectileSkill& skill = *roster().RedSkill(0);
  // With a cooldown of one second, the part of the overlay that empties equals the seconds played.
  skill.cooldown = 1;
  const float start = overlay.fillAmount;
  f.Frames(30);
  // Thirty frames are half a second, so half of the overlay should be gone.
  EXPECT_NEAR(overlay.fillAmount, start - 0.5f, 0.05f);
  float lowest = 1;
  // The overlay is near zero only just before it wraps, so the minimum is sampled on every frame.
  // The 40 frames bring the total to about 70: the wrap comes near 60, and about ten frames later
  // the fill is back near 0.83.
  for (int i = 0; i < 40; ++i) {
    f.Frames(1);
    lowest = std::min(lowest, overlay.fillAmount);
  }
  EXPECT_GT(overlay.fillAmount, 0.5f) << "it wrapped back to full";
  EXPECT_LT(lowest, 0.05f);
}

TEST_F(SkillPanelTest, AWeaponTakenAgainAfterARetryFindsItsPoolsWithoutMakingCopiesOrWarning) {
  // The homing shots: a pool of their own and one of their blasts.
  int32_t homing = -1;
  // Looks the weapon up by its skillName so the test does not depend on its index. RedSkill can
  // give null for a tag, hence the check before the name is read.
  for (int32_t tag = 0; tag <= SkillTag::kLastRed; ++tag)
    if (roster().RedSkill(tag) && roster().RedSkill(tag)->skillName == "NearestBullet") homing = tag;
  ASSERT_GE(homing, 0);
  eng::GameObject& poolRoot = *f.scene.pooler->pool;
  // Capturing has to begin before the first run so that a warning from either run is seen.
  eng::LogCapture log;
  for (int run = 0; run < 2; ++run) {
    if (run == 1) gm().Restart();
    StartRun();
    button(0).RenderSkill(homing);
    Take(0);
    // One entry in the second run as well shows that Restart cleared the skill taken in the first.
    ASSERT_EQ(roster().existRedSkills, (std::vector<int32_t>{homing})) << "run " << run;
  }
  // Counted after two runs. The third run below must leave the number of pooled children
  // unchanged.
  const int copies = poolRoot.transform().childCount();
  EXPECT_FALSE(log.Contains("is existed")) << "the second run found the pools the first one made";
  ASSERT_NE(f.scene.pooler->Find("NearestBullet"), nullptr);
  // The pool still has exactly the skill's own size, so the second run did not add another set to
  // it.
  EXPECT_EQ(f.scene.pooler->Find("NearestBullet")->size(), static_cast<size_t>(roster().RedSkill(homing)->size));
  gm().Restart();
  StartRun();
  button(0).RenderSkill(homing);
  Take(0);
  EXPECT_EQ(poolRoot.transform().childCount(), copies) << "no copies are made again";
}

TEST_F(SkillPanelTest, ARestartEmptiesEveryStripSlot) {
  StartRun();
  button(0).RenderSkill(4);
  Take(0);
  // Skill 4 went to a red slot and 22 goes to a blue one, so both parts of the strip have
  // something to clear.
  Offer(2, 22);
  Take(0);
  strip().Restart();
  for (int i = 0; i < SkillListRender::kSlots; ++i) {
    auto& slot = strip().skillList[static_cast<size_t>(i)];
    // The empty mark is -1 because 0 is a real skill tag.
    EXPECT_EQ(slot.skill, -1);
    EXPECT_EQ(slot.level->text, "0");
    EXPECT_EQ(slot.skillImage->sprite, strip().Lock);
    EXPECT_FALSE(slot.frameImage->gameObject().activeSelf());
    if (i < SkillListRender::kRedSlots) {
      EXPECT_FALSE(slot.cooldownImage->gameObject().activeSelf());
      EXPECT_FLOAT_EQ(slot.cooldownImage->fillAmount, 1);
    }
  }
}

// --- the coin choice --------------------------------------------------------------------

TEST_F(SkillPanelTest, TheCoinChoiceReadsClaimTenCoinUnitsAndPaysThemAtTheCoinRate) {
  StartRun();
  button(0).RenderSkill(0);
  Take(0);
  // Ten units of 5 make the 50 on the card. The card leaves out the rate, and the payment applies
  // it: 50 * 1.5 = 75.
  hero().coinPerChapter = 5;
  hero().coinRate = 1.5f;
  const int32_t coins = hero().coin;
  hero().level = 6;  // a bonus level: the coin choice still makes no offer
  // Takes the place of RenderSkill here: the left card becomes the coin choice.
  roster().RandomCoin();
  gm().levelUpPanel->SetActive(true);
  EXPECT_EQ(button(0).SkillDescription->text, "Claim 50");
  Take(0);
  EXPECT_EQ(hero().coin, coins + 75);
  EXPECT_FALSE(bonus().gameObject().activeSelf());
  EXPECT_EQ(bonus().levelToBonus, 6) << "the offer is missed for the rest of the run";
  EXPECT_EQ(gm().gameState, GameState::Play);
}

// --- the bonus offer -----------------------------------------------------------------------

TEST_F(SkillPanelTest, AChoiceAtLevelSixOpensTheBonusOfferForTheSkillJustTaken) {
  StartRun();
  button(0).RenderSkill(0);
  Take(0);
  Offer(6, 0);
  Take(0);
  EXPECT_TRUE(bonus().gameObject().activeSelf());
  EXPECT_FALSE(gm().levelUpPanel->activeSelf());
  EXPECT_NE(gm().gameState, GameState::Play) << "the run waits for the offer";
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(bonus().skillTag, 0);
  EXPECT_TRUE(bonus().canRender);
  EXPECT_EQ(bonus().levelToBonus, 12);
  // The first choice made level 1 and this one level 2, so the offer names the level it would
  // grant, 3.
  EXPECT_EQ(bonus().levelText->text, "Level 3");
  // Red skills get the yellow frame; the ticket test checks the blue frame with a blue skill.
  EXPECT_EQ(bonus().frame->sprite, bonus().yellowFrame);
  bonus().Reject();
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(bonus().gameObject().activeSelf());
  EXPECT_EQ(roster().skillLevels[0], 2) << "declining grants nothing";
}

TEST_F(SkillPanelTest, ABonusForASkillTheChoiceBroughtToItsTopClosesAtOnce) {
  StartRun();
  button(0).RenderSkill(0);
  Take(0);
  // The list and the level are both filled in by hand so that the skill counts as owned at level
  // 4. The choice then takes it to 5, its top, and leaves no level for a bonus to grant.
  roster().existBlueSkills.push_back(29);
  roster().skillLevels[29] = 4;
  Offer(6, 29);
  Take(0);
  EXPECT_EQ(roster().skillLevels[29], 5);
  EXPECT_FALSE(bonus().gameObject().activeSelf());
  EXPECT_FALSE(bonus().canRender);
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_EQ(bonus().levelToBonus, 12) << "the next offer still moves on";
}

TEST_F(SkillPanelTest, ClaimingWithThreeTicketsSpendsOneAndGrantsTheLevelWithoutAnAd) {
  StartRun();
  button(0).RenderSkill(22);
  Take(0);
  hero().ticket = 3;
  // The client is shared and its count may already be above zero, so the test compares it with
  // this starting value.
  const int32_t requests = MediatedAdsClient::Instance().requests;
  Offer(6, 22);
  Take(0);
  ASSERT_TRUE(bonus().gameObject().activeSelf());
  EXPECT_EQ(bonus().frame->sprite, bonus().blueFrame);
  // Read after the second choice, so the difference below is the claim's own step: a bonus level
  // of a blue skill raises the red rate by 5 just as a choice does.
  const int32_t rate = roster().activeSkillRate;
  bonus().Claim();
  EXPECT_EQ(hero().ticket, 2);
  EXPECT_EQ(roster().skillLevels[22], 3);
  EXPECT_EQ(strip().skillList[4].level->text, "3");
  EXPECT_EQ(roster().activeSkillRate, rate + 5);
  EXPECT_EQ(MediatedAdsClient::Instance().requests, requests);
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(bonus().gameObject().activeSelf());
}

// One outcome of a rewarded ad. A fillRate of 0 means that no ad is available, and watched then
// plays no part.
struct AdCase {
  const char* name;
  float fillRate;
  float watched;  // real seconds before the player closes the ad
  bool granted;
};
inline void PrintTo(const AdCase& c, std::ostream* os) {
  *os << c.name;
}

class BonusAdTest : public SkillPanelTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(BonusAdTest, WithoutTicketsTheLevelIsPaidByARewardedAdAndGrantedOnlyWhenItFinished) {
  const AdCase c = GetParam();
  StartRun();
  button(0).RenderSkill(4);
  Take(0);
  hero().ticket = 0;
  Offer(6, 4);
  Take(0);
  ASSERT_TRUE(bonus().gameObject().activeSelf());
  SimulatedAdNetwork& network = SimulatedAdNetwork::Ensure();
  // The ad counts as finished after half a second. The cases watch 0.6 or 0.1 seconds, one on each
  // side of it.
  network.config.rewarded.seconds = 0.5f;
  network.config.rewarded.fillRate = c.fillRate;
  // The rate does not take back an ad that is already loaded, so the loaded ones are dropped too;
  // otherwise the case without fill could still show one.
  if (c.fillRate == 0) network.DiscardLoadedAds();
  bonus().Claim();
  EXPECT_EQ(MediatedAdsClient::Instance().lastPlacement, "GetBonusSkill");
  eng::GameObject* wait = UIManager::instance->loadingNoInternetImg;
  ASSERT_NE(wait, nullptr);
  // Without fill nothing is showing after Claim, and the overlay must then be gone with no further
  // frames.
  if (network.IsShowing()) {
    EXPECT_TRUE(wait->activeSelf()) << "the wait overlay stays while the ad is on";
    EXPECT_TRUE(bonus().gameObject().activeSelf());
    // At 60 frames a second this is 36 frames for the finished ad and 6 for the skipped one,
    // against the 30 it needs.
    f.Frames(static_cast<int>(c.watched * 60));
    network.Close();
    f.Frames(2);  // the answer comes a frame after the close
  }
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_EQ(roster().skillLevels[4], c.granted ? 3 : 2);
  // The level is kept both in the roster and on the weapon itself, and the two must agree.
  EXPECT_EQ(roster().RedSkill(4)->level, c.granted ? 3 : 2);
  EXPECT_EQ(hero().ticket, 0);
  // The run goes on whatever the ad's result; only the extra level depends on it.
  EXPECT_EQ(gm().gameState, GameState::Play);
  EXPECT_FALSE(bonus().gameObject().activeSelf());
}

// The last argument names each case after its name field. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Results, BonusAdTest,
                         ::testing::Values(AdCase{"Finished", 1, 0.6f, true}, AdCase{"Skipped", 1, 0.1f, false},
                                           AdCase{"NoFill", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkillPanelTest, WithoutNetworkTheAdOfferShowsTheNoInternetMessageAndStaysOpen) {
  StartRun();
  button(0).RenderSkill(4);
  Take(0);
  hero().ticket = 0;
  Offer(6, 4);
  Take(0);
  // Switched off only once the offer is open, so the failure falls on the claim alone.
  eng::Platform::SetReachable(false);
  const int32_t requests = MediatedAdsClient::Instance().requests;
  bonus().Claim();
  EXPECT_EQ(MediatedAdsClient::Instance().requests, requests) << "no ad is asked for";
  ASSERT_NE(UIManager::instance->noInternetText, nullptr);
  EXPECT_TRUE(UIManager::instance->noInternetText->activeSelf());
  EXPECT_TRUE(bonus().gameObject().activeSelf());
  // The offer is still open, so declining it is the way back to Play.
  bonus().Reject();
  EXPECT_EQ(gm().gameState, GameState::Play);
}

// --- small pieces ----------------------------------------------------------------------------

TEST_F(SkillPanelTest, ThePanelTitleReadsLevelAndTheLevelGiven) {
  StartRun();
  PanelController::instance->_setLevelText("7");
  EXPECT_EQ(PanelController::instance->levelText->text, "Level 7");
  // A bare "7" gets the word put in front, while a text that already has it is kept, so this does
  // not become "Level Level 12".
  PanelController::instance->_setLevelText("Level 12");
  EXPECT_EQ(PanelController::instance->levelText->text, "Level 12");
}

TEST(SkillCatalogue, EverySkillIndexHasARecordAndBadRecordsNameTheFileTheFieldAndTheReason) {
  // Reads the game's real catalogue, so a skill tag added without its record fails here. No scene
  // is needed, which is why this is a plain TEST.
  const std::vector<SkillData> datas = SkillRender::LoadSkillDatas("skills.json");
  ASSERT_EQ(datas.size(), static_cast<size_t>(SkillTag::kCount));
  struct Bad {
    const char* text;
    const char* field;
    const char* reason;
  };
  // The later cases also lack records for other indices, yet each expects the error of its own
  // record. Checks on single records must therefore come before the check that every index is
  // present.
  const Bad cases[] = {
      {R"({"skills": []})", "skills", "no record for skill index 0"},
      {R"({"skills": [{"skillIndex": 31, "skillName": "x", "describe": "", "skillImage": "a"}]})", "skillIndex",
       "must be at most"},
      {R"({"skills": [{"skillIndex": 0, "skillName": "", "describe": "", "skillImage": "a"}]})", "skillName",
       "must not be empty"},
      {R"({"skills": [{"skillIndex": 0, "skillName": "x", "describe": ""}]})", "skillImage", "missing"},
      {R"({"skills": [{"skillIndex": 0, "skillName": "x", "describe": "", "skillImage": "a"},
                      {"skillIndex": 0, "skillName": "y", "describe": "", "skillImage": "b"}]})",
       "skills[1].skillIndex", "repeats"},
  };
  for (const Bad& c : cases) {
    try {
      SkillRender::ParseSkillDatas("skills.json", c.text);
      // Reached only when the parser did not throw. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DataError& e) {
      const std::string what = e.what();
      // The message has to carry all three parts: the file, the field and the reason. In the
      // repeated case the field includes the record's position, counted from 0.
      EXPECT_NE(what.find("skills.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

TEST_F(SkillPanelTest, TheBonusOfferNamesItsSkillAndItsButtonsReadOnOneLine) {
  StartRun();
  button(0).RenderSkill(22);
  Take(0);
  Offer(6, 22);
  Take(0);
  ASSERT_TRUE(bonus().gameObject().activeSelf());
  ASSERT_NE(bonus().skillName, nullptr);
  EXPECT_TRUE(bonus().skillName->gameObject().activeInHierarchy());
  EXPECT_FALSE(bonus().skillName->text.empty());
  for (const char* name : {"ClaimButton", "RejectButton"}) {
    SCOPED_TRACE(name);
    // Inside this loop the name hides the fixture's button(int) helper.
    const eng::Transform* button = bonus().transform().Find(name);
    ASSERT_NE(button, nullptr);
    const eng::Transform* label = button->Find("Label");
    const auto* text = label->gameObject().GetComponent<eng::Text>();
    // Measured with the label's own size and face, since bold text is wider than regular and would
    // give a different answer.
    const float width = eng::Font::Get().LineWidth(text->text, text->fontSize,
                                                   text->bold ? eng::FontFace::Bold : eng::FontFace::Regular);
    EXPECT_LE(width, label->gameObject().GetComponent<eng::RectTransform>()->CanvasRect().size().x)
        << "\"" << text->text << "\" wraps";
    // The first check alone would pass with a label wider than its button, so the label's box is
    // held to the button's width as well.
    EXPECT_LE(label->gameObject().GetComponent<eng::RectTransform>()->CanvasRect().size().x,
              button->gameObject().GetComponent<eng::RectTransform>()->CanvasRect().size().x)
        << "the label stays in its button's frame";
  }
}

}  // namespace
}  // namespace game
