// Sphere overlap and ray queries: deterministic order, layer masks,
// triggers, the poses they see, and agreement with a brute-force count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

// Checks what sphere overlaps and rays answer, then checks the pair search behind the contact
// callbacks. Query tests build a scene through the shared fixture, mostly step it so that the
// world takes in the poses, and compare the colliders found with a fixed list or with a plain loop
// over the scene. The pair tests make their own engine and world, because the cell size is part of
// the settings the world is constructed with, and count callbacks in a map keyed by object number.
// Random scenes use fixed seeds, so a failure can be repeated.
class QueryTest : public PhysicsTest {};

// Keeps the order of the input, so comparing two name lists checks the order of an answer as well
// as its members.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->gameObject().name());
  return out;
}

// --- OverlapSphere ----------------------------------------------------------------

TEST_F(QueryTest, OverlapSphereListsCollidersInCreationOrderWhateverTheirPlaceOrMemory) {
  // Made nearest-last and spread over many cells; spacer objects in
  // between change where each lands in memory.
  std::vector<GameObject*> made;
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    for (int k = 0; k <= i % 3; ++k) engine.CreateObject("spacer").AddComponent<ContactRecorder>(&log);
    // The distance from the centre shrinks from 9 for E0 to 1.3 for E11, so an answer sorted by
    // distance would come out reversed. All twelve stay within the query radius of 10.
    const float r = 9.0f - 0.7f * static_cast<float>(i);
    const float a = 2.4f * static_cast<float>(i);
    made.push_back(&Sphere(Cat("E", i), {r * std::cos(a), 0, r * std::sin(a)}, 0.4f, Body::Dynamic, false, 8));
    expected.push_back(Cat("E", i));
  }
  std::vector<Collider*> found;
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 10, LayerBit(8), found), 12) << "before any step";
  EXPECT_EQ(Names(found), expected);
  Steps(3);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 10, LayerBit(8))), expected) << "after steps";
  // Leaving and coming back (in another order) keeps each one's place.
  made[3]->SetActive(false);
  // E3 leaves before E0 and also returns before it. If a returning collider were given a new place
  // at the end, the list would finish with E3, E0 instead of keeping both where they were created.
  made[0]->SetActive(false);
  Steps(1);
  made[3]->SetActive(true);
  made[0]->SetActive(true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 10, LayerBit(8))), expected);
  Steps(1);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 10, LayerBit(8))), expected);
}

TEST_F(QueryTest, TheSameSceneBuiltTwiceAnswersTheSameQueriesInTheSameOrder) {
  // Each call has its own engine, world and generator with the same seed, so nothing carries over
  // from the first run to the second except the code itself.
  auto run = [](std::vector<std::string>& out) {
    Engine e;
    PhysicsWorld w(e);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-6, 6);
    for (int i = 0; i < 200; ++i) {
      GameObject& g = e.CreateObject(Cat("E", i));
      g.transform().SetPosition({u(rng), 0, u(rng)});
      g.AddComponent<SphereCollider>().radius = 0.4f;
      g.AddComponent<Rigidbody>();
    }
    for (int f = 0; f < 20; ++f) e.Frame(kStep);
    std::vector<Collider*> hits;
    for (int q = 0; q < 5; ++q) {
      w.OverlapSphere({u(rng), 0, u(rng)}, 2.5f, kAllLayers, hits);
      for (Collider* c : hits) out.push_back(c->gameObject().name());
      // The separator marks where one query ends. Without it, a hit that moved from the end of one
      // answer to the start of the next would leave the joined list unchanged.
      out.push_back("|");
    }
  };
  std::vector<std::string> first, second;
  run(first);
  run(second);
  // The separators alone give 5 entries, so more than 10 means that at least 6 hits were compared
  // and the equality below is not between two empty answers.
  EXPECT_GT(first.size(), 10u);
  EXPECT_EQ(first, second);
}

// The trigger choice belongs to the single query, while globalHitsTriggers is the world's setting,
// which counts only when the query says UseGlobal.
struct MaskCase {
  int mask;
  QueryTriggerInteraction triggers;
  bool globalHitsTriggers;
  std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the struct.
inline void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << "mask=" << c.mask << " "
      << "triggers=" << static_cast<int>(c.triggers) << " "
      << "globalHitsTriggers=" << (c.globalHitsTriggers ? "true" : "false");
}

class MaskTest : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

// All four objects lie within the query's reach, so only the layer mask and the trigger rule can
// leave one out. The expected names are in creation order, and CheckSphere must say yes exactly
// when the list is not empty.
TEST_P(MaskTest, OverlapSphereKeepsOnlyTheMaskedLayersAndTriggersWhenAsked) {
  const MaskCase& c = GetParam();
  world.settings().queriesHitTriggers = c.globalHitsTriggers;
  Sphere("Enemy", {0, 0, 0}, 0.5f, Body::Dynamic, false, 8);
  Sphere("Gem", {0.5f, 0, 0}, 0.3f, Body::None, true, 8);
  Box("Tile", {0, -0.5f, 0}, {20, 1, 20}, Body::None, false, 9);
  Sphere("Chest", {1, 0, 0}, 0.5f, Body::None, true, 10);
  Steps(1);
  std::vector<Collider*> found;
  world.OverlapSphere({0, 0.2f, 0}, 2, c.mask, found, c.triggers);
  EXPECT_EQ(Names(found), c.expected);
  EXPECT_EQ(world.CheckSphere({0, 0.2f, 0}, 2, c.mask, c.triggers), !c.expected.empty());
}

// The second and fourth rows differ only in the world's setting: with it off, Gem, a trigger,
// drops out. The third and fifth show the query overruling that setting in both directions: Ignore
// drops Gem although the setting is on, and Collide finds Gem and Chest although it is off. A mask
// of 0 matches no layer and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(
        MaskCase{kAllLayers, QueryTriggerInteraction::UseGlobal, true, {"Enemy", "Gem", "Tile", "Chest"}},
        MaskCase{LayerBit(8), QueryTriggerInteraction::UseGlobal, true, {"Enemy", "Gem"}},
        MaskCase{LayerBit(8), QueryTriggerInteraction::Ignore, true, {"Enemy"}},
        MaskCase{LayerBit(8), QueryTriggerInteraction::UseGlobal, false, {"Enemy"}},
        MaskCase{LayerBit(8) | LayerBit(10), QueryTriggerInteraction::Collide, false, {"Enemy", "Gem", "Chest"}},
        MaskCase{LayerBit(9), QueryTriggerInteraction::UseGlobal, true, {"Tile"}},
        MaskCase{LayerBit(11), QueryTriggerInteraction::UseGlobal, true, {}},
        MaskCase{0, QueryTriggerInteraction::Collide, true, {}}));

// Two rules meet here. An enabled collider is seen where the last step left it, so moving its
// transform has no effect on queries until the next step. A collider that is being enabled is seen
// at once, at the pose it has at that moment.
TEST_F(QueryTest, QueriesSeeTheLastStepsPosesAndCollidersAtTheirEnablingPose) {
  GameObject& enemy = Sphere("Enemy", {0, 0, 0}, 0.5f, Body::Dynamic);
  GameObject& tile = Box("Tile", {0, -0.5f, 0}, {20, 1, 20});
  tile.SetActive(false);
  Steps(1);
  // Moved by its transform between steps: still where the step left it.
  enemy.transform().SetPosition({50, 0, 0});
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"Enemy"}));
  Steps(1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  EXPECT_EQ(Names(Physics::OverlapSphere({50, 0, 0}, 1)), (std::vector<std::string>{"Enemy"}));
  // A pooled tile put in place and then activated is found at once.
  tile.transform().SetPosition({100, -0.5f, 0});
  tile.SetActive(true);
  RaycastHit hit;
  // The tile spans x from 90 to 110 and z from -10 to 10 with its top at y = 0, so the ray meets
  // it after 5 units. No step has run since the tile was activated.
  EXPECT_TRUE(Physics::Raycast({100, 5, 3}, Vectors::down, hit, 20));
  EXPECT_EQ(hit.collider, tile.GetComponent<Collider>());
  tile.SetActive(false);
  EXPECT_FALSE(Physics::Raycast({100, 5, 3}, Vectors::down, 20)) << "and gone at once when deactivated";
}

// The same query asked again between steps (a homing volley's search)
// must see whatever joined or left since.
class RepeatTest;
// The callback takes a RepeatTest, and RepeatTest in turn uses this struct as its parameter type.
// The forward declaration above breaks that circle.
struct RepeatCase {
  const char* name;
  std::function<void(RepeatTest&)> between;
  std::vector<std::string> expected;
};
inline void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << c.name;
}

class RepeatTest : public QueryTest, public ::testing::WithParamInterface<RepeatCase> {
 public:
  // Public, as is the map, because the callbacks in the case list are lambdas outside the class.
  // Objects are kept by name, so adding a second one under a used name would replace the first in
  // the map.
  GameObject& Add(const std::string& name, Vec3 at, bool trigger = false, int layer = 8) {
    GameObject& g = Sphere(name, at, 0.4f, Body::Dynamic, trigger, layer);
    made[name] = &g;
    return g;
  }
  // Steps is protected in the fixture, so the case lambdas can't call it themselves and go through
  // this.
  void StepOnce() { Steps(1); }
  std::map<std::string, GameObject*> made;
};

TEST_P(RepeatTest, ARepeatedQuerySeesEveryJoinLeaveAndStepSinceTheLastAnswer) {
  const RepeatCase& c = GetParam();
  for (int i = 0; i < 4; ++i) Add(Cat("E", i), {0.6f * static_cast<float>(i), 0, 0});
  Add("Far", {20, 0, 0});
  Steps(1);
  std::vector<Collider*> found;
  const auto ask = [&] { world.OverlapSphere({0, 0, 0}, 3, LayerBit(8), found, QueryTriggerInteraction::Ignore); };
  ask();
  // The same centre and mask with a smaller radius, asked between two equal queries. An answer
  // remembered without regard to the radius would come back wrong in the next ask.
  world.OverlapSphere({0, 0, 0}, 1, LayerBit(8), found, QueryTriggerInteraction::Ignore);
  ask();
  // Fixes the starting point: if the list were already wrong here, the result after the change
  // would say nothing about the change.
  ASSERT_EQ(Names(found), (std::vector<std::string>{"E0", "E1", "E2", "E3"}));
  c.between(*this);
  ask();
  EXPECT_EQ(Names(found), c.expected);
}

// Each case makes one change between two equal queries. New and Far come last because they were
// created after E3, while E2 returns to its old place between E1 and E3.
INSTANTIATE_TEST_SUITE_P(Repeats, RepeatTest,
                         ::testing::Values(RepeatCase{"nothing", [](RepeatTest&) {}, {"E0", "E1", "E2", "E3"}},
                                           RepeatCase{"one of the layer joins",
                                                      [](RepeatTest& t) {
                                                        t.Add("New", {0, 0, 1});
                                                      },
                                                      {"E0", "E1", "E2", "E3", "New"}},
                                           RepeatCase{"one of another layer joins",
                                                      [](RepeatTest& t) {
                                                        t.Add("Other", {0, 0, 1}, false, 9);
                                                      },
                                                      {"E0", "E1", "E2", "E3"}},
                                           RepeatCase{"a trigger joins",
                                                      [](RepeatTest& t) {
                                                        // Joined again, so that the world takes it as a trigger now.
                                                        GameObject& g = t.Add("Trigger", {0, 0, 1}, true);
                                                        g.SetActive(false);
                                                        g.SetActive(true);
                                                      },
                                                      {"E0", "E1", "E2", "E3"}},
                                           RepeatCase{"a hit leaves",
                                                      [](RepeatTest& t) { t.made["E1"]->SetActive(false); },
                                                      {"E0", "E2", "E3"}},
                                           RepeatCase{"one outside leaves",
                                                      [](RepeatTest& t) { t.made["Far"]->SetActive(false); },
                                                      {"E0", "E1", "E2", "E3"}},
                                           RepeatCase{"a hit leaves and comes back",
                                                      [](RepeatTest& t) {
                                                        t.made["E2"]->SetActive(false);
                                                        t.made["E2"]->SetActive(true);
                                                      },
                                                      {"E0", "E1", "E2", "E3"}},
                                           RepeatCase{"one outside comes near",
                                                      [](RepeatTest& t) {
                                                        // The move happens while the object is inactive, so
                                                        // that enabling it takes the new pose. Moved while
                                                        // active, it would still be found at x = 20 until a
                                                        // step ran.
                                                        t.made["Far"]->SetActive(false);
                                                        t.made["Far"]->transform().SetPosition({0, 0, -1});
                                                        t.made["Far"]->SetActive(true);
                                                      },
                                                      {"E0", "E1", "E2", "E3", "Far"}},
                                           RepeatCase{"a step after a hit moved away",
                                                      [](RepeatTest& t) {
                                                        // Needs the step: until then the query would still
                                                        // find E3 where the previous step left it.
                                                        t.made["E3"]->transform().SetPosition({0, 0, 30});
                                                        t.StepOnce();
                                                      },
                                                      {"E0", "E1", "E2"}}));

// The expected list is built by testing every sphere in creation order, so the comparison covers
// order as well as membership. Every third sphere has no body, the rest are kinematic or dynamic
// in turn, and every fifth is a trigger, so the kinds mix in one query.
TEST_F(QueryTest, QueriesAgreeWithABruteForceCountOverAMixedCrowd) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-15, 15), r(0.1f, 2.5f);
  std::vector<GameObject*> all;
  for (int i = 0; i < 400; ++i) {
    const Body body = i % 3 == 0 ? Body::None : i % 3 == 1 ? Body::Kinematic : Body::Dynamic;
    all.push_back(&Sphere(Cat("S", i), {u(rng), u(rng) * 0.1f, u(rng)}, r(rng), body, i % 5 == 0));
  }
  Box("Big", {0, 0, 0}, {60, 1, 60});  // larger than the grid keeps in its table
  Steps(3);
  for (int q = 0; q < 50; ++q) {
    const Vec3 c{u(rng), 0, u(rng)};
    const float radius = r(rng) * 2;
    std::vector<std::string> expected;
    for (GameObject* g : all) {
      const auto* s = g->GetComponent<SphereCollider>();
      // Reads the transforms after the steps, so bodies that fell or were pushed are counted where
      // they ended. Two spheres overlap when their centres are no further apart than the sum of
      // the radii, touching included.
      if (glm::length(g->transform().position() - c) <= s->radius + radius) expected.push_back(g->name());
    }
    // The box reaches 30 units from the origin along x and z, and the query centres stay within 15
    // at y = 0, so it belongs to every answer.
    expected.push_back("Big");
    std::vector<Collider*> found;
    world.OverlapSphere(c, radius, kAllLayers, found);
    std::vector<std::string> names = Names(found);
    names.erase(std::remove(names.begin(), names.end(), "Big"), names.end());
    names.push_back("Big");
    EXPECT_EQ(names, expected) << "query " << q;
  }
}

TEST_F(QueryTest, BadQueryInputIsReportedAndFindsNothing) {
  LogCapture capture;
  Sphere("Enemy", {0, 0, 0}, 0.5f);
  // Starts with an entry in it, so that an empty list afterwards shows that even a rejected query
  // clears its output.
  std::vector<Collider*> found{nullptr};
  EXPECT_EQ(world.OverlapSphere({std::nanf(""), 0, 0}, 1, kAllLayers, found), 0);
  EXPECT_TRUE(found.empty()) << "the output is cleared";
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, -1, kAllLayers, found), 0);
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, std::numeric_limits<float>::infinity(), 0}, 10, kAllLayers, hit));
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, 0, 0}, 10, kAllLayers, hit)) << "a zero direction hits nothing";
  EXPECT_TRUE(capture.Contains("Physics.OverlapSphere: centre or radius is not finite"));
  EXPECT_TRUE(capture.Contains("Physics.Raycast: origin, direction or distance is not finite"));
}

// A plain TEST, because the shared fixture would create a world. The static Physics calls must
// then answer as if nothing were there, and the two queries together may log the warning at most
// once.
TEST(PhysicsWithoutAWorld, QueriesFindNothingAndWarnOnce) {
  LogCapture capture;
  Engine engine;
  engine.CreateObject("Enemy").AddComponent<SphereCollider>();
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5).empty());
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vectors::down));
  EXPECT_EQ(Physics::World(), nullptr);
  int warnings = 0;
  for (const auto& e : capture.Entries()) warnings += e.text.find("no PhysicsWorld exists") != std::string::npos;
  EXPECT_LE(warnings, 1);
}

// --- Raycast ------------------------------------------------------------------------

struct GroundRayCase {
  int mask;
  const char* expected;  // object hit, or "" for none
  float distance;
};
inline void PrintTo(const GroundRayCase& c, std::ostream* os) {
  *os << "mask=" << c.mask << " "
      << "expected=" << c.expected << " "
      << "distance=" << c.distance;
}

class GroundRayTest : public QueryTest, public ::testing::WithParamInterface<GroundRayCase> {};

// The probe stands at x = 21, over Tile, which spans x from 10 to 30; FarTile begins at 30 and
// must not be reported. Enemy's top is at y = 1.5, so from y = 5 the ray meets it after 3.5 units,
// and the ground at y = 0 after 5. The mask decides which of the two is found.
TEST_P(GroundRayTest, ADownwardRayFindsTheTileUnderAProbeThroughItsLayerMask) {
  constexpr int kGround = 9, kEnemy = 8;
  const GroundRayCase& c = GetParam();
  Box("Tile", {20, -0.5f, 0}, {20, 1, 20}, Body::None, false, kGround);
  Box("FarTile", {40, -0.5f, 0}, {20, 1, 20}, Body::None, false, kGround);
  Sphere("Enemy", {21, 1, 0.5f}, 0.5f, Body::Dynamic, false, kEnemy);
  Steps(1);
  RaycastHit hit;
  const bool any = Physics::Raycast({21, 5, 0.5f}, Vectors::down, 20, c.mask, hit);
  // Turned into a std::string because comparing the bare pointer with a literal would compare
  // addresses, not text.
  EXPECT_EQ(any, std::string(c.expected) != "");
  if (any) {
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.y, 5 - c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
  }
}

INSTANTIATE_TEST_SUITE_P(Masks, GroundRayTest,
                         ::testing::Values(GroundRayCase{LayerBit(9), "Tile", 5},
                                           GroundRayCase{kAllLayers, "Enemy", 3.5f},
                                           GroundRayCase{LayerBit(8), "Enemy", 3.5f},
                                           GroundRayCase{LayerBit(3), "", 0}));

// The first ray starts 20 units beyond the tile's edge at x = 10. The second starts at the tile's
// centre, and a ray does not hit a shape it starts in. The third starts at y = 30 and ends at y =
// 10, well above the tile's top at 0.
TEST_F(QueryTest, AProbeOffTheLaidGroundHitsNothingAndOneInsideATileDoesNotHitIt) {
  Box("Tile", {0, -0.5f, 0}, {20, 1, 20});
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({30, 5, 0}, Vectors::down, 20));
  EXPECT_FALSE(Physics::Raycast({0, -0.5f, 0}, Vectors::down, 20)) << "starting inside";
  EXPECT_FALSE(Physics::Raycast({0, 30, 0}, Vectors::down, 20)) << "too short";
}

struct RayCase {
  const char* name;
  Vec3 origin, direction;
  float distance;  // expected, or < 0 for a miss
  Vec3 normal;
};
inline void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.name;
}

class RayShapeTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

// Four shapes stand far apart on the plane, so each ray has one clear answer. The crate's rotation
// and the log's axis are set after their colliders were added, and the step that follows lets the
// world take them in before the first ray.
TEST_P(RayShapeTest, RaysInAnyDirectionHitTheNearestShapeAtTheRightDistance) {
  const RayCase& c = GetParam();
  Sphere("Ball", {0, 0, 0}, 1);
  GameObject& crate = Box("Crate", {10, 0, 0}, {2, 2, 2});
  crate.transform().SetRotation(Euler(0, 45, 0));
  Capsule("Pillar", {0, 0, 10}, 0.5f, 4);
  GameObject& log_ = Capsule("Log", {10, 0, 10}, 0.5f, 4);
  // Direction 0 lays the capsule along x. Its height of 4 includes the round ends, so it reaches
  // from x = 8 to x = 12.
  log_.GetComponent<CapsuleCollider>()->direction = 0;
  Steps(1);
  RaycastHit hit;
  const bool any = world.Raycast(c.origin, c.direction, 100, kAllLayers, hit);
  // Stops the test when hit and miss are confused, so the checks below read hit only after a real
  // hit.
  ASSERT_EQ(any, c.distance >= 0);
  if (!any) return;
  EXPECT_EQ(hit.collider->gameObject().name(), c.name);
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f);
}

// The half diagonal of the crate's 2 by 2 outline, and also the length of the vector (1, 0, 1),
// which is why it serves for distances and normals alike.
const float kDiag = std::sqrt(2.0f);
// The first crate ray runs at z = 0.3 and meets the slanted face where 10 - x + 0.3 = kDiag, so x
// = 10.3 - kDiag, which is 6.3 - kDiag from its start at x = 4. The second ball ray has a
// direction of length 3 and still expects distance 4, so distances are in world units, not
// multiples of the direction. The last ray reaches the log's side at z = 9.5, 7.5 further along
// both x and z, hence 7.5 * kDiag. Tests are named by index because shape names repeat and one is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    ::testing::Values(RayCase{"Ball", {-5, 0, 0}, {1, 0, 0}, 4, {-1, 0, 0}},
                      RayCase{"Ball", {0, 0, -5}, {0, 0, 3}, 4, {0, 0, -1}},
                      RayCase{"Ball", {-3, -3, 0}, {1, 1, 0}, 3 * kDiag - 1, {-1 / kDiag, -1 / kDiag, 0}},
                      // The crate turned 45 degrees shows a corner to the x axis, kDiag from
                      // its centre; rays just beside it meet one of the two faces there.
                      RayCase{"Crate", {4, 0, 0.3f}, {1, 0, 0}, 6.3f - kDiag, {-1 / kDiag, 0, 1 / kDiag}},
                      RayCase{"Crate", {10.3f, 0, 5}, {0, 0, -1}, 5.3f - kDiag, {1 / kDiag, 0, 1 / kDiag}},
                      RayCase{"Crate", {10, 8, 0.2f}, {0, -1, 0}, 7, {0, 1, 0}},
                      RayCase{"Pillar", {-3, 1.2f, 10}, {1, 0, 0}, 2.5f, {-1, 0, 0}},
                      RayCase{"Pillar", {0, 9, 10}, {0, -1, 0}, 7, {0, 1, 0}},
                      RayCase{"Log", {10, 0, 4}, {0, 0, 1}, 5.5f, {0, 0, -1}},
                      RayCase{"Log", {20, 0, 10}, {-1, 0, 0}, 8, {1, 0, 0}},
                      // Between the shapes: nothing in the way.
                      RayCase{"", {5, 0, -5}, {0, 0, 1}, -1, {0, 0, 0}},
                      // Along a diagonal through several cells, past the ball, to the log.
                      RayCase{"Log", {2, 0, 2}, {1, 0, 1}, 7.5f * kDiag, {0, 0, -1}}),
    [](const auto& info) { return Cat("Case", info.index); });

// Far is created before Near, so taking the first hit in creation order would fail. The twins
// share one place and size, which leaves creation order as the only way to choose between them.
// Near's surface is at z = 3, 5 units from the start, so a ray of 2.5 falls short.
TEST_F(QueryTest, TheNearestOfSeveralCollidersAlongARayWinsAndTiesGoToTheEarliest) {
  Sphere("Far", {0, 0, 8}, 1);
  Sphere("Near", {0, 0, 4}, 1);
  Sphere("TwinA", {3, 0, 4}, 1);
  Sphere("TwinB", {3, 0, 4}, 1);
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, -2}, {0, 0, 1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  ASSERT_TRUE(world.Raycast({3, 0, -2}, {0, 0, 1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "TwinA");
  EXPECT_FALSE(world.Raycast({0, 0, -2}, {0, 0, 1}, 2.5f, kAllLayers, hit)) << "beyond maxDistance";
}

TEST_F(QueryTest, RaysAgreeWithABruteForceNearestHitOverARandomField) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-20, 20), r(0.2f, 1.5f), angle(0, 6.2831853f);
  struct Ball {
    Vec3 c;
    float r;
    std::string name;
  };
  std::vector<Ball> balls;
  for (int i = 0; i < 300; ++i) {
    Ball b{{u(rng), u(rng) * 0.05f, u(rng)}, r(rng), Cat("B", i)};
    Sphere(b.name, b.c, b.r);
    balls.push_back(b);
  }
  Steps(1);
  for (int q = 0; q < 60; ++q) {
    const Vec3 o{u(rng) * 1.5f, 0, u(rng) * 1.5f};
    const float a = angle(rng);
    const Vec3 d{std::cos(a), 0, std::sin(a)};
    // Starts at the ray's maximum distance, so a ball further away than that never becomes the
    // expected one.
    float best = 60;
    std::string expected;
    for (const Ball& b : balls) {
      const Vec3 m = o - b.c;
      const float bb = glm::dot(m, d), cc = glm::dot(m, m) - b.r * b.r;
      // Leaves out balls the ray starts in, balls whose centre lies behind the start, and balls
      // the line misses. The first of these matches the rule that a ray does not hit a shape it
      // starts in.
      if (cc <= 0 || bb > 0 || bb * bb - cc < 0) continue;
      // The nearer root of the sphere equation, which has this short form because d has length 1.
      // From 5 units in front of a ball of radius 1, bb = -5 and cc = 24, so t = 5 - 1 = 4.
      const float t = -bb - std::sqrt(bb * bb - cc);
      if (t < best) {
        best = t;
        expected = b.name;
      }
    }
    RaycastHit hit;
    const bool any = world.Raycast(o, d, 60, kAllLayers, hit);
    EXPECT_EQ(any ? hit.collider->gameObject().name() : std::string(), expected) << "ray " << q;
  }
}

}  // namespace
}  // namespace eng::testing_physics

namespace eng::testing_physics {
namespace {

// --- the broadphase against a brute-force count ----------------------------------------

struct PairCase {
  float cellSize;
  bool sparse;  // one collider far away turns the grid's table into a hash
  const char* name;
};
inline void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class EveryPairOnceTest : public ::testing::TestWithParam<PairCase> {};

// Counts trigger enters per ordered pair of object names.
class PairCounter : public Component {
 public:
  explicit PairCounter(std::map<std::pair<int, int>, int>* counts, int id) : counts_(counts), id_(id) {}
  void OnTriggerEnter(Collider& other) override {
    // An object without a counter, such as the far one, is ignored. The key is ordered, so each
    // side of a pair has its own count, and a pair reported twice shows up as 2.
    if (auto* o = other.gameObject().GetComponent<PairCounter>()) ++(*counts_)[{id_, o->id_}];
  }

 private:
  std::map<std::pair<int, int>, int>* counts_;
  int id_;
};

// Compares the callbacks of a single frame with a test of every pair. All spheres are triggers and
// their bodies are kinematic with no velocity set, so the positions kept in balls still hold when
// the pairs are checked.
TEST_P(EveryPairOnceTest, EveryOverlappingPairIsReportedExactlyOnceWhateverTheCellSize) {
  const PairCase& c = GetParam();
  Engine engine;
  PhysicsSettings settings;
  settings.cellSize = c.cellSize;
  PhysicsWorld world(engine, settings);
  // Layer 9 does not meet itself (as projectiles do not), so the grid files
  // its small ones after the others of their cell.
  constexpr int kApart = 9;
  world.SetLayerCollision(kApart, kApart, false);
  std::mt19937 rng(9);
  // Most fit a cell; some are a little wider (or, with small cells, far
  // wider), and every third has no body: statics never meet each other.
  std::uniform_real_distribution<float> u(-15, 15), small(0.1f, 0.6f), wider(0.3f, 1.2f), wide(1, 4);
  std::map<std::pair<int, int>, int> counts;
  struct Ball {
    Vec3 c;
    float r;
  };
  std::vector<Ball> balls;
  for (int i = 0; i < 300; ++i) {
    // Every tenth sphere has a radius from 1 to 4 and some others up to 1.2. With cells of 0.5, a
    // sphere of radius 4 is 16 cells wide, so the same pair can share many cells and must still be
    // reported once.
    const Ball b{{u(rng), u(rng) * 0.05f, u(rng)}, i % 10 == 0 ? wide(rng) : i % 4 == 1 ? wider(rng) : small(rng)};
    GameObject& g = engine.CreateObject("B");
    g.transform().SetPosition(b.c);
    auto& s = g.AddComponent<SphereCollider>();
    s.radius = b.r;
    s.isTrigger = true;
    if (i % 3 != 0) g.AddComponent<Rigidbody>().isKinematic = true;
    if (i % 5 < 2) g.SetLayer(kApart);
    g.AddComponent<PairCounter>(&counts, i);
    balls.push_back(b);
  }
  if (c.sparse) {
    GameObject& far = engine.CreateObject("Far");
    // One collider this far out stretches the occupied area enormously. It has no body and no
    // counter, so it adds nothing to the counts.
    far.transform().SetPosition({1e5f, 0, -1e5f});
    far.AddComponent<SphereCollider>();
  }
  engine.Frame(0.02f);
  int overlapping = 0;
  for (int i = 0; i < 300; ++i)
    for (int j = 0; j < 300; ++j) {
      if (i == j) continue;
      const Ball &a = balls[static_cast<size_t>(i)], &b = balls[static_cast<size_t>(j)];
      // A pair counts when the spheres touch, at least one has a body, and they are not both on
      // the layer kept apart. Spheres 3 and 6 are both static, and 5 and 10 are both on layer 9,
      // so neither pair is expected however close they lie.
      const bool touch =
          glm::length(a.c - b.c) <= a.r + b.r && (i % 3 != 0 || j % 3 != 0) && (i % 5 >= 2 || j % 5 >= 2);
      overlapping += touch;
      const auto it = counts.find({i, j});
      ASSERT_EQ(it == counts.end() ? 0 : it->second, touch ? 1 : 0) << "pair " << i << ", " << j;
    }
  // Guards against an empty success. Both orders of a pair are counted, so this asks for more than
  // 50 separate overlapping pairs.
  EXPECT_GT(overlapping, 100);
}

INSTANTIATE_TEST_SUITE_P(Cells, EveryPairOnceTest,
                         ::testing::Values(PairCase{0.5f, false, "HalfUnit"}, PairCase{1.3f, false, "Enemy"},
                                           PairCase{2, false, "Default"}, PairCase{2, true, "DefaultSparse"},
                                           PairCase{5, false, "Five"}, PairCase{0.5f, true, "HalfUnitSparse"},
                                           PairCase{50, false, "Huge"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pair search leaves out solid pairs of spheres that lie out of the
// solver's reach; every pair that touches must still reach the solver.
// Isolated pairs of dynamic spheres (no motion, no gravity, so the first
// pass sees them where they were put), at separations either side of
// touching and in every direction, some with a static partner and some
// wider than a cell; each touching pair is heard exactly once by each side.
class SolidPairCounter : public Component {
 public:
  explicit SolidPairCounter(std::map<std::pair<int, int>, int>* counts, int id) : counts_(counts), id_(id) {}
  // Solid contacts arrive here and not through the trigger callback. The key is ordered as in
  // PairCounter, so a pair that only one side hears about leaves a gap.
  void OnCollisionEnter(Collider& other) override {
    if (auto* o = other.gameObject().GetComponent<SolidPairCounter>()) ++(*counts_)[{id_, o->id_}];
  }

 private:
  std::map<std::pair<int, int>, int>* counts_;
  int id_;
};

class SolidPairsTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(SolidPairsTest, EveryTouchingPairOfSpheresReachesTheSolverWhateverTheCellSize) {
  const PairCase& c = GetParam();
  Engine engine;
  PhysicsSettings settings;
  settings.cellSize = c.cellSize;
  settings.gravity = Vec3(0);
  PhysicsWorld world(engine, settings);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(0, 6.2831853f), small(0.1f, 0.5f), wide(0.6f, 1.1f), gap(-0.2f, 0.3f),
      near(-0.03f, 0.05f), jitter(-1, 1);
  std::map<std::pair<int, int>, int> counts;
  std::vector<bool> touch;
  auto sphere = [&](int id, Vec3 at, float r, bool body) {
    GameObject& g = engine.CreateObject("S");
    g.transform().SetPosition(at);
    g.AddComponent<SphereCollider>().radius = r;
    if (body) g.AddComponent<Rigidbody>();
    g.AddComponent<SolidPairCounter>(&counts, id);
  };
  // A pair reaches at most 1.1 + 0.3 + 2 * 0.5 = 2.4 from the centre of its first sphere, and the
  // jitter leaves neighbouring centres at least 5.5 - 0.4 = 5.1 apart. Even two pairs leaning
  // towards each other, 4.8 in all, stay clear.
  for (int i = 0; i < 160; ++i) {
    // 5.5 apart: no two pairs come near, and with cells of 1 or 2 the grid
    // is a table (with 0.5 or the far one, a hash).
    const Vec3 at{static_cast<float>(i % 16) * 5.5f + 0.2f * jitter(rng), jitter(rng),
                  static_cast<float>(i / 16) * 5.5f + 0.2f * jitter(rng)};
    const float r0 = i % 7 == 3 ? wide(rng) : small(rng), r1 = small(rng);
    // Odd pairs draw their gap from a narrow range close to touching, where a pair search that
    // cuts too early would go wrong; even pairs range from deep overlap to clear separation.
    float g = i % 2 ? near(rng) : gap(rng);
    // Within 0.002 of the limit, rounding in the positions could decide the outcome. A gap 0.001
    // below the limit moves to 0.004 above it and is then expected not to touch.
    if (std::abs(g - settings.contactOffset) < 2e-3f) g += 5e-3f;  // clear of the touching limit
    const float a = angle(rng);
    const Vec3 dir{std::cos(a), 0.2f * jitter(rng), std::sin(a)};
    sphere(2 * i, at, r0, true);
    // The direction is normalised first, so the centres are r0 + r1 + g apart and the surfaces are
    // separated by g; a negative g means overlap. The first sphere always has a body, so a static
    // partner, in every fifth pair, still has something to collide with.
    sphere(2 * i + 1, at + glm::normalize(dir) * (r0 + r1 + g), r1, i % 5 != 0);
    // Touching is decided by the contact offset and not by zero, so spheres with a small gap
    // between them are expected to collide too.
    touch.push_back(g < settings.contactOffset);
  }
  if (c.sparse) engine.CreateObject("Far").AddComponent<SphereCollider>().transform().SetPosition({1e5f, 0, -1e5f});
  engine.Frame(0.02f);
  int touching = 0;
  for (int i = 0; i < 160; ++i) {
    touching += touch[static_cast<size_t>(i)];
    for (const auto& key : {std::pair{2 * i, 2 * i + 1}, std::pair{2 * i + 1, 2 * i}}) {
      // Uses find, because operator[] would insert an entry for each pair that never met and upset
      // the size check after the loop.
      const auto it = counts.find(key);
      EXPECT_EQ(it == counts.end() ? 0 : it->second, touch[static_cast<size_t>(i)] ? 1 : 0) << "pair " << i;
    }
  }
  // Each touching pair accounts for two keys, one per side. An equal size therefore rules out
  // callbacks between spheres of different pairs, which the loop above does not look up.
  EXPECT_EQ(counts.size(), static_cast<size_t>(2 * touching));  // and nothing else
  EXPECT_GT(touching, 40);
}

// The cell sizes lie below, within and above the range of sphere diameters, and the far collider
// repeats the default size with a hash. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cells, SolidPairsTest,
                         ::testing::Values(PairCase{0.5f, false, "HalfUnit"}, PairCase{1, false, "Program"},
                                           PairCase{2, false, "Default"}, PairCase{2, true, "DefaultSparse"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eng::testing_physics
