// The content of the crowd-seeking missiles (lightning balls, chain bolts,
// blob balls, rock hail) and the vortexes (black holes, tornadoes): their
// projectile and effect templates and how each family is added to a skill
// object from its families-file entry.
//
// Looks: each reads at a glance on a phone among a crowd. Balls glow in
// their colour with a trail, bolts leave a long jagged trail between the
// enemies they jump to, rocks drop onto a dark mark the size of their
// strike, the black hole is a dark core in a spinning ring with its
// captives whirling under it, and tornadoes are spinning grey funnels.
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/DataFile.h"
#include "game/content/SkillParts.h"
#include "game/player/EntityRotate.h"
#include "game/skills/BlackHoleSpawner.h"
#include "game/skills/BlobBallSpawner.h"
#include "game/skills/ChainLightningSpawner.h"
#include "game/skills/Explode.h"
#include "game/skills/FixedPools.h"
#include "game/skills/LightningBallSpawner.h"
#include "game/skills/RockHailSpawner.h"
#include "game/skills/SkillCommon.h"
#include "game/skills/TornadoSpawner.h"
#include "game/types.h"

namespace game {

namespace {

using eng::Vec3;
using eng::Vec4;

constexpr Vec4 kLightningColor{0.55f, 0.9f, 1.0f, 1};
constexpr Vec4 kChainColor{0.7f, 0.85f, 1.0f, 1};
constexpr Vec4 kBlobColor{0.45f, 1.0f, 0.3f, 1};
constexpr Vec4 kRockColor{0.55f, 0.45f, 0.38f, 1};
constexpr Vec4 kHoleColor{0.75f, 0.3f, 1.0f, 1};
constexpr Vec4 kWindColor{0.92f, 0.94f, 1.0f, 0.8f};

eng::MeshRenderer& Mesh(eng::GameObject& g, eng::Shape shape, Vec4 color, Vec3 scale, Vec3 offset = {0, 0, 0}) {
  return AddGlow(g, shape, color, offset, scale);
}

// A burst of sparks that switches itself off after `life` seconds.
void Sparks(eng::GameObject& g, Vec4 from, Vec4 to, int count, float speed, float life, float size) {
  AddBurst(g, from, to, count, speed, life, size).autoDisable = false;  // the Explode timer returns it to the pool
  g.AddComponent<Explode>().existTime = life + 0.05f;
}

// --- lightning balls ---------------------------------------------------------------

eng::Template LightningBallTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 7, {.min = 0});
  return {"LightningBall", [speed](eng::GameObject& g) {
            g.SetTag("LightningBall");
            g.SetLayer(Layers::kProjectile);
            g.AddComponent<eng::Rigidbody>().isKinematic = true;
            auto& col = g.AddComponent<eng::SphereCollider>();
            col.isTrigger = true;
            Mesh(g, eng::Shape::Sphere, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f});
            Mesh(g, eng::Shape::Sphere, {kLightningColor.x, kLightningColor.y, kLightningColor.z, 0.45f},
                 {1.1f, 1.1f, 1.1f});
            AddTrail(g, kLightningColor, 0.3f, 0.6f);
            auto& ball = g.AddComponent<LightningBall>();
            ball.speed = speed;
            ball.collider = &col;
            ball.SetRadius(1);
          }};
}

eng::Template LightningMissileTemplate() {
  return {"LightningMissile", [](eng::GameObject& g) { Sparks(g, kLightningColor, {1, 1, 1, 1}, 10, 4, 0.3f, 0.18f); }};
}

// --- chain bolts ----------------------------------------------------------------------

eng::Template ChainLightningTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 12, {.min = 0});
  const float searchRadius = settings.FloatOr("searchRadius", 6, {.min = 0});
  const float existTime = settings.FloatOr("existTime", 3, {.min = 0});
  return {"ChainLightning", [=](eng::GameObject& g) {
            AddProjectileBody(g, "ChainLightning", 0.3f, 0.5f);
            auto& bolt = Mesh(g, eng::Shape::Capsule, {1, 1, 1, 1}, {0.18f, 0.4f, 0.18f});
            bolt.meshRotation = eng::Euler(90, 0, 0);  // lying along the flight line
            Mesh(g, eng::Shape::Sphere, {kChainColor.x, kChainColor.y, kChainColor.z, 0.5f}, {0.45f, 0.45f, 0.45f});
            // A long trail draws the zig-zag of its jumps.
            AddTrail(g, kChainColor, 0.5f, 0.3f);
            auto& c = g.AddComponent<ChainLightning>();
            c.speed = speed;
            c.radius = searchRadius;
            c.existTime = existTime;
            c.enemyLayer = skills::EnemyLayers();
            c.effect = AddSpark(g, kChainColor);
          }};
}

// --- blob balls -----------------------------------------------------------------------

eng::Template BlobBallTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 5, {.min = 0});
  const float existTime = settings.FloatOr("existTime", 3, {.min = 0});
  return {"BlobBall", [=](eng::GameObject& g) {
            AddProjectileBody(g, "BlobBall", 0.35f, 0.5f);
            Mesh(g, eng::Shape::Sphere, kBlobColor, {0.75f, 0.65f, 0.75f});
            Mesh(g, eng::Shape::Sphere, {0.8f, 1, 0.7f, 1}, {0.3f, 0.3f, 0.3f}, {0.24f, 0.26f, 0.16f});
            AddTrail(g, kBlobColor, 0.3f, 0.3f);
            auto& b = g.AddComponent<BlobBall>();
            b.speed = speed;
            b.existTime = existTime;
            b.enemyLayer = skills::EnemyLayers();
          }};
}

// The burst is scaled to the explosion radius when it is placed, so its
// bubble (diameter 2 at scale 1) shows how far the ball hurt.
eng::Template BlobBallExplodeTemplate() {
  return {"BlobBallExplode", [](eng::GameObject& g) {
            Sparks(g, kBlobColor, {0.9f, 1, 0.6f, 1}, 16, 5, 0.4f, 0.25f);
            Mesh(g, eng::Shape::Sphere, {kBlobColor.x, kBlobColor.y, kBlobColor.z, 0.35f}, {2, 0.6f, 2});
          }};
}

// --- rock hail ------------------------------------------------------------------------

// The rock's picture: it drops from above onto a dark mark as wide as the
// strike, which stays a moment after the hit.
class RockLook : public eng::Component {
 public:
  eng::Transform* rock = nullptr;
  eng::Transform* mark = nullptr;
  float fallTime = 0.12f;
  float age = 0;

  void OnEnable() override {
    age = 0;
    const float r = RockHail::effectRadius;
    if (mark) mark->SetLocalScale({r, 1, r});
    Place();
  }
  void Update() override {
    age += eng::Time::deltaTime();
    Place();
  }

 private:
  void Place() {
    if (!rock) return;
    const float t = std::fmin(age / fallTime, 1.0f);
    rock->SetLocalPosition({0, 3.5f * (1 - t) + 0.3f, 0});
  }
};

eng::Template RockHailTemplate() {
  return {"RockHail", [](eng::GameObject& g) {
            g.SetTag("RockHail");
            g.AddComponent<Explode>().existTime = 0.9f;
            eng::GameObject& mark = g.AddChild("Mark");
            // Diameter 2 at scale 1: the strike radius, scaled on each strike.
            Mesh(mark, eng::Shape::Cylinder, {0.22f, 0.13f, 0.06f, 0.8f}, {2, 0.02f, 2}, {0, 0.05f, 0});
            Mesh(mark, eng::Shape::Torus, {1.0f, 0.55f, 0.1f, 1}, {2, 0.3f, 2}, {0, 0.06f, 0});
            eng::GameObject& rock = g.AddChild("Rock");
            auto& body = rock.AddComponent<eng::MeshRenderer>(eng::Shape::Box, kRockColor);
            body.meshScale = {0.9f, 0.75f, 0.8f};
            body.meshRotation = eng::Euler(20, 35, 10);
            body.castShadow = true;
            eng::GameObject& dust = g.AddChild("Dust");
            auto& burst = dust.AddComponent<eng::BurstEffect>();
            burst.count = 14;
            burst.colorMin = kRockColor;
            burst.colorMax = {0.85f, 0.75f, 0.6f, 1};
            burst.speedMin = 2;
            burst.speedMax = 5;
            burst.lifetimeMin = 0.3f;
            burst.lifetimeMax = 0.6f;
            burst.sizeStart = 0.3f;
            burst.playOnEnable = false;
            burst.autoDisable = false;
            auto& look = g.AddComponent<RockLook>();
            look.rock = &rock.transform();
            look.mark = &mark.transform();
            auto& hail = g.AddComponent<RockHail>();
            hail.layer = skills::EnemyLayers();
            hail.effect = &burst;
          }};
}

// --- black holes ----------------------------------------------------------------------

eng::Template BlackHoleTemplate(const DataNode& settings) {
  const float moveSpeed = settings.FloatOr("moveSpeed", 2, {.min = 0});
  const float rotateSpeed = settings.FloatOr("rotateSpeed", 360);
  const float pushForce = settings.FloatOr("pushForce", 1500, {.min = 0});
  const float existTime = settings.FloatOr("existTime", 4, {.min = 0});
  return {"BlackHole", [=](eng::GameObject& g) {
            AddProjectileBody(g, "BlackHole", 1.0f, 1.5f);
            // Child 0: the hole itself, a dark core in a glowing ring.
            eng::GameObject& body = g.AddChild("Body");
            Mesh(body, eng::Shape::Sphere, {0.04f, 0.0f, 0.08f, 1}, {0.9f, 0.9f, 0.9f});
            Mesh(body, eng::Shape::Sphere, {kHoleColor.x, kHoleColor.y, kHoleColor.z, 0.3f}, {1.5f, 1.5f, 1.5f});
            Mesh(body, eng::Shape::Torus, kHoleColor, {2.2f, 1.4f, 2.2f});
            // Child 1: the spinning centre the captives hang under; its arms
            // show the spin.
            eng::GameObject& center = g.AddChild("Center");
            eng::GameObject& swirl = center.AddChild("Swirl");
            for (int k = 0; k < 4; ++k) {
              const float a = static_cast<float>(k) * eng::kPi / 2;
              Mesh(swirl, eng::Shape::Sphere, {1, 0.6f, 1, 1}, {0.28f, 0.28f, 0.28f},
                   {std::cos(a) * 1.1f, 0, std::sin(a) * 1.1f});
            }
            auto& hole = g.AddComponent<BlackHole>();
            hole.center = &center.transform();
            hole.moveSpeed = moveSpeed;
            hole.rotateSpeed = rotateSpeed;
            hole.pushForce = pushForce;
            hole.existTime = existTime;
          }};
}

// --- tornadoes ------------------------------------------------------------------------

eng::Template TornadoTemplate(const DataNode& settings) {
  const float moveSpeed = settings.FloatOr("moveSpeed", 2, {.min = 0});
  const float pushForce = settings.FloatOr("pushForce", 1200, {.min = 0});
  const float pullForce = settings.FloatOr("pullForce", 900, {.min = 0});
  return {"Tornado", [=](eng::GameObject& g) {
            AddProjectileBody(g, "Tornado", 1.0f, 1.5f);
            eng::GameObject& center = g.AddChild("Center");
            // The funnel: rings widening upward from the ground, spinning,
            // with a few bits of debris caught in it.
            eng::GameObject& funnel = center.AddChild("Funnel");
            funnel.AddComponent<EntityRotate>().speed = 540;
            for (int k = 0; k < 5; ++k) {
              const float w = 0.7f + 0.5f * static_cast<float>(k);
              Mesh(funnel, eng::Shape::Torus, kWindColor, {w, 1.6f, w}, {0, -1.4f + 0.55f * static_cast<float>(k), 0});
            }
            for (int k = 0; k < 3; ++k) {
              const float a = static_cast<float>(k) * 2 * eng::kPi / 3;
              const float r = 0.5f + 0.3f * static_cast<float>(k);
              Mesh(funnel, eng::Shape::Box, kRockColor, {0.15f, 0.15f, 0.15f},
                   {std::cos(a) * r, -1.0f + 0.6f * static_cast<float>(k), std::sin(a) * r});
            }
            auto& t = g.AddComponent<Tornado>();
            t.center = &center.transform();
            t.moveSpeed = moveSpeed;
            t.pushForce = pushForce;
            t.pullForce = pullForce;
            t.enemyLayer = skills::EnemyLayers();
          }};
}

// A fixed pool of copies of the skill's projectile on the skill object. The
// copies are all made when the skill starts (a count of 35 million, found
// by fuzzing, ran the program out of memory at the first frame).
template <class Pool>
void AddFixedPool(eng::GameObject& g, const eng::Template& t, const DataNode& settings) {
  auto& pool = g.AddComponent<Pool>();
  pool.objectToPool = t;
  pool.amountToPool = settings.IntOr("fixedPool", 0, {.min = 0, .max = kMaxSkillCopies});
}

}  // namespace

ProjectileSkill* AddLightningBalls(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<LightningBallSpawner>();
  ReadCommon(s, entry, LightningBallSpawner::kPoolTag, &LightningBall::damage);
  DataNode settings = Settings(entry);
  s.timeBetWeen = settings.FloatOr("timeBetWeen", 0.15f, {.min = 0});
  s.projectileTemplate = LightningBallTemplate(settings);
  s.LightningMissile = LightningMissileTemplate();
  return &s;
}

ProjectileSkill* AddChainLightning(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<ChainLightningSpawner>();
  ReadCommon(s, entry, ChainLightningSpawner::kPoolTag, &ChainLightning::damage);
  DataNode settings = Settings(entry);
  s.cooldownOneTimeSpawn = settings.FloatOr("cooldownOneTimeSpawn", 0.2f, {.min = 0});
  s.jumpCount = s.baseJumpCount = settings.IntOr("jumpCount", 3, {.min = 1});
  s.projectileTemplate = ChainLightningTemplate(settings);
  AddFixedPool<ChainLightningPool>(g, s.projectileTemplate, settings);
  return &s;
}

ProjectileSkill* AddBlobBalls(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<BlobBallSpawner>();
  ReadCommon(s, entry, BlobBallSpawner::kPoolTag, &BlobBall::damage);
  DataNode settings = Settings(entry);
  s.cooldownOneTimeSpawn = settings.FloatOr("cooldownOneTimeSpawn", 0.2f, {.min = 0});
  s.projectileTemplate = BlobBallTemplate(settings);
  s.blobBallExplode = BlobBallExplodeTemplate();
  AddFixedPool<BlobBallPool>(g, s.projectileTemplate, settings);
  return &s;
}

ProjectileSkill* AddRockHail(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<RockHailSpawner>();
  ReadCommon(s, entry, RockHailSpawner::kPoolTag, &RockHail::damage);
  DataNode settings = Settings(entry);
  s.timeBetween = settings.FloatOr("timeBetween", 0.15f, {.min = 0});
  s.projectileTemplate = RockHailTemplate();
  return &s;
}

ProjectileSkill* AddBlackHole(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<BlackHoleSpawner>();
  ReadCommon(s, entry, BlackHoleSpawner::kPoolTag, &BlackHole::damage);
  s.projectileTemplate = BlackHoleTemplate(Settings(entry));
  return &s;
}

ProjectileSkill* AddTornado(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<TornadoSpawner>();
  ReadCommon(s, entry, TornadoSpawner::kPoolTag, &Tornado::damage);
  DataNode settings = Settings(entry);
  s.timeBetween = settings.FloatOr("timeBetween", 0.3f, {.min = 0});
  s.projectileTemplate = TornadoTemplate(settings);
  return &s;
}

}  // namespace game
