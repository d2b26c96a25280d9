// The crowd on Box2D 2.4: a dynamic body with one circle fixture per
// circle (density chosen for mass 1, rotation fixed), a kinematic body with
// a sensor circle carried by the point, a contact listener for enter and
// exit, the sensor's contact list for stay, and AABB queries with a
// distance filter for the overlap queries. Top-down: no gravity.
#include "bench/crowd/worlds.h"

#ifdef HF_BENCH_BOX2D

#include <box2d/box2d.h>

namespace crowd {
namespace {

bool IsSensorContact(const b2Contact* c) {
  return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
}

class Listener final : public b2ContactListener {
 public:
  Tally* tally = nullptr;
  void BeginContact(b2Contact* c) override {
    if (IsSensorContact(c)) ++tally->enters;
  }
  void EndContact(b2Contact* c) override {
    if (IsSensorContact(c)) ++tally->exits;
  }
};

// Keeps the circles whose disc overlaps the query disc (touching counts),
// as OverlapSphere does; the sensor is left out.
class Query final : public b2QueryCallback {
 public:
  b2Vec2 center{0, 0};
  std::vector<b2Fixture*>* hits = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    if (f->IsSensor()) return true;
    const b2Vec2 d = f->GetBody()->GetPosition() - center;
    const float reach = kQueryRadius + kRadius;
    if (d.x * d.x + d.y * d.y <= reach * reach) hits->push_back(f);
    return true;
  }
};

class Box2DWorld final : public World {
 public:
  Box2DWorld(int n, int velocityIterations, int positionIterations)
      : n_(n), velocityIterations_(velocityIterations), positionIterations_(positionIterations), world_({0, 0}) {
    listener_.tally = &tally_;
    world_.SetContactListener(&listener_);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = kMass / (b2_pi * kRadius * kRadius);
    fixture.friction = kFriction;
    fixture.restitution = 0;
    bodies_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      const P2 p = StartOf(i);
      def.position.Set(p.x, p.y);
      def.fixedRotation = true;
      b2Body* b = world_.CreateBody(&def);
      b->CreateFixture(&fixture);
      bodies_.push_back(b);
    }
    b2BodyDef def;
    def.type = b2_kinematicBody;
    const P2 p = PointAt(0);
    def.position.Set(p.x, p.y);
    sensor_ = world_.CreateBody(&def);
    b2CircleShape trigger;
    trigger.m_radius = kTriggerRadius;
    b2FixtureDef sensorFixture;
    sensorFixture.shape = &trigger;
    sensorFixture.isSensor = true;
    sensor_->CreateFixture(&sensorFixture);
    hits_.reserve(1024);
    query_.hits = &hits_;
  }

  void Step() override {
    const P2 target = PointAt(steps_);
    for (b2Body* b : bodies_) {
      const b2Vec2 p = b->GetPosition();
      const P2 v = ChaseVelocity({p.x, p.y}, target);
      b->SetLinearVelocity({v.x, v.y});
    }
    ++steps_;
    const P2 next = PointAt(steps_);
    const b2Vec2 at = sensor_->GetPosition();
    sensor_->SetLinearVelocity({(next.x - at.x) / kStep, (next.y - at.y) / kStep});
    const int64_t entersBefore = tally_.enters;
    world_.Step(kStep, velocityIterations_, positionIterations_);
    // Box2D has no stay callback: the sensor's touching contacts are the
    // stays, minus the ones that began in this step (those were enters).
    int64_t touching = 0;
    for (b2ContactEdge* e = sensor_->GetContactList(); e; e = e->next)
      if (e->contact->IsTouching()) ++touching;
    tally_.stays += touching - (tally_.enters - entersBefore);
    for (int q = 0; q < kQueries; ++q) {
      const P2 c = QueryCenter(q, steps_, n_);
      hits_.clear();
      query_.center = {c.x, c.y};
      b2AABB box;
      box.lowerBound = {c.x - kQueryRadius - kRadius, c.y - kQueryRadius - kRadius};
      box.upperBound = {c.x + kQueryRadius + kRadius, c.y + kQueryRadius + kRadius};
      world_.QueryAABB(&query_, box);
      tally_.queryHits += static_cast<int64_t>(hits_.size());
    }
  }

  std::vector<P2> Positions() const override {
    std::vector<P2> out;
    out.reserve(bodies_.size());
    for (const b2Body* b : bodies_) out.push_back({b->GetPosition().x, b->GetPosition().y});
    return out;
  }

 private:
  int n_;
  int velocityIterations_, positionIterations_;
  b2World world_;
  Listener listener_;
  Query query_;
  std::vector<b2Body*> bodies_;
  b2Body* sensor_ = nullptr;
  std::vector<b2Fixture*> hits_;
};

}  // namespace

bool HaveBox2D() {
  return true;
}
std::unique_ptr<World> MakeBox2DWorld(int n, int velocityIterations, int positionIterations) {
  return std::make_unique<Box2DWorld>(n, velocityIterations, positionIterations);
}

}  // namespace crowd

#else

namespace crowd {
bool HaveBox2D() {
  return false;
}
std::unique_ptr<World> MakeBox2DWorld(int, int, int) {
  return nullptr;
}
}  // namespace crowd

#endif
