// Enemy movement: the chase, hiding far bodies, relocating strays, and the
// contacts that stop, slow or hold an enemy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Puts wave enemies at chosen offsets from the hero and checks where EnemyFollow takes them. Tests
// either let the engine run frames or call EnemyMove and the trigger handlers directly. An
// ordinary chase move is queued on the body and shows after a physics step, while a relocation
// shows at once. Contacts work by changing the follower's state, such as speed and isFollow, which
// later steps then obey. The last test steps one crowd in two ways and compares the poses bit for
// bit.
class MovementTest : public ::testing::Test {
 protected:
  EnemyScene s;
};

TEST_F(MovementTest, AnEnemyTwentyFiveUnitsAwayKeepsChasingWithItsBodyHidden) {
  eng::GameObject& e = s.Enemy(0, {25, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  eng::Vec3 start = e.transform().position();
  s.f.Frames(3);
  EXPECT_FALSE(f.enemyBody->activeSelf());
  EXPECT_TRUE(f.isFollow);
  EXPECT_LT(eng::Distance(e.transform().position(), s.heroPosition()), eng::Distance(start, s.heroPosition()))
      << "it closes in";
  // The square is 625 and the margin 50, so the recorded distance may have shrunk to about 24
  // units but no further.
  EXPECT_NEAR(f.sqrDistanceToPlayer, 25 * 25, 25 * 2);
}

TEST_F(MovementTest, AStrayBeyondThirtyUnitsIsPutOnTheRingStoppedAndFacingForward) {
  eng::GameObject& e = s.Enemy(0, {31, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  // Velocity and rotation start away from their defaults, so the zero and the identity checked
  // below can only come from the relocation.
  f.rb->velocity = {4, 0, 1};
  e.transform().SetRotation(eng::Euler(0, 70, 0));
  f.EnemyMove();
  float d = eng::Distance(e.transform().position(), s.heroPosition());
  EXPECT_GE(d, s.spawner().minRadius - 1e-3f);
  EXPECT_LE(d, s.spawner().maxRadius + 1e-3f);
  EXPECT_EQ(f.rb->velocity, eng::Vec3(0, 0, 0));
  EXPECT_LT(eng::Angle(e.transform().rotation(), eng::Identity()), 1e-3f);
  EXPECT_FALSE(f.enemyBody->activeSelf()) << "hidden until a later step finds it near";
  eng::Vec3 placed = e.transform().position();
  s.f.Frames(2);
  // Two frames of chase at 1.5 units a second cover about 0.05 units, well inside the 0.2 allowed.
  // A move still queued from the old place would go far past it.
  EXPECT_LT(eng::Distance(e.transform().position(), placed), 0.2f) << "the old move did not carry it back";
  EXPECT_TRUE(f.enemyBody->activeSelf());
}

TEST_F(MovementTest, AnEnemyBelowMinusFiveIsPutBackOnTheRingAtTheHerosHeight) {
  // The enemy is only about 7.2 units from the hero (4 across, 6 down), far short of the thirty
  // that make a stray, so its height alone must cause the relocation.
  eng::GameObject& e = s.Enemy(0, {4, -6, 0});
  EnemyScene::Follow(e).EnemyMove();
  eng::Vec3 p = e.transform().position();
  EXPECT_NEAR(p.y, s.heroPosition().y, 1e-4);
  float d = eng::Distance(p, s.heroPosition());
  EXPECT_GE(d, s.spawner().minRadius - 1e-3f);
}

TEST_F(MovementTest, TheChaseTurnsAboutTheVerticalAxisOnlyAndMovesAtItsSpeed) {
  eng::GameObject& e = s.Enemy(0, {0, 0, 10});
  EnemyFollow& f = EnemyScene::Follow(e);
  f.rotateSpeed = 1000;  // turn fully in one step
  // One frame goes to the turn, so the distance measured below is walked in a straight line.
  s.f.Frames(1);
  eng::Vec3 forward = e.transform().forward();
  EXPECT_NEAR(forward.y, 0, 1e-4);
  EXPECT_LT(forward.z, -0.99f) << "faces the hero";
  eng::Vec3 before = e.transform().position();
  s.f.Frames(30);  // half a second
  float moved = eng::Distance(before, e.transform().position());
  EXPECT_NEAR(moved, 0.5f * EnemyFollow::kSpeed, 0.1f);
  EXPECT_TRUE(f.anim->GetBool(EnemyFollow::kIsRunning));
}

TEST_F(MovementTest, AQuakeSlowsTheChaseAndLeavingItRestoresTheUsualSpeed) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  eng::GameObject& quake = s.f.engine.CreateObject("Quake");
  quake.SetTag("ContinuousQuake");
  auto& c = quake.AddComponent<eng::SphereCollider>();
  c.isTrigger = true;
  f.OnTriggerEnter(c);
  EXPECT_FLOAT_EQ(f.speed, EnemyFollow::kQuakeSpeed);
  EXPECT_FLOAT_EQ(f.anim->speed, EnemyFollow::kQuakeAnimSpeed);
  // A value that is neither the usual nor the quake speed shows that leaving writes kSpeed
  // outright, rather than undoing a factor applied on entry.
  f.speed = 3;
  f.OnTriggerExit(c);
  EXPECT_FLOAT_EQ(f.speed, EnemyFollow::kSpeed);
  EXPECT_FLOAT_EQ(f.anim->speed, 1);
}

TEST_F(MovementTest, AnEnemyKilledInAQuakeComesBackFromItsPoolAtTheUsualSpeed) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  eng::GameObject& quake = s.f.engine.CreateObject("Quake");
  quake.SetTag("ContinuousQuake");
  auto& c = quake.AddComponent<eng::SphereCollider>();
  c.isTrigger = true;
  f.OnTriggerEnter(c);
  ASSERT_FLOAT_EQ(f.speed, EnemyFollow::kQuakeSpeed);
  // Killed inside the quake, so it never left it; the pool hands it out again.
  EnemyScene::Props(e)._takeDamage(100000);
  ASSERT_FALSE(e.activeSelf());
  e.transform().SetPosition(s.heroPosition() + eng::Vec3(6, 0, 0));
  e.SetActive(true);
  EXPECT_FLOAT_EQ(f.anim->speed, 1);
  // Lets one step pass after the activation before the start point is taken.
  s.f.Frames(1);
  const eng::Vec3 before = e.transform().position();
  s.f.Frames(30);  // half a second
  // Half a second at 1.5 units a second is 0.75 units. The speed is written as a number here, so
  // the test also pins the value itself.
  EXPECT_NEAR(eng::Distance(before, e.transform().position()), 0.5f * 1.5f, 0.05f);
}

TEST_F(MovementTest, ABlackHoleHoldsAnEnemyUntilReleasedAndASecondOneIsIgnored) {
  eng::GameObject& e = s.Enemy(0, {5, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  eng::GameObject& hole = s.f.engine.CreateObject("BlackHole");
  hole.transform().SetPosition(s.heroPosition() + eng::Vec3(2, 0, 2));
  hole.AddChild("Ring");
  eng::GameObject& center = hole.AddChild("Center");
  eng::GameObject& other = s.f.engine.CreateObject("OtherHole");
  other.AddChild("Ring");
  eng::GameObject& otherCenter = other.AddChild("Center");

  // The flags change within the call, while the parent and the position are checked only after
  // thirty frames, once the enemy has been drawn in.
  f.RotateByBlackHole(&center.transform(), hole.transform().position());
  EXPECT_FALSE(f.isFollow);
  EXPECT_FALSE(f.isRotate);
  EXPECT_TRUE(f.rb->isKinematic);
  EXPECT_TRUE(f.enemyCollider->isTrigger);
  s.f.Frames(30);
  EXPECT_EQ(e.transform().parent(), &center.transform()) << "held by the turning centre";
  EXPECT_LT(eng::Distance(e.transform().position(), hole.transform().position()), 1e-3f);

  // Called while the first hole still holds the enemy; the parent must stay the first centre even
  // after another thirty frames.
  f.RotateByBlackHole(&otherCenter.transform(), other.transform().position());
  s.f.Frames(30);
  EXPECT_EQ(e.transform().parent(), &center.transform()) << "a second hole is ignored";

  f.ResetRotateByBlackHole();
  EXPECT_TRUE(f.isFollow);
  EXPECT_FALSE(f.rb->isKinematic);
  EXPECT_FALSE(f.enemyCollider->isTrigger);
  // The parent is checked after the kill, not after the release: going back to the pool is what
  // must bring the copy under the pool's transform again.
  EnemyScene::Props(e).DestroyEnemy();
  EXPECT_EQ(e.transform().parent(), &s.pooler().pool->transform()) << "a killed enemy returns under the pool";
}

TEST_F(MovementTest, AnEnemyStopsAtTheHerosBubbleAndChasesAgainOnceTheBubbleLeavesIt) {
  // Close enough that the crowd rule (which restarts the chase from three
  // units out) leaves it alone: only the bubble decides.
  eng::GameObject& e = s.Enemy(0, {2.2f, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  eng::GameObject& bubble = s.f.engine.CreateObject("Bubble");
  bubble.SetTag("PlayerBubble");
  auto& c = bubble.AddComponent<eng::SphereCollider>();
  c.isTrigger = true;
  f.OnTriggerEnter(c);
  s.f.Frames(10);
  ASSERT_FALSE(f.isFollow);
  // The start for the last check. Ten frames at 1.5 units a second cover about 0.25 units, so
  // asking for 0.05 leaves room for a slow start.
  const float held = eng::Distance(e.transform().position(), s.heroPosition());
  f.OnTriggerExit(c);
  s.f.Frames(10);
  EXPECT_TRUE(f.isFollow);
  EXPECT_LT(eng::Distance(e.transform().position(), s.heroPosition()), held - 0.05f) << "it walks on";
}

// A push (a bullet's, the hero's shove) is velocity on the body; the chase
// moves the body by position and leaves it, so only these clear it.
TEST_F(MovementTest, APushCarriesAChasingEnemyUntilActivationRelocationOrARestoreClearsIt) {
  eng::GameObject& e = s.Enemy(0, {6, 0, 0});
  EnemyFollow& f = EnemyScene::Follow(e);
  // The enemy stands straight along x from the hero, so the chase itself adds nothing to z and a
  // change there comes from the push.
  const float z = e.transform().position().z;
  f.AddForceToBody({0, 0, 50});
  s.f.Frames(10);
  EXPECT_GT(e.transform().position().z - z, 0.05f) << "pushed sideways while it chases along x";
  EXPECT_GT(f.rb->velocity.z, 0.01f) << "the chase kept the push";
  // The lambdas capture nothing, which lets them convert to plain function pointers; the scene and
  // the enemy are passed in instead.
  const struct {
    const char* name;
    void (*clear)(EnemyScene&, eng::GameObject&);
  } clears[] = {
      {"activation",
       [](EnemyScene&, eng::GameObject& g) {
         g.SetActive(false);
         g.SetActive(true);
       }},
      {"relocation",
       [](EnemyScene& sc, eng::GameObject& g) {
         // Forty units is past the thirty-unit limit, so the next EnemyMove relocates the enemy
         // instead of stepping it.
         g.transform().SetPosition(sc.heroPosition() + eng::Vec3(40, 0, 0));
         EnemyScene::Follow(g).EnemyMove();
       }},
      {"restore", [](EnemyScene&, eng::GameObject& g) { EnemyScene::Follow(g).RestoreQuaternion(); }},
  };
  for (const auto& c : clears) {
    SCOPED_TRACE(c.name);
    // Each pass needs a new push, because the way tried before has just cleared the last one. The
    // assertion after the frame makes sure there is something to clear.
    f.AddForceToBody({0, 0, 50});
    s.f.Frames(1);
    ASSERT_GT(f.rb->velocity.z, 0.01f);
    c.clear(s, e);
    EXPECT_EQ(f.rb->velocity, eng::Vec3(0, 0, 0));
  }
}

// The spawner works out the turns of a batch of enemies before any of them
// acts; every enemy still ends the step exactly as when stepped on its own.
TEST(EnemyBatchTest, TheSpawnersBatchedStepMovesEveryEnemyAsSteppingThemOneByOne) {
  struct Pose {
    eng::Vec3 position;
    eng::Quat rotation;
    bool shown;
    float sqrDistance;
  };
  // Each call builds a new scene from the same default seed, so both runs relocate strays with the
  // same random draws. Without that the poses could not match.
  const auto run = [](bool batched) {
    EnemyScene s;
    std::vector<eng::GameObject*> crowd;
    // Near, far (hidden), strays beyond 30 units (relocated by random
    // draws), each turned its own way: more than two batches.
    for (int i = 0; i < 40; ++i) {
      // The radius grows from 2 to 33.2, so from i = 36 (30.8 units) on the enemies are strays.
      // The angle step of 2.4 radians spreads the crowd around the hero.
      const float r = 2.0f + 0.8f * static_cast<float>(i), a = 2.4f * static_cast<float>(i);
      eng::GameObject& e = s.Enemy(0, {r * std::cos(a), 0, r * std::sin(a)});
      e.transform().SetRotation(eng::Euler(0, 37.0f * static_cast<float>(i), 0));
      crowd.push_back(&e);
    }
    if (batched) {
      s.spawner().EnemyMove();
    } else {
      // Stepping follows the order of enemyFollows. That order matters because relocations use
      // random draws, and it decides which stray gets which draw.
      for (EnemyFollow* f : s.spawner().enemyFollows)
        if (f->isActiveAndEnabled()) f->EnemyMove();
    }
    // With the spawner off, the frame below applies the queued moves without adding another chase
    // step.
    s.spawner().SetEnabled(false);
    s.f.Frames(1);  // the physics step takes the queued moves
    std::vector<Pose> poses;
    for (eng::GameObject* e : crowd) {
      const EnemyFollow& f = EnemyScene::Follow(*e);
      poses.push_back(
          {e->transform().position(), e->transform().rotation(), f.enemyBody->activeSelf(), f.sqrDistanceToPlayer});
    }
    return poses;
  };
  const std::vector<Pose> batched = run(true), single = run(false);
  ASSERT_EQ(batched.size(), 40u);
  ASSERT_EQ(single.size(), 40u);
  int relocated = 0;
  for (size_t i = 0; i < batched.size(); ++i) {
    SCOPED_TRACE(i);
    // Comparing the bytes allows no rounding difference at all, which a comparison with a
    // tolerance would let through.
    EXPECT_EQ(std::memcmp(&batched[i].position, &single[i].position, sizeof(eng::Vec3)), 0);
    EXPECT_EQ(std::memcmp(&batched[i].rotation, &single[i].rotation, sizeof(eng::Quat)), 0);
    EXPECT_EQ(batched[i].shown, single[i].shown);
    EXPECT_EQ(batched[i].sqrDistance, single[i].sqrDistance);
    // A relocated enemy still carries the distance measured before it was moved, so this counts
    // the strays even though they now stand on the ring.
    relocated += batched[i].sqrDistance > EnemyFollow::kRelocateSqrDistance ? 1 : 0;
  }
  EXPECT_GT(relocated, 0) << "the crowd holds strays";
}

}  // namespace
}  // namespace game
