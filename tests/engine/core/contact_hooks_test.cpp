// Which components listen to the contact hooks: a sender of trigger and
// collision callbacks may pass over the ones that do not, and over objects
// none of whose components does.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace eng {
namespace {

struct TriggerListener : Component {
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

struct Bystander : Component {};

TEST(ContactHooks, ADefaultBodyRunOnceMarksTheComponentAndTheObjectAsNotListening) {
  Engine engine;
  Collider& other = engine.CreateObject("other").AddComponent<SphereCollider>();
  GameObject& g = engine.CreateObject("g");
  auto& listener = g.AddComponent<TriggerListener>();
  auto& bystander = g.AddComponent<Bystander>();
  using H = Component::ContactHook;
  const H all[] = {Component::kTriggerEnter,   Component::kTriggerStay,   Component::kTriggerExit,
                   Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit};
  for (H h : all) {
    EXPECT_TRUE(listener.ListensTo(h));
    EXPECT_TRUE(bystander.ListensTo(h)) << "not known before its first call";
    EXPECT_TRUE(g.MayListen(h));
  }

  // Every hook sent once to both.
  for (Component* c : {static_cast<Component*>(&listener), static_cast<Component*>(&bystander)}) {
    c->OnTriggerEnter(other);
    c->OnTriggerStay(other);
    c->OnTriggerExit(other);
    c->OnCollisionEnter(other);
    c->OnCollisionStay(other);
    c->OnCollisionExit(other);
  }
  EXPECT_EQ(listener.enters, 1);
  for (H h : all) {
    EXPECT_EQ(listener.ListensTo(h), h == Component::kTriggerEnter);
    EXPECT_FALSE(bystander.ListensTo(h));
    EXPECT_EQ(g.MayListen(h), h == Component::kTriggerEnter) << "the object listens where one component does";
  }

  // A component added later is not known yet: the object may listen again.
  auto& late = g.AddComponent<Bystander>();
  EXPECT_TRUE(g.MayListen(Component::kCollisionStay));
  late.OnCollisionStay(other);
  EXPECT_FALSE(g.MayListen(Component::kCollisionStay));
  EXPECT_TRUE(g.MayListen(Component::kTriggerStay)) << "late has not heard this one";
}

}  // namespace
}  // namespace eng
