// The crowd on our collision world, the way the game builds it: one game
// object per circle with a SphereCollider and a Rigidbody, a kinematic
// trigger object carried by the point whose component hears the trigger
// callbacks, and PhysicsWorld::Step and OverlapSphere called directly.
#include "bench/crowd/worlds.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace crowd {
namespace {

constexpr int kCircleLayer = 8;
constexpr int kTriggerLayer = 9;
constexpr float kHeight = 0.5f;  // resting on the ground plane

// Counts what the world delivers to the trigger's object.
class TriggerTally : public eng::Component {
 public:
  Tally* tally = nullptr;
  void OnTriggerEnter(eng::Collider&) override { ++tally->enters; }
  void OnTriggerStay(eng::Collider&) override { ++tally->stays; }
  void OnTriggerExit(eng::Collider&) override { ++tally->exits; }
};

// The world's defaults (what the program runs with), but for the switch.
eng::PhysicsSettings Settings(bool collisionEvents) {
  eng::PhysicsSettings s;
  s.collisionEvents = collisionEvents;
  return s;
}

class OurWorld final : public World {
 public:
  OurWorld(int n, OurDrive drive, bool collisionEvents)
      : drive_(drive), n_(n), world_(engine_, Settings(collisionEvents)) {
    // Between themselves the circles only push; the trigger meets them.
    world_.SetLayerCollision(kTriggerLayer, kTriggerLayer, false);
    bodies_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      eng::GameObject& g = engine_.CreateObject("Circle");
      g.SetLayer(kCircleLayer);
      const P2 p = StartOf(i);
      g.transform().SetPosition({p.x, kHeight, p.y});
      g.AddComponent<eng::SphereCollider>().radius = kRadius;
      g.GetComponent<eng::SphereCollider>()->material.dynamicFriction = kFriction;
      g.GetComponent<eng::SphereCollider>()->material.staticFriction = kFriction;
      eng::Rigidbody& rb = g.AddComponent<eng::Rigidbody>();
      rb.mass = kMass;
      rb.freezeRotation = true;
      rb.constraints = eng::RigidbodyConstraints::FreezePositionY;
      bodies_.push_back(&rb);
    }
    eng::GameObject& t = engine_.CreateObject("Point");
    t.SetLayer(kTriggerLayer);
    const P2 p = PointAt(0);
    t.transform().SetPosition({p.x, kHeight, p.y});
    auto& trigger = t.AddComponent<eng::SphereCollider>();
    trigger.radius = kTriggerRadius;
    trigger.isTrigger = true;
    point_ = &t.AddComponent<eng::Rigidbody>();
    point_->isKinematic = true;
    t.AddComponent<TriggerTally>().tally = &tally_;
    hits_.reserve(1024);
  }

  void Step() override {
    const P2 target = PointAt(steps_);
    for (eng::Rigidbody* rb : bodies_) {
      const eng::Vec3 p = rb->position();
      const P2 v = ChaseVelocity({p.x, p.z}, target);
      if (drive_ == OurDrive::Velocity) {
        rb->velocity = {v.x, 0, v.y};
      } else {
        rb->MovePosition({p.x + v.x * kStep, p.y, p.z + v.y * kStep});
      }
    }
    ++steps_;
    const P2 next = PointAt(steps_);
    point_->MovePosition({next.x, kHeight, next.y});
    world_.Step(kStep);
    for (int q = 0; q < kQueries; ++q) {
      const P2 c = QueryCenter(q, steps_, n_);
      tally_.queryHits += world_.OverlapSphere({c.x, kHeight, c.y}, kQueryRadius, eng::LayerBit(kCircleLayer), hits_,
                                               eng::QueryTriggerInteraction::Ignore);
    }
  }

  std::vector<P2> Positions() const override {
    std::vector<P2> out;
    out.reserve(bodies_.size());
    for (const eng::Rigidbody* rb : bodies_) out.push_back({rb->position().x, rb->position().z});
    return out;
  }

 private:
  OurDrive drive_;
  int n_;
  eng::Engine engine_;
  eng::PhysicsWorld world_;
  std::vector<eng::Rigidbody*> bodies_;
  eng::Rigidbody* point_ = nullptr;
  std::vector<eng::Collider*> hits_;
};

}  // namespace

std::unique_ptr<World> MakeOurWorld(int n, OurDrive drive, bool collisionEvents) {
  return std::make_unique<OurWorld>(n, drive, collisionEvents);
}

}  // namespace crowd
