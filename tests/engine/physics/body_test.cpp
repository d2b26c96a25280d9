// Rigid bodies: force modes, moves applied at the next step, gravity, drag,
// constraints, and bodies that join after their colliders.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

// Puts a few bodies into a physics world, steps it by a fixed 0.02 s and compares speeds and
// positions with values worked out by hand. Forces and moves are queued on a body and take effect
// at the next step, so the tests queue first, step, then look. Two parameterized suites run one
// scene over several cases: the force modes, and the kinds of body a moving one runs into. Later
// tests cover frozen axes, bodies added or disabled while their collider stays, and input that is
// not finite.
class BodyTest : public PhysicsTest {};

struct ForceCase {
  ForceMode mode;
  float expectedSpeed;  // after one step, for a force of 10 on a mass of 2
  const char* name;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
inline void PrintTo(const ForceCase& c, std::ostream* os) {
  *os << c.name;
}

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

// A force of 10 on a mass of 2 gives 10 / 2 * 0.02 = 0.1 as Force, 0.2 as Acceleration, 5 as
// Impulse and 10 as VelocityChange. Only Force and Impulse divide by the mass, and only Force and
// Acceleration multiply by the step.
TEST_P(ForceModeTest, AForceIsScaledByItsModeAndTakesEffectAtTheNextStep) {
  const ForceCase& c = GetParam();
  GameObject& g = Sphere("Crate", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.mass = 2;
  rb.AddForce({10, 0, 0}, c.mode);
  EXPECT_EQ(rb.velocity, Vec3(0, 0, 0)) << "queued until the step";
  Steps(1);
  EXPECT_NEAR(rb.velocity.x, c.expectedSpeed, 1e-5f);
  // The position already moves with the new speed in the same step, so an impulse giving speed 5
  // carries the crate 0.1.
  EXPECT_NEAR(g.transform().position().x, c.expectedSpeed * kStep, 1e-6f);
  Steps(1);
  EXPECT_NEAR(rb.velocity.x, c.expectedSpeed, 1e-5f) << "applied once, then kept";
}

// The lambda's result becomes part of the test's name, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f, "Force"},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f, "Acceleration"},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2, "Impulse"},
                                           ForceCase{ForceMode::VelocityChange, 10.0f, "VelocityChange"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, ForcesAddUpWithinAStepAndAKinematicBodyIgnoresThemAndItsVelocity) {
  GameObject& crate = Sphere("Crate", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& lift = Sphere("Lift", {10, 0, 0}, 0.5f, Body::Kinematic);
  Rigidbody& rc = *crate.GetComponent<Rigidbody>();
  Rigidbody& rl = *lift.GetComponent<Rigidbody>();
  rc.AddForce({0, 0, 1}, ForceMode::VelocityChange);
  rc.AddForce({0, 0, 2}, ForceMode::Impulse);
  rl.AddForce({5, 0, 0}, ForceMode::VelocityChange);
  rl.velocity = {3, 0, 0};
  Steps(1);
  // 1 from the velocity change plus 2 from the impulse, which the default mass of 1 leaves as it
  // is.
  EXPECT_NEAR(rc.velocity.z, 3, 1e-6f);
  EXPECT_EQ(lift.transform().position(), Vec3(10, 0, 0));
}

TEST_F(BodyTest, MovePositionOnAKinematicBodyArrivesAtTheNextStepExactly) {
  GameObject& g = Sphere("Bullet", {0, 0, 0}, 0.2f, Body::Kinematic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.MovePosition({1.25f, 0.5f, -3});
  EXPECT_EQ(rb.position(), Vec3(0, 0, 0)) << "not before the step";
  Steps(1);
  // Compared exactly: a kinematic body is placed on its target, with no rounding from a detour
  // through a velocity.
  EXPECT_EQ(rb.position(), Vec3(1.25f, 0.5f, -3));
  Steps(3);
  EXPECT_EQ(rb.position(), Vec3(1.25f, 0.5f, -3)) << "a move happens once";
}

TEST_F(BodyTest, MovePositionOnADynamicBodyAddsToWhatItsVelocityCarries) {
  // The enemies chase by moves while pushes live on in their velocity.
  GameObject& g = Sphere("Enemy", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.velocity = {0, 0, 2};
  rb.MovePosition({0.03f, 0, 0});
  Steps(1);
  // The two parts stay separate: 0.03 along x from the move, 2 * 0.02 = 0.04 along z from the
  // velocity. The move must leave nothing behind in the velocity, or the body would drift on after
  // it.
  EXPECT_NEAR(rb.position().x, 0.03f, 1e-6f);
  EXPECT_NEAR(rb.position().z, 2 * kStep, 1e-6f);
  EXPECT_EQ(rb.velocity, Vec3(0, 0, 2));
}

// A chasing body moved into one it touches stops there, unless the other is
// much lighter, which it shoves along.
struct YieldCase {
  Body other;
  float otherMass;
  bool pushesThrough;
  const char* name;
};
inline void PrintTo(const YieldCase& c, std::ostream* os) {
  *os << c.name;
}

class YieldTest : public BodyTest, public ::testing::WithParamInterface<YieldCase> {};

// The surfaces start 0.02 apart and the chaser asks for 0.05 a step, 2.5 over the 50 steps. Held
// back, it ends below 0.1; against the light body it gets past 1.5 and pushes that one ahead. In
// both cases the centres stay about 1 apart, the sum of the radii.
TEST_P(YieldTest, AMoveIntoABodyItTouchesStopsAtItUnlessThatBodyIsMuchLighter) {
  const YieldCase& c = GetParam();
  GameObject& chaser = Sphere("Chaser", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& other = Sphere("Other", {1.02f, 0, 0}, 0.5f, c.other);
  // The static case has no Rigidbody to set a mass on, so its otherMass is unused.
  if (c.other == Body::Dynamic) other.GetComponent<Rigidbody>()->mass = c.otherMass;
  Rigidbody& rb = *chaser.GetComponent<Rigidbody>();
  for (int i = 0; i < 50; ++i) {
    // The target is measured from where the body really is, so the moves it was refused do not
    // pile up into one large jump.
    rb.MovePosition(rb.position() + Vec3(0.05f, 0, 0));
    Steps(1);
  }
  const float gap = other.transform().position().x - chaser.transform().position().x;
  EXPECT_NEAR(gap, 1, 0.02f) << "never driven into the other";
  if (c.pushesThrough)
    EXPECT_GT(chaser.transform().position().x, 1.5f);
  else
    EXPECT_LT(chaser.transform().position().x, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Others, YieldTest,
                         ::testing::Values(YieldCase{Body::None, 1, false, "Static"},
                                           YieldCase{Body::Kinematic, 1, false, "Kinematic"},
                                           YieldCase{Body::Dynamic, 1, false, "AsHeavy"},
                                           YieldCase{Body::Dynamic, 5, false, "Heavier"},
                                           YieldCase{Body::Dynamic, 0.1f, true, "MuchLighter"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, ABodyTakingTheSlotOfOneThatLeftDoesNotYieldToThatOnesTouches) {
  GameObject& chaser = Sphere("Chaser", {0, 0, 0}, 0.5f, Body::Dynamic);
  Sphere("Wall", {1.0f, 0, 0}, 0.5f, Body::None);
  Rigidbody& rb = *chaser.GetComponent<Rigidbody>();
  rb.MovePosition({0.05f, 0, 0});
  Steps(1);  // the chaser's touch of the wall is kept for the next step
  // Leaving frees the body slot while the touch with the wall is still stored for the next step.
  // If that touch stayed with the slot, the new body would inherit it and have its move along +x
  // cut short, ending near 10 and not at 10.05.
  chaser.SetActive(false);
  GameObject& fresh = Sphere("Fresh", {10, 0, 0}, 0.5f, Body::Dynamic);  // takes the freed body slot
  Rigidbody& moved = *fresh.GetComponent<Rigidbody>();
  moved.MovePosition({10.05f, 0, 0});
  Steps(1);
  EXPECT_FLOAT_EQ(fresh.transform().position().x, 10.05f) << "touching nothing, it arrives";
}

// The two start in contact, with centres 1.0 apart. A chaser that gave up its whole move because
// of that touch would always lag a step behind; the leader's own move has to be taken into
// account, which lets both cover close to 40 * 0.05 = 2.
TEST_F(BodyTest, AChaserFollowsABodyMovingAwayInsteadOfWaitingForAGap) {
  GameObject& leader = Sphere("Leader", {1.0f, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& chaser = Sphere("Chaser", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& lead = *leader.GetComponent<Rigidbody>();
  Rigidbody& rb = *chaser.GetComponent<Rigidbody>();
  for (int i = 0; i < 40; ++i) {
    lead.MovePosition(lead.position() + Vec3(0.05f, 0, 0));
    rb.MovePosition(rb.position() + Vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(chaser.transform().position().x, 1.9f) << "a column walks together";
  EXPECT_GT(leader.transform().position().x - chaser.transform().position().x, 0.98f);
}

TEST_F(BodyTest, MoveRotationTurnsTheBodyAndTheCollidersItCarries) {
  GameObject& g = Sphere("Turret", {0, 0, 0}, 0.5f, Body::Kinematic);
  GameObject& barrel = g.AddChild("Barrel");
  barrel.transform().SetLocalPosition({0, 0, 2});
  // The barrel has no Rigidbody of its own, so its collider is carried by the turret's body and
  // must turn with it.
  barrel.AddComponent<SphereCollider>().radius = 0.3f;
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.MoveRotation(Euler(0, 90, 0));
  Steps(1);
  EXPECT_LT(Angle(rb.rotation(), Euler(0, 90, 0)), 0.01f);
  // A positive yaw turns +z toward +x: the barrel now points along +x, and
  // the world finds it there straight after the step.
  std::vector<Collider*> hits;
  // The small sphere lies around the barrel's new centre, while the turret's own collider reaches
  // only to x = 0.5.
  EXPECT_EQ(world.OverlapSphere({2, 0, 0}, 0.1f, kAllLayers, hits), 1);
  EXPECT_EQ(hits[0], barrel.GetComponent<Collider>());
}

TEST_F(BodyTest, GravityPullsOnlyBodiesThatUseItAtTheWorldsGravity) {
  GameObject& rock = Sphere("Rock", {0, 10, 0}, 0.5f, Body::Dynamic);
  GameObject& balloon = Sphere("Balloon", {5, 10, 0}, 0.5f, Body::Dynamic);
  rock.GetComponent<Rigidbody>()->useGravity = true;
  Steps(50);
  // Velocity first, then position, each step: the drop after k steps is
  // g dt^2 k (k + 1) / 2.
  const float drop = 9.81f * kStep * kStep * 50 * 51 / 2;
  EXPECT_NEAR(rock.transform().position().y, 10 - drop, 1e-3f);
  EXPECT_NEAR(rock.GetComponent<Rigidbody>()->velocity.y, -9.81f, 1e-3f);
  EXPECT_EQ(balloon.transform().position(), Vec3(5, 10, 0));
  // Set while the rock is falling: the next step adds 1 * 0.02 of downward speed and keeps what
  // was there.
  Physics::SetGravity({0, -1, 0});
  EXPECT_EQ(Physics::gravity(), Vec3(0, -1, 0));
  const float v = rock.GetComponent<Rigidbody>()->velocity.y;
  Steps(1);
  EXPECT_NEAR(rock.GetComponent<Rigidbody>()->velocity.y, v - kStep, 1e-4f);
}

// With drag 5 a step keeps 1 - 5 * 0.02 = 0.9 of the speed, so ten steps take 4 down to about
// 1.39. With drag 100 the factor would be -1, so it has to be held at 0 or the body would turn
// back.
TEST_F(BodyTest, DragSlowsABodyByOneMinusDragTimesTheStepEachStep) {
  GameObject& g = Sphere("Enemy", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.drag = 5;
  rb.velocity = {4, 0, 0};
  Steps(10);
  EXPECT_NEAR(rb.velocity.x, 4 * std::pow(1 - 5 * kStep, 10.0f), 1e-4f);
  rb.drag = 100;  // more than one step's worth: stops, never reverses
  Steps(1);
  EXPECT_EQ(rb.velocity.x, 0);
}

TEST_F(BodyTest, FrozenAxesKeepTheirPositionUnderGravityForcesAndPushes) {
  Box("Wall", {0.7f, 0, 0}, {0.6f, 2, 20});  // its face sinks 0.1 into the enemy along x
  GameObject& g = Sphere("Enemy", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.useGravity = true;
  // The flags combine with a bitwise or, leaving z as the only free axis.
  rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX;
  rb.AddForce({0, 0, 1}, ForceMode::VelocityChange);
  Steps(5);
  // The frozen axes are compared exactly: the body must not be pushed out and then put back with a
  // rounding error. Along z it still covers 5 * 0.02 = 0.1.
  EXPECT_EQ(g.transform().position().x, 0) << "the wall's push is along the frozen x";
  EXPECT_EQ(g.transform().position().y, 0);
  EXPECT_NEAR(g.transform().position().z, 5 * kStep, 1e-5f);
}

TEST_F(BodyTest, AMoveThatYieldsToATouchedBodyStaysOffItsFrozenAxes) {
  // The post's centre sits higher, so the contact's normal tilts upward:
  // the move may give up its approach along x and z only.
  Sphere("Post", {1, 0.6f, 0}, 0.5f);
  GameObject& g = Sphere("Enemy", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.constraints = RigidbodyConstraints::FreezePositionY;
  for (int i = 0; i < 20; ++i) {
    rb.MovePosition(g.transform().position() + Vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_EQ(g.transform().position().y, 0);
  // With the post 0.6 higher and radii adding up to 1, contact begins at a horizontal distance of
  // sqrt(1 - 0.36) = 0.8, which is x = 0.2. Unhindered, the 20 moves would have reached 1.0.
  EXPECT_GT(g.transform().position().x, 0.2f) << "it reached the post";
  EXPECT_LT(g.transform().position().x, 0.4f) << "and was held by it";
}

TEST_F(BodyTest, SpinningBodiesTurnUnlessRotationIsFrozen) {
  GameObject& top = Sphere("Top", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& frozen = Sphere("Frozen", {5, 0, 0}, 0.5f, Body::Dynamic);
  for (GameObject* g : {&top, &frozen}) {
    Rigidbody& rb = *g->GetComponent<Rigidbody>();
    // Cleared so that drag does not eat into the spin: 50 steps of 0.02 s at a quarter turn per
    // second must come to a full 90 degrees.
    rb.angularDrag = 0;
    rb.angularVelocity = {0, kPi / 2, 0};  // a quarter turn per second
  }
  frozen.GetComponent<Rigidbody>()->freezeRotation = true;
  Steps(50);
  EXPECT_LT(Angle(top.transform().rotation(), Euler(0, 90, 0)), 0.05f);
  EXPECT_EQ(frozen.transform().rotation(), Quat(1, 0, 0, 0));
}

// The zone and the coin overlap from the start, but with no body on either side no event is sent.
// Adding a body to the coin hands it the existing collider, and the next step reports the overlap
// as a new Enter although nothing has moved.
TEST_F(BodyTest, ABodyAddedAfterItsColliderTakesItOverAndTheTriggerRuleThenHolds) {
  GameObject& zone = Sphere("Zone", {0, 0, 0}, 1, Body::None, true);
  GameObject& coin = Sphere("Coin", {0.5f, 0, 0}, 0.5f);
  Record(zone);
  Steps(1);
  EXPECT_TRUE(log.empty()) << "two static colliders never meet";
  EXPECT_EQ(coin.GetComponent<Collider>()->attachedRigidbody(), nullptr);
  Rigidbody& rb = coin.AddComponent<Rigidbody>();
  rb.isKinematic = true;
  EXPECT_EQ(coin.GetComponent<Collider>()->attachedRigidbody(), &rb);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerEnter:Coin"}));
}

TEST_F(BodyTest, ADisabledBodyLeavesItsCollidersStaticAndDropsQueuedForces) {
  GameObject& g = Sphere("Crate", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  rb.SetEnabled(false);
  // Disabling takes the body out of the world at once, not at the next step.
  EXPECT_EQ(world.BodyCount(), 0);
  Steps(2);
  EXPECT_EQ(g.transform().position(), Vec3(0, 0, 0));
  rb.SetEnabled(true);
  // Had the queued change survived, this step would give the crate a speed of 1 along x.
  Steps(1);
  EXPECT_EQ(rb.velocity, Vec3(0, 0, 0)) << "the queued change went with the deactivation";
}

TEST_F(BodyTest, NonFiniteForcesAndMovesAreReportedAndIgnored) {
  LogCapture capture;
  GameObject& g = Sphere("Crate", {0, 0, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *g.GetComponent<Rigidbody>();
  rb.AddForce({std::nanf(""), 0, 0});
  rb.MovePosition({0, std::numeric_limits<float>::infinity(), 0});
  // These components are finite, but a quaternion of length zero cannot be normalized into a
  // rotation, so it is turned away as well.
  rb.MoveRotation(Quat(0, 0, 0, 0));
  Steps(1);
  EXPECT_TRUE(capture.Contains("Rigidbody::AddForce: force on 'Crate' is not finite"));
  EXPECT_TRUE(capture.Contains("Rigidbody::MovePosition: target of 'Crate' is not finite"));
  EXPECT_TRUE(capture.Contains("Rigidbody::MoveRotation: rotation of 'Crate' is not a valid rotation"));
  EXPECT_EQ(g.transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(rb.velocity, Vec3(0, 0, 0));
}

TEST_F(BodyTest, AColliderWithANonFinitePoseSitsOutAndTheRestCarryOn) {
  LogCapture capture;
  GameObject& lost = Sphere("Lost", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& a = Sphere("A", {3, 0, 0}, 0.5f, Body::Dynamic);
  // A and B start 0.5 deep in each other. That they end 1 apart shows contacts are still resolved
  // while the collider on Lost has no usable position.
  GameObject& b = Sphere("B", {3.5f, 0, 0}, 0.5f, Body::Dynamic);
  lost.transform().SetPosition({std::nanf(""), 0, 0});
  Steps(2);
  EXPECT_TRUE(capture.Contains("collider on 'Lost' has a non-finite position or size"));
  EXPECT_NEAR(b.transform().position().x - a.transform().position().x, 1, 1e-4f);
  std::vector<Collider*> hits;
  // Only A and B are found: the query leaves the collider with the NaN position out, however large
  // the radius.
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 100, kAllLayers, hits), 2);
  lost.transform().SetPosition({-3, 0, 0});
  Steps(1);
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 100, kAllLayers, hits), 3) << "back once it has a real place";
}

}  // namespace
}  // namespace eng::testing_physics
