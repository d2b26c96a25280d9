// Dragon3: its hundred roam directions and its fireballs, each thrown from
// a launch point onto a marked spot.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/enemies/Dragon3.h"
#include "game/enemies/DragonBall.h"
#include "game/enemies/EnemyProperties.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

// Records when copies of a pool become active, and where. The pool's
// queue turns as copies are taken, so the copies are kept by identity.
class ActivationLog {
 public:
  struct Entry {
    double time;
    eng::Vec3 position;
  };
  explicit ActivationLog(const PoolQueue* queue) {
    for (eng::GameObject* g : *queue) copies_.push_back({g, g->activeSelf()});
  }
  void Look(double now) {
    for (auto& [g, was] : copies_) {
      bool active = g->activeSelf();
      if (active && !was) entries.push_back({now, g->transform().position()});
      was = active;
    }
  }
  std::vector<Entry> entries;

 private:
  std::vector<std::pair<eng::GameObject*, bool>> copies_;
};

class DragonTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    PlaceHero({0, 0, 0});
  }
  // An impact pool as the blob ball skill makes it (copies stay on).
  void MakeImpactPool() {
    if (pooler().Find("BlobBallExplode")) return;
    pooler().CreatePool("BlobBallExplode", {"BlobBallExplode", [](eng::GameObject&) {}}, 10);
  }
  // A dragon that starts its first throws 7 s after it appears.
  Dragon3& Appear(float ballDuration = 0.8f, size_t launchPoints = 3) {
    BossData d = DragonValues();
    d.canBeam = true;
    d.ballDuration = ballDuration;
    d.launchPoints.resize(launchPoints);
    BossContent c = Build(d);
    NoContact(c);
    c.boss->transform().SetPosition(HeroPosition() + eng::Vec3(9, 0, 0));
    c.boss->SetActive(true);
    return *static_cast<Dragon3*>(c.component);
  }
  // Runs `seconds`, logging markers and impacts frame by frame.
};

TEST_F(DragonTest, ThreeLaunchPointsThrowThreeFireballsEachLandingHalfASecondPlusItsFlightAfterItsMarker) {
  MakeImpactPool();
  Dragon3& dragon = Appear(0.8f);
  ASSERT_EQ(dragon.SpellPos.size(), 3u);
  ActivationLog markers(pooler().Find("Crosshair")), impacts(pooler().Find("BlobBallExplode")),
      balls(pooler().Find("DragonBall"));
  std::vector<eng::Vec3> launchedFrom;
  for (int i = 0; i < 60 * 13; ++i) {
    f.Frames(1);
    markers.Look(Now());
    impacts.Look(Now());
    balls.Look(Now());
    if (launchedFrom.size() < balls.entries.size() && launchedFrom.size() < dragon.SpellPos.size())
      launchedFrom.push_back(dragon.SpellPos[launchedFrom.size()]->position());
  }
  ASSERT_EQ(markers.entries.size(), 3u) << "one marker per launch point in the cycle";
  ASSERT_EQ(impacts.entries.size(), 3u);
  ASSERT_EQ(balls.entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(impacts.entries[i].time - markers.entries[i].time, Dragon3::kLaunchDelay + 0.8,
                2.5 * SceneFixture::kFrame)
        << "fireball " << i;
    EXPECT_LT(Horizontal(impacts.entries[i].position, markers.entries[i].position), 1e-3f) << "lands on its marker";
    // Each ball starts at its own launch point (a frame of flight at most away).
    EXPECT_LT(eng::Distance(balls.entries[i].position, launchedFrom[i]), 0.5f) << "ball " << i;
  }
  EXPECT_EQ(ActiveCount("DragonBall"), 0) << "landed balls are put away";
}

TEST_F(DragonTest, AFireballHurtsTheHeroOnlyWhenItStandsOnTheMarkWhenTheBallLands) {
  MakeImpactPool();
  Dragon3& dragon = Appear();
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("Crosshair") > 0; }, 60 * 10));
  // The hero steps onto the first mark and stays; the later marks fall
  // 2 units ahead of it, out of reach.
  PlaceHero(FirstActive("Crosshair")->transform().position());
  float before = hero().curHp;
  Seconds(5);
  EXPECT_FLOAT_EQ(hero().curHp, before - dragon.damage) << "one hit out of three";
}

TEST_F(DragonTest, WithoutTheImpactPoolAFireballStillHurtsAndGoesWithTheWarning) {
  if (pooler().Find("BlobBallExplode")) pooler().RemovePool("BlobBallExplode");
  Dragon3& dragon = Appear();
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("Crosshair") > 0; }, 60 * 10));
  PlaceHero(FirstActive("Crosshair")->transform().position());
  float before = hero().curHp;
  eng::LogCapture log;
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("DragonBall") > 0; }, 120));
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("DragonBall") == 0; }, 120));
  EXPECT_FLOAT_EQ(hero().curHp, before - dragon.damage);
  EXPECT_GE(log.Count("Pool with tag BlobBallExplode doesn't exist"), 1);
}

TEST_F(DragonTest, ABallTakenBackByThePoolStopsFlyingAndNeverLands) {
  MakeImpactPool();
  Appear(0.8f, 1);
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("DragonBall") > 0; }, 60 * 10));
  eng::GameObject* ball = FirstActive("DragonBall");
  PlaceHero(ball->GetComponent<DragonBall>()->landing);
  float before = hero().curHp;
  ActivationLog impacts(pooler().Find("BlobBallExplode"));
  ball->SetActive(false);
  EXPECT_EQ(eng::Tweens::Manager().ActiveCount(&ball->transform()), 0);
  eng::Vec3 stopped = ball->transform().position();
  for (int i = 0; i < 90; ++i) {
    f.Frames(1);
    impacts.Look(Now());
    if (!ball->activeSelf()) {
      EXPECT_EQ(ball->transform().position(), stopped);
    }
  }
  EXPECT_TRUE(impacts.entries.empty()) << "it never lands";
  EXPECT_FLOAT_EQ(hero().curHp, before);
}

TEST_F(DragonTest, FireballsOfADragonKilledMidThrowDoNoHarm) {
  MakeImpactPool();
  Dragon3& dragon = Appear();
  ASSERT_TRUE(f.RunUntil([&] { return ActiveCount("DragonBall") > 0; }, 60 * 10));
  PlaceHero(FirstActive("DragonBall")->GetComponent<DragonBall>()->landing);
  float before = hero().curHp;
  auto* properties = dragon.gameObject().GetComponent<EnemyProperties>();
  properties->_takeDamage(static_cast<int32_t>(properties->curHp));
  ASSERT_FALSE(dragon.gameObject().activeSelf());
  Seconds(3);
  EXPECT_FLOAT_EQ(hero().curHp, before) << "the win is not turned into a revive by a stray fireball";
  EXPECT_EQ(ActiveCount("DragonBall"), 0) << "a ball in flight still lands and goes";
}

TEST_F(DragonTest, ItsRoamPointsLieInOneOfTheHundredGridDirectionsRoundTheHero) {
  Dragon3& dragon = Appear();
  // (2a - 1, 2b - 1) for a and b in -4..5: odd steps, never zero; some of
  // the hundred pairs point the same way ((1, 1) and (3, 3)).
  auto key = [](eng::Vec3 d) { return std::pair<long, long>(std::lround(d.x * 1e4f), std::lround(d.z * 1e4f)); };
  std::set<std::pair<long, long>> grid, seen;
  for (int a = -4; a <= 5; ++a)
    for (int b = -4; b <= 5; ++b)
      grid.insert(key(eng::Normalized({static_cast<float>(2 * a - 1), 0, static_cast<float>(2 * b - 1)})));
  for (int i = 0; i < 4000; ++i) {
    dragon.FindTarget();
    eng::Vec3 d = (dragon.target - HeroPosition()) / dragon.radius;
    d.y = 0;
    ASSERT_NEAR(eng::Magnitude(d), 1, 1e-4f) << "on the circle";
    ASSERT_TRUE(grid.count(key(d))) << "direction " << d.x << ", " << d.z;
    seen.insert(key(d));
    ASSERT_FLOAT_EQ(dragon.target.y, dragon.transform().position().y) << "at the dragon's own height";
  }
  EXPECT_EQ(seen, grid) << "every grid direction comes up";
}

}  // namespace
}  // namespace game::boss_test
