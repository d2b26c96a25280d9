// Crowds: the same scene gives the same state bit for bit, and thousands of
// bodies chasing one point settle into a packed crowd instead of exploding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/strings.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

// Moves toward the origin by MovePosition every physics step, as the
// game's enemies do, and goes back on a ring when a bullet switches it off.
class Chaser : public Component {
 public:
  float speed = 1.5f;
  Vec3 target{0, 0, 0};
  void FixedUpdate() override {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    Vec3 d = target - rb->position();
    d.y = 0;
    const float len = glm::length(d);
    if (len > 1e-5f) rb->MovePosition(rb->position() + d / len * speed * Time::fixedDeltaTime());
  }
};

// A trigger that switches off every enemy it meets; the scene's own loop
// brings them back elsewhere, like the pools do.
class Killer : public Component {
 public:
  std::vector<GameObject*>* dead = nullptr;
  void OnTriggerEnter(Collider& other) override {
    other.gameObject().SetActive(false);
    dead->push_back(&other.gameObject());
  }
};

uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

uint64_t RunScene(int steps, float cellSize) {
  Engine engine;
  PhysicsSettings settings;
  settings.cellSize = cellSize;
  PhysicsWorld world(engine, settings);
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> u(-12, 12), mass(0.5f, 3);
  GameObject& tile = engine.CreateObject("Tile");
  tile.transform().SetPosition({0, -0.5f, 0});
  tile.AddComponent<BoxCollider>().size = {40, 1, 40};
  std::vector<GameObject*> enemies, dead;
  for (int i = 0; i < 300; ++i) {
    GameObject& g = engine.CreateObject(Cat("E", i));
    g.transform().SetPosition({u(rng), 0.5f, u(rng)});
    if (i % 4 == 0) g.AddComponent<CapsuleCollider>().radius = 0.4f;
    else g.AddComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& rb = g.AddComponent<Rigidbody>();
    rb.mass = mass(rng);
    rb.useGravity = i % 2 == 0;
    rb.drag = 1;
    g.AddComponent<Chaser>().speed = 1 + 0.01f * static_cast<float>(i);
    enemies.push_back(&g);
  }
  GameObject& bullet = engine.CreateObject("Bullet");
  auto& trig = bullet.AddComponent<SphereCollider>();
  trig.isTrigger = true;
  trig.radius = 1;
  bullet.AddComponent<Rigidbody>().isKinematic = true;
  bullet.AddComponent<Killer>().dead = &dead;

  for (int s = 0; s < steps; ++s) {
    const float a = 0.05f * static_cast<float>(s);
    bullet.GetComponent<Rigidbody>()->MovePosition({6 * std::cos(a), 0.5f, 6 * std::sin(a)});
    if (s % 7 == 0)
      for (GameObject* e : enemies) e->GetComponent<Rigidbody>()->AddForce({u(rng), 0, u(rng)}, ForceMode::Impulse);
    engine.Frame(0.02f);
    for (GameObject* d : dead) {
      d->transform().SetPosition({u(rng), 0.5f, u(rng)});
      d->SetActive(true);
    }
    dead.clear();
  }
  uint64_t h = 1469598103934665603ull;
  for (GameObject* e : enemies) {
    const Vec3 p = e->transform().position();
    const Vec3 v = e->GetComponent<Rigidbody>()->velocity;
    for (float f : {p.x, p.y, p.z, v.x, v.y, v.z}) h = Mix(h, f);
  }
  return h;
}

TEST(CrowdDeterminism, TheSameSceneTwiceEndsInTheSameStateAfter500Steps) {
  const uint64_t first = RunScene(500, 2);
  const uint64_t second = RunScene(500, 2);
  EXPECT_EQ(first, second);
  // And the hash does see the state: a shorter run differs.
  EXPECT_NE(first, RunScene(499, 2));
}

// The same chase driven by velocity, set every physics step (a knock-back,
// a body that walks by speed): its step must yield like a move does, or the
// push of a whole crowd toward one point sinks it into itself.
class VelocityChaser : public Component {
 public:
  float speed = 1.5f;
  void FixedUpdate() override {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    Vec3 d = -rb->position();
    d.y = 0;
    const float len = glm::length(d);
    rb->velocity = len > 1e-5f ? d / len * speed : Vec3(0);
  }
};

enum class Drive { MovePosition, Velocity };

struct CrowdOutcome {
  float farthest = 0, fastest = 0, largestStepMove = 0;
  float deepest = 0;
  double meanDepth = 0;
  int pairs = 0;
};

// `count` spheres of radius 0.5 start scattered over a disc of radius 30
// and chase the origin at speed 3 for `steps` steps; the random start
// overlaps a lot and is sorted out in the first 50 steps, after which the
// largest move of one step is recorded.
CrowdOutcome ChaseToOnePoint(Drive drive, int count, int steps) {
  Engine engine;
  PhysicsWorld world(engine);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(0, 1);
  constexpr float kRadius = 0.5f;
  std::vector<GameObject*> crowd;
  for (int i = 0; i < count; ++i) {
    GameObject& g = engine.CreateObject("E");
    const float a = angle(rng), r = 30 * std::sqrt(radius(rng));
    g.transform().SetPosition({r * std::cos(a), 0, r * std::sin(a)});
    g.AddComponent<SphereCollider>().radius = kRadius;
    g.AddComponent<Rigidbody>().constraints = RigidbodyConstraints::FreezePositionY;
    if (drive == Drive::MovePosition)
      g.AddComponent<Chaser>().speed = 3;
    else
      g.AddComponent<VelocityChaser>().speed = 3;
    crowd.push_back(&g);
  }
  CrowdOutcome out;
  std::vector<Vec3> before(crowd.size());
  for (int s = 0; s < steps; ++s) {
    for (size_t i = 0; i < crowd.size(); ++i) before[i] = crowd[i]->transform().position();
    engine.Frame(0.02f);
    if (s < 50) continue;
    for (size_t i = 0; i < crowd.size(); ++i)
      out.largestStepMove = std::max(out.largestStepMove, glm::length(crowd[i]->transform().position() - before[i]));
  }
  for (GameObject* g : crowd) {
    const Vec3 p = g->transform().position();
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) out.farthest = std::numeric_limits<float>::infinity();
    out.farthest = std::max(out.farthest, glm::length(p));
    out.fastest = std::max(out.fastest, glm::length(g->GetComponent<Rigidbody>()->velocity));
  }
  double total = 0;
  std::vector<Collider*> near;
  for (GameObject* g : crowd) {
    const Vec3 p = g->transform().position();
    world.OverlapSphere(p, kRadius, kAllLayers, near);
    for (Collider* c : near) {
      if (&c->gameObject() == g) continue;
      const float depth = 2 * kRadius - glm::length(c->transform().position() - p);
      out.deepest = std::max(out.deepest, depth);
      total += depth;
      ++out.pairs;
    }
  }
  out.meanDepth = out.pairs ? total / out.pairs : 0;
  return out;
}

TEST(CrowdStability, TwoThousandSpheresChasingOnePointPackWithoutExplodingOrDeepOverlap) {
  const CrowdOutcome c = ChaseToOnePoint(Drive::MovePosition, 2000, 400);
  // 2000 unit circles pack into a disc of radius about 23.5.
  EXPECT_LT(c.farthest, 27.0f);
  EXPECT_GT(c.farthest, 15.0f) << "they did not all collapse into one point";
  EXPECT_LT(c.largestStepMove, 3 * 3 * 0.02f) << "a chase moves 0.06 per step";
  EXPECT_LT(c.fastest, 1e-3f) << "moves, not velocities, drive them: nothing builds up speed";
  // Overlap stays bounded everywhere, the squeezed middle included.
  EXPECT_GT(c.pairs, 2000) << "a packed crowd has many touching neighbours";
  EXPECT_LT(c.deepest, 0.1f);
  EXPECT_LT(c.meanDepth, 0.01);
}

TEST(CrowdStability, AThousandSpheresChasingByVelocityPackAsShallowAsMovedOnes) {
  const CrowdOutcome c = ChaseToOnePoint(Drive::Velocity, 1000, 250);
  // 1000 unit circles pack into a disc of radius about 16.7; a crowd that
  // sinks into itself ends far smaller.
  EXPECT_LT(c.farthest, 20.0f);
  EXPECT_GT(c.farthest, 14.0f) << "the crowd sank into itself";
  EXPECT_LT(c.largestStepMove, 3 * 3 * 0.02f) << "a chase moves 0.06 per step";
  EXPECT_GT(c.pairs, 1000) << "a packed crowd has many touching neighbours";
  EXPECT_LT(c.deepest, 0.1f);
  EXPECT_LT(c.meanDepth, 0.01);
}

}  // namespace
}  // namespace eng::testing_physics
