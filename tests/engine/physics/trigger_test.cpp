// Trigger callbacks: enter on the first overlapping step, stay on every
// later one, exit on the step the overlap ends or at once when a side
// leaves; the rigid-body rule; the layer matrix; changes made by callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

class TriggerTest : public PhysicsTest {};

// --- a body passing through a trigger -----------------------------------------

enum class MoverShape { Sphere, Box, Capsule };
struct PassCase {
  MoverShape shape;
  float halfWidth;  // extent of the mover along x
  const char* name;
};
inline void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

class PassThroughTest : public TriggerTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassThroughTest, AKinematicBodyMovedAcrossATriggerBoxGetsOneEnterThenStaysThenOneExit) {
  const PassCase& pc = GetParam();
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  GameObject* mover = nullptr;
  switch (pc.shape) {
    case MoverShape::Sphere:
      mover = &Sphere("Mover", {-5.1f, 0, 0}, 0.5f, Body::Kinematic);
      break;
    case MoverShape::Box:
      mover = &Box("Mover", {-5.1f, 0, 0}, {1, 1, 1}, Body::Kinematic);
      break;
    case MoverShape::Capsule:
      mover = &Capsule("Mover", {-5.1f, 0, 0}, 0.5f, 2, Body::Kinematic);
      mover->GetComponent<CapsuleCollider>()->direction = 0;
      break;
  }
  Record(zone);
  Record(*mover);
  Rigidbody& rb = *mover->GetComponent<Rigidbody>();

  int overlapping = 0, firstStep = -1, lastStep = -1;
  for (int k = 1; k <= 50; ++k) {
    const float x = -5.1f + 0.25f * static_cast<float>(k);
    rb.MovePosition({x, 0, 0});
    log.clear();
    Steps(1);
    const bool inside = std::abs(x) <= 1 + pc.halfWidth;
    const bool wasInside = k > 1 && std::abs(x - 0.25f) <= 1 + pc.halfWidth;
    std::vector<std::string> expected;
    if (inside && !wasInside) expected = {"Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone"};
    if (inside && wasInside) expected = {"Zone:TriggerStay:Mover", "Mover:TriggerStay:Zone"};
    if (!inside && wasInside) expected = {"Zone:TriggerExit:Mover", "Mover:TriggerExit:Zone"};
    ASSERT_EQ(log, expected) << "step " << k << " at x = " << x;
    if (inside) {
      ++overlapping;
      if (firstStep < 0) firstStep = k;
      lastStep = k;
    }
  }
  // The same sweep, counted: exactly one enter and one exit around the run
  // of overlapping steps, which is contiguous.
  EXPECT_GT(overlapping, 3);
  EXPECT_EQ(lastStep - firstStep + 1, overlapping);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PassThroughTest,
                         ::testing::Values(PassCase{MoverShape::Sphere, 0.5f, "Sphere"},
                                           PassCase{MoverShape::Box, 0.5f, "Box"},
                                           PassCase{MoverShape::Capsule, 1.0f, "Capsule"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- leaving the world ends contacts ---------------------------------------------

enum class Leave { DeactivateObject, DisableCollider, DestroyObject };
struct LeaveCase {
  Leave how;
  bool moverLeaves;  // else the trigger leaves
  bool ownSideHearsExit;
  const char* name;
};
inline void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.name;
}

class LeaveTest : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, ASideThatLeavesEndsTheContactWithOneExitAndNothingAfter) {
  const LeaveCase& lc = GetParam();
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  GameObject& mover = Sphere("Mover", {0, 0, 0}, 0.5f, Body::Kinematic);
  Record(zone);
  Record(mover);
  Steps(3);
  ASSERT_EQ(CountOf(log, "Zone:TriggerEnter:Mover"), 1);
  ASSERT_EQ(CountOf(log, "Zone:TriggerStay:Mover"), 2);
  log.clear();

  GameObject& leaver = lc.moverLeaves ? mover : zone;
  GameObject& stayer = lc.moverLeaves ? zone : mover;
  switch (lc.how) {
    case Leave::DeactivateObject:
      leaver.SetActive(false);
      break;
    case Leave::DisableCollider:
      leaver.GetComponent<Collider>()->SetEnabled(false);
      break;
    case Leave::DestroyObject:
      engine.Destroy(leaver);
      break;
  }
  const std::string stayerExit = Cat(stayer.name(), ":TriggerExit:", leaver.name());
  const std::string leaverExit = Cat(leaver.name(), ":TriggerExit:", stayer.name());
  if (lc.how != Leave::DestroyObject) {
    // Delivered right away, not at the next step.
    EXPECT_EQ(CountOf(log, stayerExit), 1);
    EXPECT_EQ(CountOf(log, leaverExit), lc.ownSideHearsExit ? 1 : 0);
  }
  Steps(1);  // a destroy happens at the end of this frame
  EXPECT_EQ(CountOf(log, stayerExit), 1);
  EXPECT_EQ(CountOf(log, leaverExit), lc.ownSideHearsExit ? 1 : 0);
  log.clear();
  Steps(5);
  EXPECT_TRUE(log.empty()) << log.front();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(LeaveCase{Leave::DeactivateObject, true, false, "MoverDeactivated"},
                      LeaveCase{Leave::DeactivateObject, false, false, "TriggerDeactivated"},
                      LeaveCase{Leave::DisableCollider, true, true, "MoverColliderDisabled"},
                      LeaveCase{Leave::DisableCollider, false, true, "TriggerColliderDisabled"},
                      LeaveCase{Leave::DestroyObject, true, false, "MoverDestroyed"},
                      LeaveCase{Leave::DestroyObject, false, false, "TriggerDestroyed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ReactivatingAnOverlappingColliderEntersAgainOnTheNextStep) {
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  GameObject& mover = Sphere("Mover", {0, 0, 0}, 0.5f, Body::Kinematic);
  Record(zone);
  Steps(2);
  mover.SetActive(false);
  mover.SetActive(true);
  log.clear();
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerEnter:Mover"}));
}

// --- who takes part -------------------------------------------------------------

struct BodyRuleCase {
  Body trigger, other;
  bool otherIsTrigger;
  bool meets;
};
inline void PrintTo(const BodyRuleCase& c, std::ostream* os) {
  *os << "trigger=" << static_cast<int>(c.trigger) << " "
      << "other=" << static_cast<int>(c.other) << " "
      << "otherIsTrigger=" << (c.otherIsTrigger ? "true" : "false") << " "
      << "meets=" << (c.meets ? "true" : "false");
}

class BodyRuleTest : public TriggerTest, public ::testing::WithParamInterface<BodyRuleCase> {};

TEST_P(BodyRuleTest, ATriggerContactNeedsARigidbodyOnOneSide) {
  const BodyRuleCase& c = GetParam();
  GameObject& zone = Sphere("Zone", {0, 0, 0}, 1, c.trigger, true);
  GameObject& other = Sphere("Other", {0.5f, 0, 0}, 0.5f, c.other, c.otherIsTrigger);
  Record(zone);
  Record(other);
  Steps(3);
  EXPECT_EQ(CountOf(log, "Zone:TriggerEnter:Other"), c.meets ? 1 : 0);
  EXPECT_EQ(CountOf(log, "Other:TriggerEnter:Zone"), c.meets ? 1 : 0);
  EXPECT_EQ(CountOf(log, "Zone:TriggerStay:Other"), c.meets ? 2 : 0);
  // A trigger never pushes.
  EXPECT_EQ(other.transform().position(), Vec3(0.5f, 0, 0));
  EXPECT_EQ(CountOf(log, "Zone:CollisionEnter:Other"), 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyRuleTest,
                         ::testing::Values(BodyRuleCase{Body::None, Body::None, false, false},
                                           BodyRuleCase{Body::None, Body::None, true, false},
                                           BodyRuleCase{Body::Kinematic, Body::None, false, true},
                                           BodyRuleCase{Body::None, Body::Kinematic, false, true},
                                           BodyRuleCase{Body::None, Body::Dynamic, false, true},
                                           BodyRuleCase{Body::Dynamic, Body::Dynamic, false, true},
                                           BodyRuleCase{Body::None, Body::Kinematic, true, true},
                                           BodyRuleCase{Body::Kinematic, Body::Kinematic, true, true}));

TEST_F(TriggerTest, TheLayerMatrixKeepsTriggersOfTwoLayersApartUntilAllowedAgain) {
  GameObject& zone = Sphere("Zone", {0, 0, 0}, 1, Body::None, true, 8);
  Sphere("Enemy", {0.5f, 0, 0}, 0.5f, Body::Dynamic, false, 9);
  Sphere("Friend", {-0.5f, 0, 0}, 0.5f, Body::Dynamic, false, 10);
  Record(zone);
  world.SetLayerCollision(8, 9, false);
  EXPECT_FALSE(world.GetLayerCollision(9, 8)) << "the matrix is symmetric";
  Steps(2);
  EXPECT_EQ(CountOf(log, "Zone:TriggerEnter:Enemy"), 0);
  EXPECT_EQ(CountOf(log, "Zone:TriggerEnter:Friend"), 1);
  world.SetLayerCollision(9, 8, true);
  log.clear();
  Steps(1);
  EXPECT_EQ(CountOf(log, "Zone:TriggerEnter:Enemy"), 1);
  // Turning it off again ends the contact like a separation.
  world.SetLayerCollision(8, 9, false);
  log.clear();
  Steps(1);
  EXPECT_EQ(CountOf(log, "Zone:TriggerExit:Enemy"), 1);
}

TEST_F(TriggerTest, ALayerOutsideTheMatrixIsReportedAndChangesNothing) {
  LogCapture capture;
  world.SetLayerCollision(3, 40, false);
  EXPECT_TRUE(capture.Contains("SetLayerCollision: layer 40 is outside 0..31"));
  for (int layer = 0; layer < kLayerCount; ++layer) EXPECT_TRUE(world.GetLayerCollision(3, layer));
}

// --- where callbacks go, and in what order ---------------------------------------

TEST_F(TriggerTest, ATriggerOnAChildOfABodyTellsTheChildAndTheBodysObject) {
  GameObject& hero = engine.CreateObject("Hero");
  hero.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& bubble = hero.AddChild("Bubble");
  bubble.AddComponent<SphereCollider>().isTrigger = true;
  Record(hero);
  Record(bubble);
  Sphere("Enemy", {0.5f, 0, 0}, 0.5f);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Bubble:TriggerEnter:Enemy", "Hero:TriggerEnter:Enemy"}));
  EXPECT_EQ(bubble.GetComponent<Collider>()->attachedRigidbody(), hero.GetComponent<Rigidbody>());
}

TEST_F(TriggerTest, ContactsAreDeliveredInCreationOrderWhateverThePositions) {
  // Created first, placed last along x: the order must come from creation.
  GameObject& body = Sphere("Body", {0, 0, 0}, 3, Body::Kinematic);
  Record(body);
  for (int i = 0; i < 6; ++i) {
    std::string name = Cat("T", i);
    Sphere(name, {2.0f - 0.8f * static_cast<float>(i), 0, 0.3f * static_cast<float>(i % 2)}, 0.5f, Body::None, true);
  }
  Steps(1);
  std::vector<std::string> expected;
  for (int i = 0; i < 6; ++i) expected.push_back(Cat("Body:TriggerEnter:T", i));
  EXPECT_EQ(log, expected);
}

TEST_F(TriggerTest, TurningASolidColliderIntoATriggerSwapsItsCollisionForATriggerContact) {
  GameObject& hole = Sphere("Hole", {0, 0, 0}, 1, Body::Kinematic);
  GameObject& enemy = Sphere("Enemy", {1.2f, 0, 0}, 0.5f, Body::Dynamic);
  Record(hole);
  Steps(1);
  EXPECT_EQ(CountOf(log, "Hole:CollisionEnter:Enemy"), 1);
  enemy.GetComponent<Collider>()->isTrigger = true;  // what a black hole's capture does
  log.clear();
  Steps(1);
  EXPECT_EQ(CountOf(log, "Hole:CollisionExit:Enemy"), 1);
  EXPECT_EQ(CountOf(log, "Hole:TriggerEnter:Enemy"), 1);
}

// --- callbacks that change the scene ----------------------------------------------

// A bullet that deactivates what it hits, and optionally itself.
class Bullet : public Component {
 public:
  bool killSelf = false;
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(Cat("hit ", other.gameObject().name()));
    other.gameObject().SetActive(false);
    if (killSelf) gameObject().SetActive(false);
  }
  void OnTriggerExit(Collider& other) override { log->push_back(Cat("exit ", other.gameObject().name())); }
};

TEST_F(TriggerTest, ABulletDeactivatingEveryEnemyItHitsGetsAnExitForEachAndTheEnemiesHearNothing) {
  GameObject& bullet = Sphere("Bullet", {0, 0, 0}, 1, Body::Kinematic, true);
  auto& b = bullet.AddComponent<Bullet>();
  b.log = &log;
  std::vector<GameObject*> enemies;
  for (int i = 0; i < 3; ++i) {
    enemies.push_back(&Sphere(Cat("E", i), {0.3f * static_cast<float>(i), 0, 0}, 0.5f, Body::Dynamic));
    Record(*enemies.back());
  }
  Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"hit E0", "exit E0", "hit E1", "exit E1", "hit E2", "exit E2"}));
  for (GameObject* e : enemies) EXPECT_FALSE(e->activeSelf());
  // Brought back from the pool on the same spot, they are hit again.
  log.clear();
  for (GameObject* e : enemies) e->SetActive(true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"hit E0", "exit E0", "hit E1", "exit E1", "hit E2", "exit E2"}));
}

TEST_F(TriggerTest, ABulletThatDeactivatesItselfOnTheFirstHitHitsOnceAndTheRestNeverEnter) {
  GameObject& bullet = Sphere("Bullet", {0, 0, 0}, 1, Body::Kinematic, true);
  auto& b = bullet.AddComponent<Bullet>();
  b.log = &log;
  b.killSelf = true;
  // Far enough apart not to touch each other, all inside the bullet.
  for (int i = 0; i < 3; ++i) Record(Sphere(Cat("E", i), {1.1f * static_cast<float>(i - 1), 0, 0}, 0.5f, Body::Dynamic));
  Steps(3);
  // E0 left while the bullet was still active, so the bullet hears its exit.
  EXPECT_EQ(log, (std::vector<std::string>{"hit E0", "exit E0"}));
  EXPECT_EQ(world.ColliderCount(), 2);
}

TEST_F(TriggerTest, CallbacksThatDeactivateTheOtherSideInStayOrAddCollidersLeaveTheWorldConsistent) {
  // Each stay switches the other side off and makes a fresh overlapping
  // collider; every step must stay sound and the new ones enter one step
  // after they were made.
  struct Spawner : Component {
    std::vector<std::string>* log = nullptr;
    int made = 0;
    void OnTriggerStay(Collider& other) override {
      other.gameObject().SetActive(false);
      GameObject& g = gameObject().engine().CreateObject(Cat("New", made++));
      g.AddComponent<SphereCollider>().radius = 0.5f;
      g.AddComponent<Rigidbody>().isKinematic = true;
      g.AddComponent<ContactRecorder>(log);
    }
  };
  GameObject& zone = Sphere("Zone", {0, 0, 0}, 2, Body::None, true);
  auto& spawner = zone.AddComponent<Spawner>();
  spawner.log = &log;
  Record(zone);
  Sphere("First", {0, 0, 0}, 0.5f, Body::Kinematic);
  // Odd steps: something enters. Even steps: its first stay switches it
  // off (an exit at once) and makes the next one.
  Steps(7);
  EXPECT_EQ(spawner.made, 3);
  int enters = 0, exits = 0, stays = 0;
  for (const auto& l : log) {
    enters += l.rfind("Zone:TriggerEnter:", 0) == 0;
    exits += l.rfind("Zone:TriggerExit:", 0) == 0;
    stays += l.rfind("Zone:TriggerStay:", 0) == 0;
  }
  EXPECT_EQ(enters, 4);
  EXPECT_EQ(exits, 3);
  EXPECT_EQ(stays, 0) << "the recorder comes after the spawner, which already ended each contact";
  EXPECT_EQ(CountOf(log, "New2:TriggerEnter:Zone"), 1);
  EXPECT_EQ(world.ColliderCount(), 2);
}

TEST_F(TriggerTest, DestroyingBothSidesFromACallbackDeliversNothingAfterwards) {
  struct Destroyer : Component {
    void OnTriggerEnter(Collider& other) override {
      gameObject().engine().Destroy(other.gameObject());
      gameObject().engine().Destroy(gameObject());
    }
  };
  GameObject& zone = Sphere("Zone", {0, 0, 0}, 1, Body::None, true);
  zone.AddComponent<Destroyer>();
  Record(zone);
  Record(Sphere("Mover", {0, 0, 0}, 0.5f, Body::Kinematic));
  Steps(1);
  // At the end of the frame the mover goes first (destroyed first), while
  // the zone is still active to hear it.
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone", "Zone:TriggerExit:Mover"}));
  log.clear();
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.ColliderCount(), 0);
}

TEST_F(TriggerTest, AWorldMadeAfterTheObjectsAdoptsThemAndAWorldDestroyedFirstLeavesThemAlone) {
  Engine other;
  GameObject& zone = other.CreateObject("Zone");
  zone.AddComponent<SphereCollider>().isTrigger = true;
  zone.AddComponent<ContactRecorder>(&log);
  GameObject& mover = other.CreateObject("Mover");
  mover.AddComponent<SphereCollider>();
  mover.AddComponent<Rigidbody>().isKinematic = true;
  {
    PhysicsWorld late(other);
    EXPECT_EQ(late.ColliderCount(), 2);
    other.Frame(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerEnter:Mover"}));
  }
  EXPECT_FALSE(zone.GetComponent<Collider>()->registered());
  // With the world gone the objects live on and are torn down quietly.
  mover.SetActive(false);
  other.Frame(kStep);
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace eng::testing_physics

namespace eng {
namespace {

// When the first side's enter ends the contact (its object switches off,
// as an enemy killed by a bullet does), the other side still hears that
// enter, then the exit.
TEST(TriggerDeliveryTest, TheSecondSideHearsTheEnterEvenWhenTheFirstSwitchesItselfOff) {
  struct Dies : Component {
    void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
  };
  struct Counts : Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
  };
  Engine engine;
  PhysicsWorld world(engine);
  GameObject& target = engine.CreateObject("target");  // made first: lower serial
  target.AddComponent<SphereCollider>().isTrigger = true;
  target.AddComponent<Dies>();
  GameObject& bullet = engine.CreateObject("bullet");
  bullet.transform().SetPosition({5, 0, 0});
  bullet.AddComponent<SphereCollider>().isTrigger = true;
  bullet.AddComponent<Rigidbody>().isKinematic = true;
  auto& counts = bullet.AddComponent<Counts>();
  engine.Frame(0.02f);
  bullet.transform().SetPosition({0.2f, 0, 0});
  engine.Frame(0.02f);
  EXPECT_FALSE(target.activeSelf());
  EXPECT_EQ(counts.enters, 1);
  EXPECT_EQ(counts.exits, 1);
}

}  // namespace
}  // namespace eng
