// The hero's numbers: levels and thresholds, armour, heals, currencies,
// death and revive, vibration and the crowd test, in a whole chapter scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "game/enemies/FloatDamageText.h"
#include "game/player/DamageTaken.h"
#include "game/player/HPBillBoard.h"
#include "game/player/HackExp.h"
#include "game/player/HealthBar.h"
#include "game/player/Vibration.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/ui/RevivePanel.h"
#include "tests/game/player/hero_test_support.h"

namespace game {
namespace {

using hero_testing::CountPopups;
using hero_testing::PopupProbe;
using testing_support::SceneFixture;

// Each test gets a full scene in f and acts on its hero mostly by writing fields and calling
// methods directly, running frames only where time matters. The vibration switch and its last time
// are static and outlast a scene, so SetUp puts both back before each test.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vibration::canVibrate = true;
    // Minus infinity makes any time since the last vibration long enough, so the first vibration
    // of a test is not held back by one from an earlier test.
    Vibration::LastTimeShowed = -std::numeric_limits<double>::infinity();
  }
  Player& p() { return *Player::instance; }
  GameManager& gm() { return *f.scene.gameManager; }
  // Raises the hero one level with the smallest gem that does it.
  void LevelUpOnce() { p()._addExp(p().maxExpInLevel - p().exp + 1); }
  // One regeneration tick of `percent`.
  static void Regenerate(Player& hero, SceneFixture& fx, float percent) {
    // The percent and the cooldown are set first and the timer is then put at zero, so the one
    // frame that follows finds exactly one tick due. The timer restarts at 5 seconds, so no second
    // tick slips in.
    hero.heal = percent;
    hero.healCooldown = 5;
    hero.healCooldownTimer = 0;
    fx.Frames(1);
  }
  std::vector<eng::GameObject*> ActivePopups() {
    std::vector<eng::GameObject*> out;
    // The pool may not exist yet, in which case the list is empty. The pool also holds popups that
    // have been put away, so the active ones are picked out.
    if (const PoolQueue* q = ObjectPooler::instance->Find("DamagePopUp"))
      for (eng::GameObject* g : *q)
        if (g->activeSelf()) out.push_back(g);
    return out;
  }

  SceneFixture f;
};

// --- experience ----------------------------------------------------------------

struct ThresholdCase {
  // A level and the experience that must be passed to leave it.
  int level;
  int threshold;
};

TEST_F(PlayerTest, TheThresholdOfEveryLevelFollowsTheTable) {
  const ThresholdCase table[] = {{1, 5},     {2, 10},    {3, 18},    {4, 30},    {5, 42},    {6, 45},   {7, 60},
                                 {8, 70},    {11, 100},  {12, 120},  {26, 400},  {27, 450},  {36, 900}, {37, 975},
                                 {50, 1950}, {51, 2050}, {65, 3450}, {66, 3450}, {67, 3450}, {90, 3450}};
  // With 91 entries the index is the level itself. Entry 0 stays unused at -1.
  std::vector<int> thresholdAt(91, -1);
  // Level 1 has its threshold before any gem is taken, so it is read here and the loop starts at
  // level 2.
  thresholdAt[1] = p().maxExpInLevel;
  for (int level = 2; level <= 90; ++level) {
    // The smallest sufficient gem leaves one point over. From 0 of 5 it is worth 6 and leaves 1,
    // and from 1 of 10 it is worth 10 and again leaves 1. No frame runs in this loop, so the
    // level-up panels do not get to open.
    LevelUpOnce();
    ASSERT_EQ(p().level, level) << "each gem that passes the threshold raises exactly one level";
    thresholdAt[level] = p().maxExpInLevel;
  }
  for (const ThresholdCase& c : table) EXPECT_EQ(thresholdAt[c.level], c.threshold) << "level " << c.level;
}

// One gem and the level, the remaining experience and the new threshold it must lead to.
struct GemCase {
  const char* what;
  int gem;
  int level;
  int exp;
  int threshold;
};

TEST_F(PlayerTest, OneGemAtLevelOneLevelsOnlyWhenItPassesTheThreshold) {
  const GemCase table[] = {
      {"exactly the threshold is not enough", 5, 1, 5, 5},
      {"one more than the threshold levels up with the rest kept", 6, 2, 1, 10},
      {"more than two thresholds still raises one level", 40, 2, 35, 10},
  };
  for (const GemCase& c : table) {
    // Each case starts again from level 1 with no experience, so its numbers do not depend on the
    // cases before it.
    p().ResetProperties();
    p()._addExp(c.gem);
    EXPECT_EQ(p().level, c.level) << c.what;
    EXPECT_EQ(p().exp, c.exp) << c.what;
    EXPECT_EQ(p().maxExpInLevel, c.threshold) << c.what;
  }
}

TEST_F(PlayerTest, ASurplusAboveTheNewThresholdWaitsForTheNextGem) {
  // Level 1 takes 5 of the 40, which leaves 35 at level 2, already above that level's threshold of
  // 10.
  p()._addExp(40);
  ASSERT_EQ(p().level, 2);
  // An empty gem adds nothing but runs the check again: 35 is above 10, so 10 is taken off and 25
  // remain at level 3. That is again more than the new threshold of 18 and waits in the same way.
  p()._addExp(0);
  EXPECT_EQ(p().level, 3);
  EXPECT_EQ(p().exp, 25);
  EXPECT_EQ(p().maxExpInLevel, 18);
}

TEST_F(PlayerTest, ALevelUpAsksForTheLevelUpPanelAndStopsTheRunAfterTheDelay) {
  Move::instance->anim->SetBool("IsRunning", true);
  // The effect is switched off first, so finding it active afterwards shows that this level-up
  // started it.
  p().levelUpEffect->SetActive(false);
  p()._addExp(6);
  EXPECT_TRUE(p().levelUpEffect->activeSelf());
  EXPECT_TRUE(Move::instance->anim->GetBool("IsRunning")) << "the idle pose waits for the panel's delay";
  // The result is not checked here; if the panel does not open within two seconds, the comparison
  // below reports the failure.
  f.RunUntil([&] { return gm().gameState == GameState::LevelUp; }, 120);
  EXPECT_EQ(gm().gameState, GameState::LevelUp);
  EXPECT_FALSE(Move::instance->anim->GetBool("IsRunning"));
}

// --- damage ----------------------------------------------------------------------

struct ArmourCase {
  float def;
  float hit;
  float loss;
};

TEST_F(PlayerTest, ArmourTakesItsPercentOffEveryHit) {
  // The loss is hit x (100 - armour) / 100, so armour 30 turns 10 into 7. Above 100 the sign
  // flips: armour 120 gives -2, and the hero goes from 50 to 52.
  const ArmourCase table[] = {{30, 10, 7}, {0, 10, 10}, {100, 10, 0}, {120, 10, -2}};
  for (const ArmourCase& c : table) {
    // Health goes back to 50 in each round, so the loss can be read as a difference and no case
    // comes near death.
    p().curHp = 50;
    p().def = c.def;
    p()._takeDamage(c.hit);
    EXPECT_NEAR(50 - p().curHp, c.loss, 1e-4f) << "armour " << c.def;
  }
}

TEST_F(PlayerTest, TheHealthBarShowsTheHealthAndNeverBelowZero) {
  HealthBar& bar = *p().healthBar;
  p()._takeDamage(40);
  EXPECT_FLOAT_EQ(bar.slider->maxValue, 100);
  // The bar shows 100 - 40 = 60. The next hit takes the health itself to -40, while the slider
  // stops at 0 and its fill takes the gradient's first colour.
  EXPECT_FLOAT_EQ(bar.slider->value(), 60);
  p().canRevive = true;  // an offer is open: no new request
  p()._takeDamage(100);
  EXPECT_FLOAT_EQ(p().curHp, -40) << "health is not floored";
  EXPECT_FLOAT_EQ(bar.slider->value(), 0);
  EXPECT_EQ(bar.fill->color, bar.gradient.Evaluate(0));
}

TEST_F(PlayerTest, TheFirstDeathOpensTheReviveOfferAndTheSecondEndsTheRun) {
  p()._takeDamage(150);
  EXPECT_EQ(gm().gameState, GameState::Revive);
  EXPECT_TRUE(p().canRevive);
  EXPECT_EQ(p().reviveCnt, 1);
  p()._takeDamage(10);
  // Each request for a state moves the old state into prevState. The first hit left Awake there; a
  // second request would have replaced it with Revive.
  EXPECT_EQ(gm().prevState, GameState::Awake) << "damage while the offer is open asks for nothing";

  // The offer restores health, closes and calls Revive; play resumes.
  gm().revivePanel->gameObject().SetActive(false);
  // These steps do by hand what accepting the offer does. The health comes back before Revive, and
  // canRevive is cleared because an offer still marked open would swallow the next death.
  p().curHp = p().hp;
  p().canRevive = false;
  p().Revive();
  gm()._setGameState(GameState::Play);
  eng::Time::SetTimeScale(1);
  // A hundred and fifty frames are 2.5 seconds, which outlasts the shield of two. Without the wait
  // the second lethal hit would be blocked.
  f.Frames(150);
  ASSERT_FALSE(p().blockDamage);
  p()._takeDamage(150);
  EXPECT_EQ(gm().gameState, GameState::Lose);
  // The count stays at 1, so the second death took the losing branch instead of making another
  // offer.
  EXPECT_EQ(p().reviveCnt, 1);
}

TEST_F(PlayerTest, DamageDuringTheReviveShieldChangesNothingAndDoesNotVibrate) {
  p().Revive();
  EXPECT_TRUE(p().reviveShield->activeSelf());
  // The counter is read as a baseline, so the test measures its own vibrations and not those
  // counted earlier.
  int64_t vibrations = eng::Platform::VibrationCount();
  p()._takeDamage(30);
  EXPECT_FLOAT_EQ(p().curHp, 100);
  EXPECT_EQ(eng::Platform::VibrationCount(), vibrations);

  // The ten extra frames keep the check clear of the exact moment when the shield ends.
  f.Frames(60 * 2 + 10);  // two seconds of game time
  EXPECT_FALSE(p().reviveShield->activeSelf());
  p()._takeDamage(30);
  EXPECT_FLOAT_EQ(p().curHp, 70);
  EXPECT_EQ(eng::Platform::VibrationCount(), vibrations + 1);
}

TEST_F(PlayerTest, TheShieldLastsTwoSecondsOfGameTimeNotOfRealTime) {
  p().Revive();
  eng::Time::SetTimeScale(0);
  // Three frozen seconds are longer than the shield lasts, so a shield counted in real time would
  // be gone by now.
  f.Frames(60 * 3);
  EXPECT_TRUE(p().blockDamage) << "frozen time does not wear the shield";
  eng::Time::SetTimeScale(1);
  f.Frames(60 * 2 + 10);
  EXPECT_FALSE(p().blockDamage);
}

TEST_F(PlayerTest, TwoHitsWithinHalfASecondVibrateOnce) {
  int64_t before = eng::Platform::VibrationCount();
  p()._takeDamage(1);
  f.Frames(20);  // a third of a second
  p()._takeDamage(1);
  EXPECT_EQ(eng::Platform::VibrationCount(), before + 1);
  // The third hit comes 40 frames after the first but only 20 after the second. It vibrates, so a
  // suppressed request does not restart the half second.
  f.Frames(20);  // past half a second since the first
  p()._takeDamage(1);
  EXPECT_EQ(eng::Platform::VibrationCount(), before + 2);
}

TEST_F(PlayerTest, TheVibrationLimitCountsRealTimeAndTheSwitchSilencesIt) {
  int64_t before = eng::Platform::VibrationCount();
  Vibration::Vibrate(20);
  eng::Time::SetTimeScale(0);
  f.Frames(40);  // frozen, but two thirds of a second of real time
  Vibration::Vibrate(20);
  EXPECT_EQ(eng::Platform::VibrationCount(), before + 2);
  // This wait lets the half-second limit run out again, so the switch is the one thing left that
  // can hold back the next vibration.
  f.Frames(40);
  Vibration::canVibrate = false;
  Vibration::Vibrate(20);
  EXPECT_EQ(eng::Platform::VibrationCount(), before + 2);
}

// --- heals -----------------------------------------------------------------------

TEST_F(PlayerTest, ARegenerationTickAtFullHealthShowsNothingAndStillRestartsTheTimer) {
  CountPopups();
  p().heal = 10;
  p().healCooldown = 5;
  // A timer at zero makes the tick due in the next frame.
  p().healCooldownTimer = 0;
  f.Frames(1);
  EXPECT_EQ(PopupProbe::shown, 0);
  EXPECT_FLOAT_EQ(p().curHp, 100);
  // The tolerance of 0.02 covers one frame's share of time, about 0.017 seconds, which may already
  // have been taken off the new cooldown.
  EXPECT_NEAR(p().healCooldownTimer, 5, 0.02f);
}

TEST_F(PlayerTest, ARegenerationTickHealsItsPercentOfMaximumHealthWithAPopup) {
  CountPopups();
  p().heal = 10;
  p().healCooldown = 5;
  // Ten percent is taken of the maximum and not of the current health, so 50 becomes 60 rather
  // than 55.
  p().curHp = 50;
  p().healCooldownTimer = 0;
  f.Frames(1);
  EXPECT_FLOAT_EQ(p().curHp, 60);
  EXPECT_EQ(PopupProbe::shown, 1);
  ASSERT_NE(PopupProbe::last, nullptr);
  const eng::Transform& popup = PopupProbe::last->transform();
  EXPECT_NEAR(glm::distance(popup.position(), p().transform().position() + eng::Vec3(0, 2, 0.5f)), 0, 0.05f);
  // A turn of 90 degrees about x lays the popup flat, so it can be read from above.
  EXPECT_LT(eng::Angle(popup.rotation(), eng::Euler(90, 0, 0)), 0.01f);
  // The next tick waits for the cooldown.
  f.Frames(60 * 4);
  EXPECT_FLOAT_EQ(p().curHp, 60);
  // Four seconds after the tick the cooldown of five is still running. Six seconds after it
  // exactly one more tick has passed, since the following one would come at ten.
  f.Frames(60 * 2);
  EXPECT_FLOAT_EQ(p().curHp, 70);
}

TEST_F(PlayerTest, AHeartAtNinetyPercentFillsToExactlyMaximumHealth) {
  CountPopups();
  // The heart is worth 25 here and 90 + 25 would make 115, so the maximum has to cut it.
  p().curHp = 90;
  p()._getHeart();
  EXPECT_FLOAT_EQ(p().curHp, p().hp);
  EXPECT_EQ(PopupProbe::shown, 1) << "the popup shows the heart's whole quarter";
  EXPECT_FLOAT_EQ(p().healthBar->slider->value(), 100);
}

TEST_F(PlayerTest, ASoulHealAddsItsPercentOfMaximumHealthUpToTheMaximum) {
  p().curHp = 40;
  p().AddHp(20);
  EXPECT_FLOAT_EQ(p().curHp, 60);
  // This would reach 140 and is cut at 100.
  p().AddHp(80);
  EXPECT_FLOAT_EQ(p().curHp, 100);
}

// Each heal's popup shows the whole heal in whole points (truncated), also
// where the maximum cuts what is really added.
struct HealCase {
  // One heal with the health before it, the text its popup must show and the health after it. The
  // heal is a plain function pointer, so the lambdas in the table capture nothing and receive the
  // hero and the scene as arguments.
  const char* name;
  float hp, curHp;
  void (*heal)(Player&, SceneFixture&);
  const char* shown;
  float after;
};

TEST_F(PlayerTest, EachHealsPopupShowsItsWholeAmountTruncated) {
  // The text follows the full heal and the health follows what fits. At 95 of 100 the popup says
  // 10 although only 5 are added. A heart for a hero of 130 is 32.5, shown as 32, yet the health
  // rises by the full 32.5 to 42.5.
  const HealCase cases[] = {
      {"a regeneration tick near the top", 100, 95, [](Player& h, SceneFixture& fx) { Regenerate(h, fx, 10); }, "10",
       100},
      {"a regeneration tick of 2.5 percent", 130, 50, [](Player& h, SceneFixture& fx) { Regenerate(h, fx, 2.5f); }, "3",
       53.25f},
      {"a heart at 90 percent", 100, 90, [](Player& h, SceneFixture&) { h._getHeart(); }, "25", 100},
      {"a heart of a 130 hero", 130, 10, [](Player& h, SceneFixture&) { h._getHeart(); }, "32", 42.5f},
      {"a soul of 7.5 percent", 100, 40, [](Player& h, SceneFixture&) { h.AddHp(7.5f); }, "7", 47.5f},
      {"a soul over the top", 200, 190, [](Player& h, SceneFixture&) { h.AddHp(20); }, "40", 200},
  };
  for (const HealCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Popups of the previous case are put away first, because the check below expects exactly one
    // active popup.
    for (eng::GameObject* g : ActivePopups()) g->SetActive(false);
    // Regeneration left on by an earlier case is switched off here; the cases that need it set it
    // again themselves.
    p().heal = 0;
    p().hp = c.hp;
    p().curHp = c.curHp;
    c.heal(p(), f);
    auto popups = ActivePopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->GetComponent<FloatDamageText>()->damageText->text, c.shown);
    EXPECT_FLOAT_EQ(p().curHp, c.after);
  }
}

TEST_F(PlayerTest, TheHealthSkillAddsATenthOfBaseHealthToBothValues) {
  p().curHp = 80;
  // A tenth of the base of 100 goes to both values, so the gap of 20 to the maximum stays: 80 of
  // 100 becomes 90 of 110.
  p()._setHp();
  EXPECT_FLOAT_EQ(p().hp, 110);
  EXPECT_FLOAT_EQ(p().curHp, 90);
  EXPECT_FLOAT_EQ(p().healthBar->slider->maxValue, 110);
}

// --- currencies and the rest -------------------------------------------------------

struct CoinCase {
  float rate;
  int gain;
  int added;
};

TEST_F(PlayerTest, ACoinGainIsMultipliedByTheCoinRateAndTruncatedAndSaved) {
  // The fraction is dropped and not rounded: 1.5 x 5 = 7.5 adds 7, and even 1.99 adds just 1.
  const CoinCase table[] = {{1.5f, 5, 7}, {1, 5, 5}, {1.99f, 1, 1}, {0.5f, 3, 1}, {2, 10, 20}};
  for (const CoinCase& c : table) {
    // Coins pile up from case to case, so each gain is measured from the amount before it. The
    // saved amount is the running total.
    int before = p().coin;
    p().coinRate = c.rate;
    p().GainCoin(c.gain);
    EXPECT_EQ(p().coin - before, c.added) << c.rate << " x " << c.gain;
    EXPECT_EQ(DataManager::LoadCoin(), p().coin);
  }
}

TEST_F(PlayerTest, TicketsAreCountedAndSavedAtOnce) {
  p().ticket = 3;
  p().GainTicket(2);
  EXPECT_EQ(p().ticket, 5);
  // A negative gain spends tickets, and the saved count follows it without a separate save call.
  p().GainTicket(-1);
  EXPECT_EQ(p().ticket, 4);
  EXPECT_EQ(DataManager::LoadTicket(), 4);
}

TEST_F(PlayerTest, TheHeroLoadsItsCoinsAndTicketsFromTheSave) {
  DataManager::SaveCoin(120);
  DataManager::SaveTicket(7);
  // The save was written after the scene had been built, so the loading step is called again to
  // read it.
  p().Start();  // what the hero's first frame does
  EXPECT_EQ(p().coin, 120);
  EXPECT_EQ(p().ticket, 7);
}

TEST_F(PlayerTest, TheMagnetRadiusIsTheRadiusOfTheDetectorSphere) {
  p()._setExpRadius(4.5f);
  EXPECT_FLOAT_EQ(p()._getExpRadius(), 4.5f);
  // The value is checked on the collider as well as through the getter, so a copy kept beside the
  // collider would not pass.
  EXPECT_FLOAT_EQ(p().expRadius->radius, 4.5f);
}

TEST_F(PlayerTest, AResetPutsTheRunsNumbersBackAndLeavesTheCurrencies) {
  // Everything the reset must restore is first moved off its starting value, so a field the reset
  // forgets shows up below. The coins and their rate are changed too, to prove that they are kept.
  LevelUpOnce();
  p().def = 20;
  p().heal = 5;
  p().curHp = 12;
  p().reviveCnt = 1;
  p().coin = 33;
  p().coinRate = 1.5f;
  p().expDetector->SetLocalScale({2, 2, 2});
  p().transform().SetPosition({7, p().transform().position().y, -3});
  p().ResetPlayer();
  EXPECT_EQ(p().level, 1);
  EXPECT_EQ(p().exp, 0);
  EXPECT_EQ(p().maxExpInLevel, 5);
  EXPECT_FLOAT_EQ(p().def, 0);
  EXPECT_FLOAT_EQ(p().heal, 0);
  EXPECT_FLOAT_EQ(p().curHp, p().baseHp);
  EXPECT_EQ(p().reviveCnt, 0);
  EXPECT_FALSE(p().healthBar->gameObject().activeSelf()) << "shown again by the start glide";
  EXPECT_EQ(p().expDetector->localScale(), eng::Vec3(1, 1, 1));
  // The currencies outlive a run, so the reset must leave both the amount and its multiplier
  // alone.
  EXPECT_EQ(p().coin, 33);
  EXPECT_FLOAT_EQ(p().coinRate, 1.5f);
  EXPECT_FLOAT_EQ(p().transform().position().x, 0);
  EXPECT_FLOAT_EQ(p().transform().position().z, 0);
  EXPECT_LT(eng::Angle(p().body->rotation(), eng::Euler(0, 180, 0)), 0.01f);
}

TEST_F(PlayerTest, EnemiesMayEnterWhileAtMostFiftyCrowdTheHero) {
  // Fifty enemies stand on a circle of radius 5 around the hero, 0.4 radians apart. Together they
  // are exactly the largest crowd that still lets another one in.
  for (int i = 0; i < 50; ++i)
    hero_testing::MakeEnemy(f.engine, "MCEnemy", {std::cos(i * 0.4f) * 5, 0.5f, std::sin(i * 0.4f) * 5});
  // Far away: not in the crowd.
  hero_testing::MakeEnemy(f.engine, "MCEnemy", {40, 0.5f, 0});
  EXPECT_TRUE(p().IsEnemyCanEnter());
  hero_testing::MakeEnemy(f.engine, "MCEnemy", {2, 0.5f, 2});
  // The enemy at (2, 2) is about 2.8 units away and is the fifty-first of the crowd. The one at 40
  // units was not counted, or the check before this one would have failed already.
  EXPECT_FALSE(p().IsEnemyCanEnter());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(PlayerTestButtons, TheExperienceTestButtonHandsTheHeroFiftyAtATime) {
  testing_support::SceneFixture f;
  eng::GameObject& button = f.engine.CreateObject("HackExp");
  auto& hack = button.AddComponent<HackExp>();
  // Fifty points pass the first threshold of 5 and leave 45. That is also above the next threshold
  // of 10, but one call raises one level.
  hack.HackBtnClick();
  EXPECT_EQ(Player::instance->level, 2) << "one level per call, whatever the amount";
  EXPECT_EQ(Player::instance->exp, 45);
}

TEST(PlayerLabels, FloatingLabelsStayParallelToTheScreen) {
  testing_support::SceneFixture f;
  eng::Camera& camera = *eng::Camera::main();
  // The camera is tilted and turned, so a label that kept its own rotation would fail both
  // comparisons below. Front and up are both checked, because the front alone would still allow a
  // roll.
  camera.transform().SetPositionAndRotation({3, 12, -8}, eng::Euler(55, 20, 0));
  eng::GameObject& label = f.engine.CreateObject("Label");
  label.AddComponent<HPBillBoard>();
  auto& text = label.AddComponent<eng::Text>();
  auto& taken = label.AddComponent<DamageTaken>();
  taken.damageGainText = &text;
  f.Frames(2);
  EXPECT_LT(eng::Angle(label.transform().forward(), camera.transform().forward()), 0.01f);
  EXPECT_LT(eng::Angle(label.transform().up(), camera.transform().up()), 0.01f);
  EXPECT_EQ(taken.cam, &camera.transform()) << "the object tagged MainCamera";
  taken._takeDamage("+25");
  EXPECT_EQ(text.text, "+25");
}

TEST(PlayerLabels, TheHealthBarColourFollowsItsGradient) {
  Gradient g;
  // Red sits at 0 and green at 1, so halfway gives half of each. Values outside that span take the
  // colour of the nearer end instead of being extrapolated.
  g.keys = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
  EXPECT_EQ(g.Evaluate(0.5f), eng::Vec4(0.5f, 0.5f, 0, 1));
  EXPECT_EQ(g.Evaluate(-1), eng::Vec4(1, 0, 0, 1));
  EXPECT_EQ(g.Evaluate(2), eng::Vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace game
