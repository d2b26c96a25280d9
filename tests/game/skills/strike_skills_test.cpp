// The strike and ground weapons in play: thunder, meteor, the two quake
// rings and the blob mines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/skills/BlobMineSpawner.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/ThunderSpawner.h"
#include "tests/game/skills/weapon_scene.h"

namespace game {
namespace {

using testing::ActiveIn;
using testing::Entry;
using testing::Foe;
using testing::MakeFoe;
using testing::SkillHarness;

// Drives the area weapons frame by frame and checks where and when they do damage. A typical test
// builds a fresh SkillHarness, places foes, adds a spawner and picks it with Choose, then sets the
// timer to zero or below so that the next frame fires it. Effects are read from the foes' lost
// health and from the active objects in the pools. Many waits stop just short of an expected event
// or just past it, so they depend on the delays set beside them. The burning ground's damage and
// Quake::radius are static, so a value can outlive its spawner.
const PoolQueue* Pool(const char* tag) {
  return ObjectPooler::instance->Find(tag);
}

// Returns copies of the positions, so a test can still compare them after the objects have gone
// back to the pool. The tag must already have a pool, because the result of Pool is dereferenced
// without a null check, unlike in ActiveIn.
std::vector<eng::Vec3> ActivePositions(const char* tag) {
  std::vector<eng::Vec3> out;
  for (eng::GameObject* g : *Pool(tag))
    if (g->activeInHierarchy()) out.push_back(g->transform().position());
  return out;
}

// --- thunder -----------------------------------------------------------------------------

TEST(ThunderSpawner, WithOneEnemyInReachEveryStrikeMarksItsGroundPointAndHurtsItAFewTenthsLater) {
  SkillHarness h;
  Foe foe = MakeFoe(h, {3, 0.4f, -2});
  auto& s = h.Add<ThunderSpawner>(Entry("ThunderSpawner", 3, 20, 100, 1, 10, R"({"timeBetween": 1})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = -1;
  h.Frames(1);  // the first strike's marker
  std::vector<eng::Vec3> marks = ActivePositions(ThunderSpawner::kCrosshairTag);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(marks[0].x, 3, 1e-4f);
  EXPECT_NEAR(marks[0].y, 0, 1e-4f) << "on the ground under the enemy";
  EXPECT_NEAR(marks[0].z, -2, 1e-4f);
  h.Seconds(0.4f);
  EXPECT_EQ(foe.lost(), 0) << "no damage before the bolt";
  h.Seconds(0.1f);
  EXPECT_EQ(foe.lost(), 20) << "the bolt strikes 0.45 seconds after the marker";
  // Markers come at about 0, 1 and 2 seconds and their bolts 0.45 later, so the last one strikes
  // near 2.45. About 3.1 seconds have passed by the end of this wait, and 3 strikes of 20 make 60.
  h.Seconds(2.6f);
  EXPECT_EQ(foe.lost(), 60) << "three strikes, one a second, each on the same enemy";
}

TEST(ThunderSpawner, WithNoEnemyInReachTheStrikesFallOneToSixUnitsFromTheHero) {
  SkillHarness h;
  Foe far = MakeFoe(h, {8, 0.4f, 0});
  h.hero.transform().SetPosition({10, 0, 10});
  far.object().transform().SetPosition({10, 0.4f, 15.5f});  // 5.5 away: out of reach
  auto& s = h.Add<ThunderSpawner>(Entry("ThunderSpawner", 10, 20, 100, 1, 10, R"({"timeBetween": 0})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = -1;
  // Ten strikes at one a frame need ten frames, and the two to spare would show an eleventh marker
  // if one were laid.
  h.Frames(12);  // a strike a frame
  std::vector<eng::Vec3> marks = ActivePositions(ThunderSpawner::kCrosshairTag);
  ASSERT_EQ(marks.size(), 10u);
  for (const eng::Vec3& m : marks) {
    // Measured from the hero's moved position, not from the origin, so strikes that ignored the
    // move would fall outside the range.
    const float d = eng::Distance(m, {10, 0, 10});
    EXPECT_GE(d, 1 - 1e-4f);
    EXPECT_LE(d, 6 + 1e-4f);
  }
}

TEST(ThunderSpawner, TheRadiusSetsTheStrikeCircleAndTheMarkerSize) {
  SkillHarness h;
  // The foe's centre is about 1.46 from the origin, height included, and its own radius is 0.1.
  // Its near edge at about 1.36 lies outside the circle of 1 and inside the circle of 2.
  Foe inside = MakeFoe(h, {1.4f, 0.4f, 0}, 1000, 0.1f);
  auto& s = h.Add<ThunderSpawner>(Entry("ThunderSpawner", 1, 20, 100, 1, 10));
  h.Frames(2);
  h.Choose(s);
  s._setRadius(2);
  // The loop covers inactive copies too: the new size must be on the pooled markers before they
  // are next spawned.
  for (eng::GameObject* g : *Pool(ThunderSpawner::kCrosshairTag)) EXPECT_FLOAT_EQ(g->transform().localScale().x, 2);
  // A strike at the origin reaches 1.4 units only with the wider circle.
  s.StartCoroutine(s.SpawnThunder({0, 0, 0}));
  h.Seconds(0.5f);
  EXPECT_EQ(inside.lost(), 20);
}

// --- meteor ------------------------------------------------------------------------------

TEST(MeteorSpawner, TheDrawsMinusThreeAndThreeGiveTheDirectionMinusSevenFiveNormalised) {
  const eng::Vec3 o = MeteorSpawner::Offset(-3, 3);
  // The vector (-7, 0, 5) has length sqrt(74), about 8.60, so the expected parts are about -0.81
  // and 0.58.
  const eng::Vec3 want = eng::Normalized({-7, 0, 5});
  EXPECT_NEAR(o.x, want.x, 1e-5f);
  EXPECT_NEAR(o.z, want.z, 1e-5f);
  EXPECT_NEAR(eng::Magnitude(MeteorSpawner::Offset(0, 0)), 1, 1e-5f) << "never zero";
}

TEST(MeteorSpawner, AMeteorFallsFromTenAboveBesideTheHeroAndLeavesBurningGroundWhereItLands) {
  SkillHarness h;
  testing::MakeGround(h);
  auto& s = h.Add<MeteorSpawner>(
      Entry("MeteorSpawner", 1, 25, 100, 1, 5, R"({"flyDuration": 3, "flySpeed": 10, "flamesTime": 2})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  std::vector<eng::Vec3> meteors = ActivePositions(MeteorSpawner::kPoolTag);
  ASSERT_EQ(meteors.size(), 1u);
  EXPECT_NEAR(meteors[0].y, 10 - 10 * testing::SkillHarness::kFrame, 1e-3f) << "from ten above, one frame down";
  // The hero stands at the origin, so the horizontal distance is the length of the normalised
  // offset.
  EXPECT_NEAR(std::hypot(meteors[0].x, meteors[0].z), 1, 1e-4f) << "one unit beside the hero";
  // Ten units at speed 10 take one second, well inside the flyDuration of 3, so it is the landing
  // that ends the flight here and not the time limit.
  h.Seconds(1.1f);
  EXPECT_EQ(ActiveIn(Pool(MeteorSpawner::kPoolTag)), 0) << "it landed";
  std::vector<eng::Vec3> flames = ActivePositions(MeteorSpawner::kFlamesTag);
  ASSERT_EQ(flames.size(), 1u);
  EXPECT_NEAR(flames[0].x, meteors[0].x, 1e-3f);
  EXPECT_NEAR(flames[0].y, 0, 1e-4f);
  EXPECT_NEAR(flames[0].z, meteors[0].z, 1e-3f);
  EXPECT_EQ(ActiveIn(Pool(MeteorSpawner::kFallExplodeTag)), 1);
  h.Seconds(2.1f);
  EXPECT_EQ(ActiveIn(Pool(MeteorSpawner::kFlamesTag)), 0) << "the ground burns for its time";
}

TEST(MeteorSpawner, AMeteorHurtsTheEnemyItFallsOnAndTheGroundHurtsWhatStandsInItEachTick) {
  SkillHarness h;
  auto& s = h.Add<MeteorSpawner>(
      Entry("MeteorSpawner", 1, 25, 100, 1, 5, R"({"flyDuration": 3, "flySpeed": 10, "flamesTime": 2, "baseDps": 7})"));
  h.Choose(s);
  // Puts baseDps into the static damage of the burning ground, which may still hold a value from
  // another spawner.
  s.ResetSkill();
  // The meteor is placed over the enemy by hand (the draw decides where it falls).
  Foe foe = MakeFoe(h, {4, 0, 4});
  // Spawning straight from the pool goes round the timer and the random offset. No ground is made
  // in this scene, so the enemy is what stops the meteor.
  ObjectPooler::instance->SpawnFromPool(MeteorSpawner::kPoolTag, {4, 10, 4}, eng::Identity());
  h.Seconds(1.0f);
  ASSERT_EQ(foe.probe->hits.size(), 1u);
  EXPECT_EQ(foe.probe->hits[0].tag, "Meteor");
  EXPECT_EQ(foe.probe->hits[0].damage, 25);
  ASSERT_EQ(ActiveIn(Pool(MeteorSpawner::kFlamesTag)), 1) << "it burns where it struck the enemy";
  h.Seconds(2.0f);
  ASSERT_EQ(ActiveIn(Pool(MeteorSpawner::kFlamesTag)), 0);
  // The ground's ticks come once per the enemy's interval while it burns.
  const int burnt = static_cast<int>(foe.lost()) - 25;
  EXPECT_EQ(burnt % 7, 0) << burnt;
  // Two seconds of fire with the foe's interval of 0.5 give about four ticks, or 28. The bounds of
  // 21 and 35 allow one tick either way at the ends.
  EXPECT_GE(burnt, 3 * 7);
  EXPECT_LE(burnt, 5 * 7);
}

TEST(MeteorSpawner, AMeteorThatMeetsNothingEndsAfterItsFlightWithoutBurningGround) {
  SkillHarness h;
  auto& s = h.Add<MeteorSpawner>(Entry("MeteorSpawner", 1, 25, 100, 1, 5, R"({"flyDuration": 0.5, "flySpeed": 1})"));
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  // At speed 1 the meteor sinks only half a unit from its height of ten before its time is up. The
  // two waits sit on either side of the 0.5 seconds.
  h.Seconds(0.45f);
  EXPECT_EQ(ActiveIn(Pool(MeteorSpawner::kPoolTag)), 1);
  h.Seconds(0.1f);
  EXPECT_EQ(ActiveIn(Pool(MeteorSpawner::kPoolTag)), 0);
  EXPECT_EQ(ActiveIn(Pool(MeteorSpawner::kFlamesTag)), 0);
}

TEST(MeteorSpawner, AfterARestartTheBurningGroundsDamageIsTheBaseDps) {
  SkillHarness h;
  auto& s = h.Add<MeteorSpawner>(Entry("MeteorSpawner", 1, 25, 100, 1, 5, R"({"baseDps": 8})"));
  h.Choose(s);
  // The level-ups raise the static damage above its base, so the check after ResetSkill cannot
  // pass merely because nothing had changed.
  for (int i = 0; i < 9; ++i) s._levelUp();
  EXPECT_GT(MediumFlamesController::projectileDamage.damage, 8);
  s.ResetSkill();
  EXPECT_EQ(s.dps, 8);
  EXPECT_EQ(MediumFlamesController::projectileDamage.damage, 8);
}

// --- the flashing quake ring -------------------------------------------------------------

TEST(QuakeSpawner, OnlyEnemiesInsideInTheFlashsFirstTwentiethOfASecondAreHurt) {
  SkillHarness h;
  Foe inside = MakeFoe(h, {1.5f, 0, 0});
  Foe late = MakeFoe(h, {8, 0, 0});
  auto& s = h.Add<QuakeSpawner>(Entry("QuakeSpawner", 1, 30, 100, 2.5f, 1, R"({"existTime": 0.6})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = 0;
  h.Frames(1);
  eng::GameObject& ring = s.transform().GetChild(0).gameObject();
  ASSERT_TRUE(ring.activeSelf()) << "the flash";
  h.Seconds(0.1f);
  EXPECT_EQ(inside.lost(), 30);
  // The new place is about 1.41 from the hero, well inside the radius of 2.5, so only the timing
  // can spare this foe. By now the flash is about 0.1 seconds old, past its 0.05 seconds of harm.
  late.object().transform().SetPosition({1, 0, 1});  // walks into the ring that still shows
  h.Seconds(0.2f);
  EXPECT_TRUE(ring.activeSelf()) << "still showing";
  EXPECT_EQ(late.lost(), 0) << "too late for this flash";
  // Brings the flash to about 0.7 seconds, past its existTime of 0.6.
  h.Seconds(0.4f);
  EXPECT_FALSE(ring.activeSelf()) << "gone after its time";
  EXPECT_EQ(inside.lost(), 30) << "one hit per flash";
}

TEST(QuakeSpawner, TheRadiusScalesTheRingFlatAndTheSharedCarrier) {
  SkillHarness h;
  auto& s = h.Add<QuakeSpawner>(Entry("QuakeSpawner", 1, 30, 100, 2.5f, 1));
  h.Choose(s);
  s._setRadius(3.25f);
  const eng::Vec3 scale = s.transform().GetChild(0).localScale();
  EXPECT_FLOAT_EQ(scale.x, 3.25f);
  EXPECT_FLOAT_EQ(scale.y, 0);
  EXPECT_FLOAT_EQ(scale.z, 3.25f);
  EXPECT_FLOAT_EQ(Quake::radius, 3.25f);
}

// --- the permanent ring ------------------------------------------------------------------

TEST(ContinuousQuakeSpawner, AnEnemyInTheRingLosesTheDamageOncePerItsIntervalAndNothingOutside) {
  SkillHarness h;
  Foe inside = MakeFoe(h, {1, 0, 1});
  Foe outside = MakeFoe(h, {5, 0, 0});
  auto& s = h.Add<ContinuousQuakeSpawner>(Entry("ContinuousQuakeSpawner", 1, 6, 0, 2.5f, 1));
  h.Choose(s);
  h.Seconds(1.2f);
  // Ticks at the first stay and every 0.5 s after: 0.02, 0.52, 1.02.
  EXPECT_EQ(inside.lost(), 18);
  EXPECT_EQ(outside.lost(), 0);
  // The foe at 5 lies outside the first radius of 2.5 and inside 6.
  s._setRadius(6);
  h.Seconds(0.6f);
  EXPECT_GT(outside.lost(), 0) << "a wider ring reaches it";
}

// --- mines -------------------------------------------------------------------------------

TEST(BlobMineSpawner, AMineLaidAtTheHeroBlowsAtOnceWhenAnEnemyTouchesItHurtingAllInItsRadius) {
  SkillHarness h;
  Foe near = MakeFoe(h, {1.2f, 0, 0}, 1000, 0.2f);
  Foe far = MakeFoe(h, {3.5f, 0, 0}, 1000, 0.2f);
  // With a fuse of 9 seconds, a blast within these few frames can only come from a touch.
  auto& s = h.Add<BlobMineSpawner>(
      Entry("BlobMineSpawner", 1, 40, 100, 1, 4, R"({"effectRadius": 2, "explosionCooldown": 9})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = -1;
  h.Frames(1);
  ASSERT_EQ(ActiveIn(s.GetPool()), 1);
  // The mine just laid is expected at the back of the pool's queue.
  EXPECT_NEAR((*s.GetPool())[s.GetPool()->size() - 1]->transform().position().y, 0.5f, 1e-4f);
  h.Frames(3);
  EXPECT_EQ(near.lost(), 0) << "nothing touches it yet";
  Foe toucher = MakeFoe(h, {0, 0, 0.3f}, 1000, 0.3f);
  h.Frames(3);
  EXPECT_EQ(ActiveIn(s.GetPool()), 0) << "it blew";
  EXPECT_EQ(toucher.lost(), 40);
  // The near foe is 1.2 away, inside the effectRadius of 2, though it never touched the mine. The
  // far one's closest edge is at 3.3.
  EXPECT_EQ(near.lost(), 40);
  EXPECT_EQ(far.lost(), 0);
}

TEST(BlobMineSpawner, AnUntouchedMineBlowsWhenItsFuseRunsOut) {
  SkillHarness h;
  Foe near = MakeFoe(h, {1.5f, 0, 0}, 1000, 0.2f);
  auto& s = h.Add<BlobMineSpawner>(
      Entry("BlobMineSpawner", 1, 40, 100, 1, 4, R"({"effectRadius": 2, "explosionCooldown": 1})"));
  h.Frames(2);
  h.Choose(s);
  s.timer = -1;
  h.Frames(1);
  // Together with the frame that laid the mine this stays just under the fuse of 1 second; the
  // next 0.1 goes past it.
  h.Seconds(0.95f);
  EXPECT_EQ(ActiveIn(s.GetPool()), 1);
  h.Seconds(0.1f);
  EXPECT_EQ(ActiveIn(s.GetPool()), 0);
  EXPECT_EQ(near.lost(), 40);
}

TEST(BlobMineSpawner, ThePassiveRadiusIsTakenByTheMinesUntilTheNextRadiusLevel) {
  SkillHarness h;
  auto& s = h.Add<BlobMineSpawner>(Entry("BlobMineSpawner", 1, 40, 100, 1, 4, R"({"effectRadius": 2})"));
  h.Choose(s);
  // The radius is 1 and a tenth of the base is 0.1, so the mines get 1.1 while the skill keeps 1.
  s._setRadius(s.radius + s.baseRadius / 10);
  for (BlobMine* m : s.bullets) EXPECT_FLOAT_EQ(m->explosionRadius, 1.1f);
  EXPECT_FLOAT_EQ(s.radius, 1) << "nothing is kept on the skill";
  // Choosing the skill made it level 1, so two steps reach level 3, where 2 + 0.5 replaces the
  // passive's 1.1 instead of adding to it.
  s._levelUp();
  s._levelUp();  // level 3: effectRadius + 0.5
  for (BlobMine* m : s.bullets) EXPECT_FLOAT_EQ(m->explosionRadius, 2.5f);
}

}  // namespace
}  // namespace game
