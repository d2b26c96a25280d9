// Shared set-up of the physics tests: an engine with its world, shape
// builders, and a component that writes down every contact callback.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"

namespace eng::testing_physics {

// Builds small physics scenes for the tests and gathers the contact callbacks they cause. A test
// derived from the fixture makes objects with the shape builders, which share one routine for
// name, layer, position and body and then add their own collider. It attaches recorders to the
// objects it watches, steps the engine, and reads the shared log, in which each callback left one
// line. A recorder has to be attached before the steps whose contacts matter, since it writes only
// what it is called for.
enum class Body { None, Kinematic, Dynamic };

// Writes "<own object>:<Event>:<other object>" for every callback it gets.
class ContactRecorder : public Component {
 public:
  explicit ContactRecorder(std::vector<std::string>* log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Write("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Write("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Write("TriggerExit", other); }
  void OnCollisionEnter(Collider& other) override { Write("CollisionEnter", other); }
  void OnCollisionStay(Collider& other) override { Write("CollisionStay", other); }
  void OnCollisionExit(Collider& other) override { Write("CollisionExit", other); }

 private:
  // The recording object's name comes first, so when both objects of a contact are recorded, each
  // side writes its own line and the two can be counted apart.
  void Write(const char* event, Collider& other) {
    log_->push_back(Cat(gameObject().name(), ":", event, ":", other.gameObject().name()));
  }
  std::vector<std::string>* log_;
};

inline int CountOf(const std::vector<std::string>& log, const std::string& line) {
  int n = 0;
  for (const auto& l : log) n += l == line ? 1 : 0;
  return n;
}

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  // One engine frame of exactly one fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }

  GameObject& Object(const std::string& name, Vec3 position, Body body, int layer) {
    GameObject& g = engine.CreateObject(name);
    g.SetLayer(layer);
    g.transform().SetPosition(position);
    // Body::None adds no Rigidbody at all, which leaves the collider static; the other two kinds
    // differ only in this flag.
    if (body != Body::None) g.AddComponent<Rigidbody>().isKinematic = body == Body::Kinematic;
    return g;
  }
  GameObject& Sphere(const std::string& name, Vec3 position, float radius, Body body = Body::None,
                     bool trigger = false, int layer = 0) {
    GameObject& g = Object(name, position, body, layer);
    auto& c = g.AddComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return g;
  }
  GameObject& Box(const std::string& name, Vec3 position, Vec3 size, Body body = Body::None, bool trigger = false,
                  int layer = 0) {
    GameObject& g = Object(name, position, body, layer);
    auto& c = g.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return g;
  }
  GameObject& Capsule(const std::string& name, Vec3 position, float radius, float height, Body body = Body::None,
                      bool trigger = false, int layer = 0) {
    GameObject& g = Object(name, position, body, layer);
    auto& c = g.AddComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    c.isTrigger = trigger;
    return g;
  }
  ContactRecorder& Record(GameObject& g) { return g.AddComponent<ContactRecorder>(&log); }

  Engine engine;
  // Constructed from engine, so it must stay declared after it. Members are destroyed in reverse
  // order, so the world goes before the engine it was given.
  PhysicsWorld world{engine};
  std::vector<std::string> log;
};

}  // namespace eng::testing_physics
