// Solid contacts: overlapping bodies are pushed apart by inverse mass,
// static and kinematic sides hold still, the layer matrix keeps layers
// apart, and touching pairs report collision callbacks.
#include <gtest/gtest.h>

#include "engine/physics/geometry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

// Builds small scenes through the shared fixture, runs fixed physics steps and compares the
// resulting positions, velocities and callbacks with values worked out by hand. A scene is set up
// first, Record is called on the objects whose callbacks matter, and Steps then moves the world
// on. Callbacks gather in the shared log as strings such as "A:CollisionEnter:B", so a test that
// checks several phases clears the log between them. The mass and shape-pair tests run one body of
// checks over a table of cases, and the shape pairs measure their overlap with phys::Collide
// instead of fixed coordinates.
class SolidTest : public PhysicsTest {};

struct MassCase {
  float massA, massB;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MassCase. Without it a failing case would be printed as raw bytes.
inline void PrintTo(const MassCase& c, std::ostream* os) {
  *os << "massA=" << c.massA << " "
      << "massB=" << c.massB;
}

class PushApartTest : public SolidTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(PushApartTest, TwoOverlappingDynamicSpheresArePushedApartInProportionToTheirInverseMasses) {
  const MassCase& c = GetParam();
  GameObject& a = Sphere("A", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& b = Sphere("B", {0.6f, 0, 0}, 0.5f, Body::Dynamic);
  // The masses must be in place before the step, because the whole 0.4 overlap (radii 0.5 + 0.5
  // less the distance 0.6) is resolved in that single step.
  a.GetComponent<Rigidbody>()->mass = c.massA;
  b.GetComponent<Rigidbody>()->mass = c.massB;
  Steps(1);
  const Vec3 pa = a.transform().position(), pb = b.transform().position();
  EXPECT_NEAR(pb.x - pa.x, 1.0f, 1e-4f) << "resolved to touching";
  EXPECT_FLOAT_EQ(pa.y, 0);
  EXPECT_FLOAT_EQ(pb.z, 0);
  // Each moves against its share: displacement times mass is equal, so the
  // centre of mass stays put.
  EXPECT_NEAR(-pa.x * c.massA, (pb.x - 0.6f) * c.massB, 1e-4f);
}

// For masses 1 and 3 the inverse masses are 1 and 1/3, so A takes 0.3 of the 0.4 overlap and B
// takes 0.1; displacement times mass is 0.3 on both sides. The last case, 0.1 against 10, leaves
// the heavy sphere almost still: it moves about 0.004.
INSTANTIATE_TEST_SUITE_P(Masses, PushApartTest,
                         ::testing::Values(MassCase{1, 1}, MassCase{1, 3}, MassCase{2, 1}, MassCase{0.1f, 10}));

TEST_F(SolidTest, ADynamicSphereSunkIntoAStaticTileIsLiftedOntoItsTopAndTheTileStays) {
  GameObject& tile = Box("Tile", {0, -0.5f, 0}, {20, 1, 20});
  // The tile's top is at y = -0.5 + 0.5 = 0, so a ball of radius 0.5 centred at 0.3 is sunk by
  // 0.2. The off-centre x and z show that the push is purely vertical.
  GameObject& ball = Sphere("Ball", {3, 0.3f, -2}, 0.5f, Body::Dynamic);
  Steps(1);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(ball.transform().position().x, 3);
  EXPECT_EQ(tile.transform().position(), Vec3(0, -0.5f, 0));
}

TEST_F(SolidTest, ASphereAgainstABoxTurnedAboutTheVerticalLeavesThroughTheNearestFace) {
  GameObject& wall = Box("Wall", {0, 0, 0}, {2, 2, 2});
  wall.transform().SetRotation(Euler(0, 45, 0));
  // On the diagonal x = z the turned box's face is at distance 1 from the
  // centre; a sphere centred 1.2 out along it sinks 0.3.
  const Vec3 out = glm::normalize(Vec3(1, 0, 1));
  GameObject& ball = Sphere("Ball", out * 1.2f, 0.5f, Body::Dynamic);
  Steps(1);
  const Vec3 p = ball.transform().position();
  // Face distance 1 plus radius 0.5.
  EXPECT_NEAR(glm::length(p), 1.5f, 1e-4f);
  EXPECT_NEAR(p.x, p.z, 1e-4f) << "pushed straight along the face normal";
}

TEST_F(SolidTest, KinematicAndStaticSidesHoldStillWhileTheDynamicSideTakesTheWholePush) {
  GameObject& pusher = Sphere("Pusher", {0, 0, 0}, 1, Body::Kinematic);
  GameObject& pillar = Sphere("Pillar", {5, 0, 0}, 1);
  // Overlaps the pusher by 1 + 0.5 - 1.2 = 0.3. The crate takes all of it and ends at x = 1.5.
  GameObject& crate = Sphere("Crate", {1.2f, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& other = Sphere("Ghost", {4.5f, 0, 0}, 0.5f, Body::Kinematic);  // kinematic in a static: no push
  Record(pusher);
  Record(other);
  Steps(1);
  EXPECT_EQ(pusher.transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(pillar.transform().position(), Vec3(5, 0, 0));
  EXPECT_EQ(other.transform().position(), Vec3(4.5f, 0, 0));
  EXPECT_NEAR(crate.transform().position().x, 1.5f, 1e-4f);
  EXPECT_EQ(CountOf(log, "Pusher:CollisionEnter:Crate"), 1);
  EXPECT_EQ(CountOf(log, "Ghost:CollisionEnter:Pillar"), 0) << "no dynamic side, no contact";
}

TEST_F(SolidTest, TheLayerMatrixLetsBodiesOfTwoLayersPassThroughEachOther) {
  GameObject& a = Sphere("A", {0, 0, 0}, 0.5f, Body::Dynamic, false, 8);
  GameObject& b = Sphere("B", {0.5f, 0, 0}, 0.5f, Body::Dynamic, false, 9);
  // C has no Rigidbody and so is static. It overlaps A by 0.5 but only just touches B, at distance
  // 1.
  GameObject& c = Sphere("C", {-0.5f, 0, 0}, 0.5f, Body::None, false, 10);
  world.SetLayerCollision(8, 9, false);
  world.SetLayerCollision(8, 10, false);
  // Only A is recorded. The pair B and C is not filtered by the matrix, so recording either of
  // them could put their touching contact into the log.
  Record(a);
  Steps(2);
  EXPECT_EQ(a.transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(b.transform().position(), Vec3(0.5f, 0, 0));
  EXPECT_TRUE(log.empty());
  // Layers 8 and 10 stay apart, so A can be pushed deeper into C without C resisting or moving.
  world.SetLayerCollision(8, 9, true);
  Steps(2);  // half a unit deep: more than one step's push (maxDepenetrationVelocity)
  EXPECT_NEAR(b.transform().position().x - a.transform().position().x, 1, 1e-4f);
  EXPECT_EQ(c.transform().position(), Vec3(-0.5f, 0, 0));
}

TEST_F(SolidTest, TouchingBodiesReportEnterStayAndExitOfTheirCollision) {
  GameObject& a = Sphere("A", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& b = Sphere("B", {1.5f, 0, 0}, 0.5f, Body::Dynamic);
  Record(a);
  Record(b);
  Rigidbody& ra = *a.GetComponent<Rigidbody>();
  ra.velocity = {5, 0, 0};  // 0.1 per step: touches on the fifth step
  Steps(4);
  EXPECT_TRUE(log.empty());
  Steps(1);
  // The comparison covers the order too: A, created first, hears the contact before B.
  EXPECT_EQ(log, (std::vector<std::string>{"A:CollisionEnter:B", "B:CollisionEnter:A"}));
  // The approaching part of the velocity was shared out (equal masses).
  EXPECT_NEAR(ra.velocity.x, 2.5f, 1e-4f);
  EXPECT_NEAR(b.GetComponent<Rigidbody>()->velocity.x, 2.5f, 1e-4f);
  log.clear();
  // Both now move at 2.5, so the distance between them does not change and the contact lasts
  // without any further push.
  Steps(2);
  EXPECT_EQ(CountOf(log, "A:CollisionStay:B"), 2);
  // A leaves at 5 while B keeps drifting the other way at 2.5, which opens a gap of about 0.15 in
  // one step.
  ra.velocity = {-5, 0, 0};
  log.clear();
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:CollisionExit:B", "B:CollisionExit:A"}));
}

TEST_F(SolidTest, CollisionCallbacksCanBeSwitchedOffWhileThePushStays) {
  world.settings().collisionEvents = false;
  GameObject& a = Sphere("A", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& b = Sphere("B", {0.5f, 0, 0}, 0.5f, Body::Dynamic);
  Record(a);
  // Several steps, since an overlap of 0.5 is more than one step's push can clear.
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_NEAR(b.transform().position().x - a.transform().position().x, 1, 1e-4f);
}

TEST_F(SolidTest, ABodyFallingOntoATileComesToRestOnItsTopWithoutSinkingOrBouncing) {
  Box("Tile", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& ball = Sphere("Ball", {0, 3, 0}, 0.5f, Body::Dynamic);
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  // Needed for the fall. The other tests expect exact heights that gravity would spoil.
  rb.useGravity = true;
  // Starts above the ball's initial height of 3, so the first step already replaces it.
  float lowest = 10;
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    lowest = std::min(lowest, ball.transform().position().y);
  }
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
  EXPECT_GT(lowest, 0.5f - 1e-3f) << "every step ends with the ball out of the tile";
  EXPECT_NEAR(rb.velocity.y, 0, 1e-3f) << "the landing took the downward speed, nothing bounced back";
  // Resting: the height no longer changes between steps beyond one step of gravity.
  const float y = ball.transform().position().y;
  Steps(10);
  EXPECT_NEAR(ball.transform().position().y, y, 0.005f);
}

// Every pair of shapes that starts overlapping ends apart after a few
// steps; checked with the contact test of the shapes themselves.
enum class Shape { Sphere, Box, TurnedBox, Capsule, LyingCapsule };
// The name becomes the suffix of the generated test name, so it must be unique within the table
// and hold only letters, digits or underscores.
struct ShapePairCase {
  Shape a, b;
  const char* name;
};
inline void PrintTo(const ShapePairCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapePairTest : public SolidTest, public ::testing::WithParamInterface<ShapePairCase> {
 protected:
  // Builds one side of a pair at p. The shapes differ in size as well as kind, so the overlap
  // depth varies from case to case.
  GameObject& Make(Shape s, const std::string& name, Vec3 p, Body body) {
    switch (s) {
      case Shape::Sphere:
        return Sphere(name, p, 0.5f, body);
      case Shape::Box:
        return Box(name, p, {1, 1, 1}, body);
      case Shape::TurnedBox: {
        GameObject& g = Box(name, p, {1.4f, 1, 0.8f}, body);
        g.transform().SetRotation(Euler(0, 30, 0));
        return g;
      }
      case Shape::Capsule:
        return Capsule(name, p, 0.4f, 2, body);
      case Shape::LyingCapsule: {
        GameObject& g = Capsule(name, p, 0.4f, 2, body);
        // Direction is the index of the capsule's long axis; 2 lays it along z.
        g.GetComponent<CapsuleCollider>()->direction = 2;
        return g;
      }
    }
    // Not reached for the five listed shapes, which all return inside the switch; it gives the
    // function a result on every path.
    return Sphere(name, p, 0.5f, body);
  }
  // Rebuilds a collider as the plain shape that phys::Collide takes, picking the fields to copy by
  // the collider's dynamic type. Position, rotation and scale are read from the transform at the
  // time of the call, so it has to be called again after Steps to see the new placement.
  static phys::WorldShape ShapeOf(const Collider& c) {
    phys::LocalShape s;
    s.center = c.center;
    if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
      s.type = phys::kSphere;
      s.radius = sp->radius;
    } else if (auto* bx = dynamic_cast<const BoxCollider*>(&c)) {
      s.type = phys::kBox;
      s.size = bx->size;
    } else if (auto* cp = dynamic_cast<const CapsuleCollider*>(&c)) {
      s.type = phys::kCapsule;
      s.radius = cp->radius;
      s.height = cp->height;
      s.direction = cp->direction;
    }
    const Transform& t = c.transform();
    return phys::MakeWorldShape(s, t.position(), t.rotation(), t.lossyScale());
  }
};

TEST_P(ShapePairTest, OverlappingShapesOfEveryKindEndApart) {
  const ShapePairCase& c = GetParam();
  GameObject& a = Make(c.a, "A", {0, 0, 0}, Body::Dynamic);
  // Offset on all three axes, so that no pair starts concentric. Two unit boxes overlap by 0.55 in
  // x, 0.9 in y and 0.8 in z, which makes x the shortest way out.
  GameObject& b = Make(c.b, "B", {0.45f, 0.1f, 0.2f}, Body::Dynamic);
  Vec3 n;
  float depth;
  phys::Collide(ShapeOf(*a.GetComponent<Collider>()), ShapeOf(*b.GetComponent<Collider>()), {1, 0, 0}, n, depth);
  // A positive depth means overlap and a negative one a gap. The assertion ends the test here,
  // because a pair that starts apart would pass the later checks without any push.
  ASSERT_GT(depth, 0.1f) << "the case must start overlapping";
  // More than one step, because the deeper pairs exceed what a single step may push.
  Steps(5);
  phys::Collide(ShapeOf(*a.GetComponent<Collider>()), ShapeOf(*b.GetComponent<Collider>()), {1, 0, 0}, n, depth);
  EXPECT_LT(depth, 0.01f);
  EXPECT_GT(depth, -0.05f) << "pushed apart, not flung";
}

INSTANTIATE_TEST_SUITE_P(Pairs, ShapePairTest,
                         ::testing::Values(ShapePairCase{Shape::Sphere, Shape::Box, "SphereBox"},
                                           ShapePairCase{Shape::Box, Shape::Sphere, "BoxSphere"},
                                           ShapePairCase{Shape::Box, Shape::Box, "BoxBox"},
                                           ShapePairCase{Shape::TurnedBox, Shape::Box, "TurnedBoxBox"},
                                           ShapePairCase{Shape::Capsule, Shape::Sphere, "CapsuleSphere"},
                                           ShapePairCase{Shape::Capsule, Shape::LyingCapsule, "CapsuleCapsule"},
                                           ShapePairCase{Shape::LyingCapsule, Shape::TurnedBox, "CapsuleBox"},
                                           ShapePairCase{Shape::Sphere, Shape::Capsule, "SphereCapsule"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SolidTest, CollidersOnOneBodyNeverPushEachOtherAndMoveWithTheBody) {
  GameObject& hero = Sphere("Hero", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& arm = hero.AddChild("Arm");
  arm.transform().SetLocalPosition({0.6f, 0, 0});
  // The arm has no Rigidbody of its own and belongs to the hero's. The two spheres overlap by 0.4,
  // so a push between them would show up in the positions below.
  arm.AddComponent<SphereCollider>().radius = 0.5f;
  Record(hero);
  hero.GetComponent<Rigidbody>()->velocity = {1, 0, 0};
  Steps(10);
  // Ten steps of 0.02 at speed 1 give 0.2, and the arm keeps its offset of 0.6.
  EXPECT_NEAR(hero.transform().position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(arm.transform().position().x, 0.8f, 1e-4f);
  EXPECT_TRUE(log.empty());
}

TEST_F(SolidTest, AStaticTileMovedByItsTransformIsMetAtItsNewPlace) {
  GameObject& tile = Box("Tile", {0, -0.5f, 0}, {20, 1, 20});
  // Beyond the tile, which spans x from -10 to 10. Once moved, the tile spans 30 to 50 and the
  // ball is sunk 0.2 into its top.
  GameObject& ball = Sphere("Ball", {40, 0.3f, 0}, 0.5f, Body::Dynamic);
  Steps(1);
  EXPECT_FLOAT_EQ(ball.transform().position().y, 0.3f) << "no tile under it yet";
  tile.transform().SetPosition({40, -0.5f, 0});  // the endless ground re-lays a pooled tile
  Steps(1);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace eng::testing_physics
