// The part every boss shares: the values it takes from the hero when it
// appears, the stray rule, the two steering steps, its touch on the hero,
// the test button and its death, which wins the chapter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "game/enemies/Bat.h"
#include "game/enemies/BossBtn.h"
#include "game/enemies/Dragon3.h"
#include "game/enemies/EnemyProperties.h"
#include "game/player/HealthBar.h"
#include "game/run/GameManager.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

// The base boss, with its steering steps opened up for the tests.
struct PlainBoss : Boss {
  using Boss::Advance;
  using Boss::MoveToward;
  using Boss::TurnToward;
  // Starts at identity, facing +z, so the angle from identity to the cache is the whole turn made
  // so far.
  eng::Quat cache{1, 0, 0, 0};
};

// The hero stands at the origin, so offsets from it are also world positions unless a test moves
// it again.
class BossFrameworkTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    PlaceHero({0, 0, 0});
  }
  // Wires up by hand what the base steps use, so a test sees them without a Bat or Dragon3 on top.
  // The tests count on the numbers set here: a stray boss must land 9 units from the hero, and
  // Advance must give a velocity of length 3.
  PlainBoss& MakePlainBoss(eng::Vec3 at) {
    eng::GameObject& g = engine().CreateObject("Spider");
    auto& rb = g.AddComponent<eng::Rigidbody>();
    rb.useGravity = false;
    auto& boss = g.AddComponent<PlainBoss>();
    boss.player = &heroObject();
    boss.rb = &rb;
    boss.spawnRadius = 9;
    boss.speed = 3;
    g.transform().SetPosition(at);
    return boss;
  }
};

// --- the values taken on activation -------------------------------------------------------

struct ActivationCase {
  // "Bat" selects BatValues; any other string selects DragonValues.
  const char* kind;
  float speedFactor;
  float damageFactor;
};
// Lets gtest name the case in its output instead of dumping bytes. It is found through the
// argument's type, so it has to stay in the same namespace as ActivationCase.
inline void PrintTo(const ActivationCase& c, std::ostream* os) {
  *os << c.kind;
}

class BossActivation : public BossFrameworkTest, public ::testing::WithParamInterface<ActivationCase> {};

// The hero's values are changed before SetActive(true), because that call is when the boss takes
// them. With health 320 and speed 3.5 a Bat gets damage 0.25 * 320 = 80 and speed 1.2 * 3.5 = 4.2,
// and a Dragon3 gets 80 and 4.375.
TEST_P(BossActivation, SpeedAndDamageFollowTheHerosBaseSpeedAndMaximumHealthAndTheWarningShows) {
  const ActivationCase c = GetParam();
  BossContent boss = Build(std::string(c.kind) == "Bat" ? BatValues() : DragonValues());
  NoContact(boss);
  hero().hp = 320;
  Move::instance->moveSpeed = 3.5f;
  // Switched off first, so that finding it on afterwards proves the activation did it.
  UIManager::instance->warningText->SetActive(false);
  boss.boss->SetActive(true);
  EXPECT_FLOAT_EQ(boss.component->speed, c.speedFactor * 3.5f);
  EXPECT_FLOAT_EQ(boss.component->damage, c.damageFactor * 320);
  EXPECT_FLOAT_EQ(boss.component->ContactDamage(), boss.component->damage);
  EXPECT_TRUE(UIManager::instance->warningText->activeSelf()) << "the boss warning shows when it arrives";
}

INSTANTIATE_TEST_SUITE_P(Bombers, BossActivation,
                         ::testing::Values(ActivationCase{"Bat", 1.2f, 0.25f},
                                           ActivationCase{"Dragon3", 1.25f, 0.25f}));

// A knock-back holds moveSpeed at 0 for a while. A boss that simply read it then would stand still
// for good, so the expected speed comes from the walking speed: 1.2 * 3 = 3.6.
TEST_F(BossFrameworkTest, ABossCalledDuringAKnockBackStillTakesTheHerosWalkingSpeed) {
  Move::instance->moveSpeed = 3;
  Move::instance->StopAndMoveAfterPush({0.85f, 0, 0});
  // Without this check the test could pass with no knock-back under way.
  ASSERT_EQ(Move::instance->moveSpeed, 0);
  BossContent boss = Build(BatValues());
  NoContact(boss);
  boss.boss->SetActive(true);
  EXPECT_FLOAT_EQ(boss.component->speed, 1.2f * 3);
}

// --- the stray rule -----------------------------------------------------------------------------

struct StrayCase {
  const char* what;
  eng::Vec3 offset;  // from the hero
  bool strayed;
};
inline void PrintTo(const StrayCase& c, std::ostream* os) {
  *os << c.what;
}

class BossStray : public BossFrameworkTest, public ::testing::WithParamInterface<StrayCase> {};

// The hero is moved off the origin so that a rule measuring from the world's centre would fail,
// and the boss is turned by 70 degrees so that the reset of its rotation can be seen. One frame
// must be enough for the rule to act.
TEST_P(BossStray, AStrayBossIsPutBackOnTheSpawnCircleAtGroundHeightFacingTheDefaultDirection) {
  const StrayCase c = GetParam();
  PlaceHero({2, 0, -3});
  eng::Vec3 start = HeroPosition() + c.offset;
  PlainBoss& boss = MakePlainBoss(start);
  boss.transform().SetRotation(eng::Euler(0, 70, 0));
  f.Frames(1);
  eng::Vec3 now = boss.transform().position();
  if (!c.strayed) {
    // The tolerance allows for a little movement within the frame; at speed 3 that is 0.05 units.
    EXPECT_LT(eng::Distance(now, start), 0.2f) << c.what << ": left where it is";
    return;
  }
  // Only the distance is checked, since the rule may pick any point on the circle.
  EXPECT_NEAR(Horizontal(now, HeroPosition()), boss.spawnRadius, 1e-3f) << c.what;
  EXPECT_FLOAT_EQ(now.y, 0) << c.what;
  EXPECT_LT(eng::Angle(boss.transform().rotation(), eng::Identity()), 1e-3f) << c.what;
}

// The cases sit on both sides of each limit: 21 units strays and 19 does not. The two height cases
// are only 3 units away across the ground, so height alone must trigger the rule.
INSTANTIATE_TEST_SUITE_P(Places, BossStray,
                         ::testing::Values(StrayCase{"21 units behind", {0, 0, -21}, true},
                                           StrayCase{"21 units aside", {21, 0, 0}, true},
                                           StrayCase{"fallen below -5", {3, -5.5f, 0}, true},
                                           StrayCase{"flown above 5", {3, 5.5f, 0}, true},
                                           StrayCase{"19 units away", {0, 0, 19}, false},
                                           StrayCase{"on the ground nearby", {5, 0, 5}, false}));

TEST_F(BossFrameworkTest, ABomberPutBackByTheStrayRuleKeepsItsRoamPoint) {
  BossContent boss = Build(BatValues());
  NoContact(boss);
  boss.boss->SetActive(true);
  auto* bat = static_cast<Bat*>(boss.component);
  // Read after activation and before the move, so it is the point the bat was already heading for.
  eng::Vec3 target = bat->target;
  boss.boss->transform().SetPosition(HeroPosition() + eng::Vec3(25, 0, 0));
  f.Frames(1);
  // Looser than for the plain boss, to leave room for the bat's own flight in that frame.
  EXPECT_NEAR(Horizontal(boss.boss->transform().position(), HeroPosition()), bat->spawnRadius, 0.2f);
  EXPECT_EQ(bat->target, target);
}

// --- the steering steps ---------------------------------------------------------------------

TEST_F(BossFrameworkTest, TheTurnStepTurnsTheCacheByAtMostRotateSpeedTimesTheFrameTime) {
  // East is 90 degrees from the starting rotation. At 90 degrees per second a frame of 1/60 s
  // turns 1.5 degrees, so 30 frames reach 45 and no step is cut short by arriving at the target.
  PlainBoss& boss = MakePlainBoss({0, 0, 5});
  eng::Vec3 east = boss.transform().position() + eng::Vec3(5, 0, 0);
  const float rotateSpeed = 90;
  float previous = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    f.Frames(1);
    boss.TurnToward(east, boss.cache, rotateSpeed);
    float turned = eng::Angle(eng::Identity(), boss.cache);
    EXPECT_NEAR(turned - previous, rotateSpeed * SceneFixture::kFrame, 0.05f) << "frame " << frame;
    previous = turned;
    EXPECT_LT(eng::Angle(boss.transform().rotation(), boss.cache), 1e-3f) << "the boss takes the cache's rotation";
  }
  EXPECT_NEAR(previous, 45, 0.5f);
}

TEST_F(BossFrameworkTest, TheTurnStepLandsExactlyOnTheTargetOnceItIsWithinReach) {
  const eng::Quat target = eng::LookRotation({1, 0, 0});
  // Within the limit, and a remaining turn too small to measure.
  for (eng::Quat from : {eng::Euler(0, 89.5f, 0), eng::Euler(0, 89.99995f, 0)}) {
    // The limit is 1 degree, while 0.5 and 0.00005 degrees remain. The result must equal the
    // target exactly, so no small error is left over and the tiny angle must not spoil the
    // quaternion.
    eng::Quat q = TurnTowardBounded(from, target, 1);
    EXPECT_EQ(q, target);
  }
  // Here 90 degrees remain, so the limit decides and the turn stops at 10.
  eng::Quat far = TurnTowardBounded(eng::Identity(), target, 10);
  EXPECT_NEAR(eng::Angle(eng::Identity(), far), 10, 1e-3f);
}

// The target is 10 units ahead and 4 up, which would pitch the boss by almost 22 degrees if height
// counted. The high rotate speed allows about 16.7 degrees in one frame, so a tilt could not hide
// behind the limit.
TEST_F(BossFrameworkTest, TheTurnLooksLevelAcrossTheBossesOwnHeightOnTheGround) {
  PlainBoss& boss = MakePlainBoss({0, 0, 0});
  f.Frames(1);
  boss.TurnToward({0, 4, 10}, boss.cache, 1000);
  EXPECT_LT(eng::Angle(boss.transform().forward(), eng::Vectors::forward), 1e-3f)
      << "a target above does not tilt a boss at height 0";
}

// Only the cache is turned, not the boss itself, so a velocity along +x shows that Advance follows
// the rotation it is given. A yaw of 90 degrees takes +z to +x, giving (3, 0, 0).
TEST_F(BossFrameworkTest, TheAdvanceStepSetsTheVelocityAlongTheCacheAtTheBossesSpeed) {
  PlainBoss& boss = MakePlainBoss({0, 0, 5});
  boss.cache = eng::Euler(0, 90, 0);
  boss.Advance(boss.cache);
  EXPECT_NEAR(boss.rb->velocity.x, 3, 1e-4f);
  EXPECT_NEAR(boss.rb->velocity.z, 0, 1e-4f);
  // The look step alone leaves the velocity as it was.
  eng::Vec3 before = boss.rb->velocity;
  f.Frames(1);
  boss.TurnToward({0, 0, -10}, boss.cache, 30);
  // Compared exactly, and across the frame as well, so neither the physics step nor the turn may
  // touch the velocity.
  EXPECT_EQ(boss.rb->velocity, before);
}

// --- the touch, the button and the death -----------------------------------------------------

class BossTouch : public BossFrameworkTest, public ::testing::WithParamInterface<const char*> {};

// Contact is left on here, unlike in the other tests that build a boss. The boss is put 1 unit to
// the +x side, which makes -x the way the hero must be pushed.
TEST_P(BossTouch, TouchingTheBossHurtsTheHeroByTheBossDamageAndKnocksItAway) {
  BossContent boss = Build(std::string(GetParam()) == "Bat" ? BatValues() : DragonValues());
  boss.boss->SetActive(true);
  boss.boss->transform().SetPosition(HeroPosition() + eng::Vec3(1, 0, 0));
  float before = hero().curHp;
  eng::Vec3 start = HeroPosition();
  // Stops at the first frame with lost health, so the check below sees exactly one touch.
  ASSERT_TRUE(f.RunUntil([&] { return hero().curHp < before; }, 10)) << "the bubble meets the boss";
  EXPECT_FLOAT_EQ(hero().curHp, before - boss.component->damage);
  EXPECT_TRUE(Move::instance->knockedBack());
  f.Frames(20);
  EXPECT_LT(HeroPosition().x, start.x - 0.1f) << "pushed away from the boss, to -x";
}

INSTANTIATE_TEST_SUITE_P(Bombers, BossTouch, ::testing::Values("Bat", "Dragon3"));

// The hero stays at level 1, far below the level at which the chapter calls its boss, so only the
// button can have shown it.
TEST_F(BossFrameworkTest, TheBossButtonShowsTheBossAtOnceWhateverTheHerosLevel) {
  BossContent boss = Build(BatValues());
  NoContact(boss);
  auto& button = f.scene.canvas->AddChild("BossBtn").AddComponent<BossBtn>();
  button.Boss = boss.boss;
  ASSERT_EQ(hero().level, 1);
  button.ChooseBoss();
  EXPECT_TRUE(boss.boss->activeSelf());
  EXPECT_EQ(Bat::instance, boss.component);
}

// Showing and hiding the bar is checked after a frame has run, but the slider must follow the
// damage at once: 500 - 125 = 375. The second hit takes exactly what is left and kills the boss.
TEST_F(BossFrameworkTest, TheHealthBarIsOnScreenWhileTheBossLivesAndFollowsItsHealth) {
  BossContent boss = Build(BatValues());
  NoContact(boss);
  ASSERT_NE(boss.healthBarObject, nullptr);
  f.Frames(1);
  EXPECT_FALSE(boss.healthBarObject->activeSelf()) << "no bar before the boss comes";
  boss.boss->SetActive(true);
  f.Frames(1);
  EXPECT_TRUE(boss.healthBarObject->activeSelf());
  auto* properties = boss.boss->GetComponent<EnemyProperties>();
  EXPECT_FLOAT_EQ(boss.healthBar->slider->maxValue, 500);
  properties->_takeDamage(125);
  EXPECT_FLOAT_EQ(boss.healthBar->slider->value(), 375);
  properties->_takeDamage(375);
  f.Frames(1);
  EXPECT_FALSE(boss.healthBarObject->activeSelf()) << "gone with the boss";
}

}  // namespace
}  // namespace game::boss_test
