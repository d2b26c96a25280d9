// The crowd on Box2D 3.1 (C API), built from its sources beside the
// project: one dynamic body with a circle shape per circle (density for
// mass 1, rotation fixed), a kinematic body with a sensor circle carried by
// the point (sensor events for enter and exit, its overlap list for stay),
// and AABB queries with the same distance filter as the 2.4 side. One
// worker, no task callbacks: one core against one core. Top-down: no
// gravity.
//
// Box2D 2.4 and 3.1 spell the same names (b2Vec2, b2Dot...) in one
// program; 3.1's header goes into a namespace of its own so that its C++
// inline functions and types never meet 2.4's at link time (its C functions
// keep their C names: language linkage ignores the namespace). Its standard
// headers come first, outside that namespace.
#include "bench/crowd/worlds.h"

#ifdef HF_BENCH_BOX2D3

#include <assert.h>
#include <float.h>
#include <math.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

namespace b3 {
#include <box2d/box2d.h>
}  // namespace b3

namespace crowd {
namespace {

constexpr uint64_t kCircleCategory = 1, kSensorCategory = 2;

struct QueryContext {
  b3::b2Vec2 center{0, 0};
  int64_t hits = 0;
};

// Keeps the circles whose disc overlaps the query disc (touching counts),
// as OverlapSphere does; the filter leaves the sensor out.
bool ReportShape(b3::b2ShapeId shape, void* context) {
  auto* q = static_cast<QueryContext*>(context);
  const b3::b2Vec2 p = b3::b2Body_GetPosition(b3::b2Shape_GetBody(shape));
  const float dx = p.x - q->center.x, dy = p.y - q->center.y;
  const float reach = kQueryRadius + kRadius;
  if (dx * dx + dy * dy <= reach * reach) ++q->hits;
  return true;
}

class Box2D3World final : public World {
 public:
  Box2D3World(int n, int subSteps) : n_(n), subSteps_(subSteps) {
    b3::b2WorldDef def = b3::b2DefaultWorldDef();
    def.gravity = {0, 0};
    def.workerCount = 1;
    def.enqueueTask = nullptr;
    def.finishTask = nullptr;
    world_ = b3::b2CreateWorld(&def);

    b3::b2ShapeDef shape = b3::b2DefaultShapeDef();
    shape.density = kMass / (3.14159265f * kRadius * kRadius);
    shape.material.friction = kFriction;
    shape.material.restitution = 0;
    shape.filter.categoryBits = kCircleCategory;
    shape.filter.maskBits = kCircleCategory | kSensorCategory;
    shape.enableSensorEvents = true;  // the sensor sees only shapes that ask for it
    const b3::b2Circle circle{{0, 0}, kRadius};
    bodies_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      b3::b2BodyDef body = b3::b2DefaultBodyDef();
      body.type = b3::b2_dynamicBody;
      const P2 p = StartOf(i);
      body.position = {p.x, p.y};
      body.fixedRotation = true;
      const b3::b2BodyId id = b3::b2CreateBody(world_, &body);
      b3::b2CreateCircleShape(id, &shape, &circle);
      bodies_.push_back(id);
    }
    b3::b2BodyDef body = b3::b2DefaultBodyDef();
    body.type = b3::b2_kinematicBody;
    const P2 p = PointAt(0);
    body.position = {p.x, p.y};
    sensorBody_ = b3::b2CreateBody(world_, &body);
    b3::b2ShapeDef sensor = b3::b2DefaultShapeDef();
    sensor.isSensor = true;
    sensor.enableSensorEvents = true;
    sensor.filter.categoryBits = kSensorCategory;
    sensor.filter.maskBits = kCircleCategory;
    const b3::b2Circle trigger{{0, 0}, kTriggerRadius};
    sensor_ = b3::b2CreateCircleShape(sensorBody_, &sensor, &trigger);
  }
  ~Box2D3World() override { b3::b2DestroyWorld(world_); }
  Box2D3World(const Box2D3World&) = delete;
  Box2D3World& operator=(const Box2D3World&) = delete;

  void Step() override {
    const P2 target = PointAt(steps_);
    for (b3::b2BodyId b : bodies_) {
      const b3::b2Vec2 p = b3::b2Body_GetPosition(b);
      const P2 v = ChaseVelocity({p.x, p.y}, target);
      b3::b2Body_SetLinearVelocity(b, {v.x, v.y});
    }
    ++steps_;
    const P2 next = PointAt(steps_);
    const b3::b2Vec2 at = b3::b2Body_GetPosition(sensorBody_);
    b3::b2Body_SetLinearVelocity(sensorBody_, {(next.x - at.x) / kStep, (next.y - at.y) / kStep});
    b3::b2World_Step(world_, kStep, subSteps_);
    // No stay event either: the sensor's overlaps are the stays, minus the
    // ones that began in this step (those were enters).
    const b3::b2SensorEvents events = b3::b2World_GetSensorEvents(world_);
    tally_.enters += events.beginCount;
    tally_.exits += events.endCount;
    const int overlaps = b3::b2Shape_GetSensorCapacity(sensor_);
    tally_.stays += overlaps - events.beginCount;
    b3::b2QueryFilter filter = b3::b2DefaultQueryFilter();
    filter.categoryBits = kSensorCategory;  // what the query is: it may meet the circles
    filter.maskBits = kCircleCategory;
    for (int q = 0; q < kQueries; ++q) {
      const P2 c = QueryCenter(q, steps_, n_);
      QueryContext context;
      context.center = {c.x, c.y};
      b3::b2AABB box;
      box.lowerBound = {c.x - kQueryRadius - kRadius, c.y - kQueryRadius - kRadius};
      box.upperBound = {c.x + kQueryRadius + kRadius, c.y + kQueryRadius + kRadius};
      b3::b2World_OverlapAABB(world_, box, filter, ReportShape, &context);
      tally_.queryHits += context.hits;
    }
  }

  std::vector<P2> Positions() const override {
    std::vector<P2> out;
    out.reserve(bodies_.size());
    for (b3::b2BodyId b : bodies_) {
      const b3::b2Vec2 p = b3::b2Body_GetPosition(b);
      out.push_back({p.x, p.y});
    }
    return out;
  }

 private:
  int n_;
  int subSteps_;
  b3::b2WorldId world_;
  std::vector<b3::b2BodyId> bodies_;
  b3::b2BodyId sensorBody_;
  b3::b2ShapeId sensor_;
};

}  // namespace

bool HaveBox2D3() {
  return true;
}
std::unique_ptr<World> MakeBox2D3World(int n, int subSteps) {
  return std::make_unique<Box2D3World>(n, subSteps);
}

}  // namespace crowd

#else

namespace crowd {
bool HaveBox2D3() {
  return false;
}
std::unique_ptr<World> MakeBox2D3World(int, int) {
  return nullptr;
}
}  // namespace crowd

#endif
