// A busy world steps without touching the heap once it is warm: crowds,
// triggers that switch bodies off and on, collision callbacks, queries.
// This program's global allocator counts (tests/alloc/counting_allocator.h).
#include <gtest/gtest.h>

#include <random>

#include "tests/alloc/counting_allocator.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

// Switches off whatever enemy it meets; the scene brings them back.
class Zapper : public Component {
 public:
  // Borrowed from the test, and must be set before the first step because the callback uses it
  // unchecked.
  std::vector<GameObject*>* zapped = nullptr;
  void OnTriggerEnter(Collider& other) override {
    // The zappers also overlap the floor tile, which must stay active.
    if (other.gameObject().name() != "Enemy") return;
    other.gameObject().SetActive(false);
    zapped->push_back(&other.gameObject());
  }
};

// Sits on the enemies so that the steps being measured also deliver Stay callbacks.
class Listener : public Component {
 public:
  int heard = 0;
  void OnCollisionStay(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
};

TEST(PhysicsAllocation, ABusyWorldStepsWithoutHeapAllocationOnceWarm) {
  Engine engine;
  PhysicsWorld world(engine);
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(-12, 12);
  GameObject& tile = engine.CreateObject("Tile");
  tile.transform().SetPosition({0, -0.5f, 0});
  tile.AddComponent<BoxCollider>().size = {40, 1, 40};
  std::vector<Rigidbody*> enemies;
  for (int i = 0; i < 400; ++i) {
    GameObject& e = engine.CreateObject("Enemy");
    e.transform().SetPosition({u(rng), 0.5f, u(rng)});
    e.AddComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& rb = e.AddComponent<Rigidbody>();
    rb.useGravity = true;
    e.AddComponent<Listener>();
    enemies.push_back(&rb);
  }
  std::vector<GameObject*> zapped;
  // Reserved up front, as hits is below, so that the test's own lists do not allocate while the
  // counter is being watched.
  zapped.reserve(1024);
  std::vector<Rigidbody*> zappers;
  for (int i = 0; i < 8; ++i) {
    GameObject& z = engine.CreateObject("Zapper");
    auto& c = z.AddComponent<SphereCollider>();
    c.radius = 1.5f;
    c.isTrigger = true;
    Rigidbody& rb = z.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    z.AddComponent<Zapper>().zapped = &zapped;
    zappers.push_back(&rb);
  }
  std::vector<Collider*> hits;
  hits.reserve(1024);
  int frame = 0;
  auto frameOfPlay = [&] {
    ++frame;
    for (size_t i = 0; i < zappers.size(); ++i) {
      // The zappers circle at radius 9, one radian apart, moving on 0.03 radians a frame.
      const float a = 0.03f * static_cast<float>(frame) + static_cast<float>(i);
      zappers[i]->MovePosition({9 * std::cos(a), 0.5f, 9 * std::sin(a)});
    }
    for (Rigidbody* rb : enemies) {
      const Vec3 p = rb->position();
      const Vec3 d{-p.x, 0, -p.z};
      // An enemy at the centre is left alone: normalizing a vector of zero length would give NaN.
      if (glm::length(d) > 1e-3f) rb->MovePosition(p + glm::normalize(d) * 0.03f);
    }
    engine.Frame(0.02f);
    // Enemies come back only after the frame has returned, outside the trigger callbacks that
    // switched them off.
    for (GameObject* g : zapped) {
      g->transform().SetPosition({u(rng), 0.5f, u(rng)});
      g->SetActive(true);
    }
    zapped.clear();
    world.OverlapSphere({0, 0.5f, 0}, 4, kAllLayers, hits);
    RaycastHit hit;
    world.Raycast({u(rng), 5, u(rng)}, Vectors::down, 20, kAllLayers, hit);
  };
  for (int i = 0; i < 300; ++i) frameOfPlay();
  ASSERT_GT(world.stats().trackedPairs, 100) << "the scene must be busy";
  // The counter itself works.
  int64_t before = alloc_count::Now();
  {
    // One vector is one allocation, and the volatile read keeps the compiler from dropping it. If
    // the counter were not wired in, the check for 0 below would pass without proving anything.
    std::vector<int> probe(64, 1);
    volatile int sink = probe[63];
    (void)sink;
  }
  ASSERT_EQ(alloc_count::Now() - before, 1);
  before = alloc_count::Now();
  for (int i = 0; i < 200; ++i) frameOfPlay();
  EXPECT_EQ(alloc_count::Now() - before, 0);
  // The 300 warm-up frames of 0.02 s cannot account for more than 400 steps, so the measured
  // frames really did step the world.
  EXPECT_GT(world.stats().steps, 400u);
}

}  // namespace
}  // namespace eng::testing_physics
