// Content of the strike and ground weapons: thunder, meteor, the two quake
// rings and the blob mines. Each family reads its starting numbers and
// settings from its families-file entry and gets its templates and looks
// here; the effects read at a glance on a phone: a red crosshair before a
// bolt, burning ground where a meteor fell, the ring's flash, mines that
// blink before they blow.
#include <cmath>
#include <memory>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/DataFile.h"
#include "game/content/SkillParts.h"
#include "game/content/SoundContent.h"
#include "game/skills/BlobMineSpawner.h"
#include "game/skills/Explode.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/ThunderSpawner.h"
#include "game/types.h"

namespace game {

namespace {

using eng::Vec3;
using eng::Vec4;

constexpr int kEnemyMask = static_cast<int>(Layers::Mask(Layers::kEnemy) | Layers::Mask(Layers::kBoss));

// A short effect that the Explode timer returns to its pool.
void Lifetime(eng::GameObject& g, float seconds) {
  g.AddComponent<Explode>().existTime = seconds;
}

constexpr Vec4 kBolt{1.0f, 0.97f, 0.55f, 0.95f};
constexpr Vec4 kMarkRed{1, 0.18f, 0.12f, 0.9f};
constexpr Vec4 kFire{1.0f, 0.45f, 0.1f, 1};
constexpr Vec4 kEmber{1.0f, 0.8f, 0.2f, 1};
constexpr Vec4 kQuake{1.0f, 0.78f, 0.3f, 0.85f};
constexpr Vec4 kMine{0.45f, 1.0f, 0.3f, 1};
constexpr Vec4 kMineSpike{0.12f, 0.35f, 0.1f, 1};

// --- thunder -----------------------------------------------------------------------------

eng::Template ThunderTemplate() {
  return {"Thunder", [](eng::GameObject& g) {
            // A column of light from the sky to the struck point.
            AddGlowPart(g, "Column", eng::Shape::Cylinder, kBolt, {0, 6, 0}, {0.45f, 6, 0.45f});
            AddGlowPart(g, "Core", eng::Shape::Cylinder, {1, 1, 1, 1}, {0, 6, 0}, {0.18f, 6, 0.18f});
            auto& thunder = g.AddComponent<Thunder>();
            thunder.layer = kEnemyMask;
            Lifetime(g, 0.3f);
          }};
}

// A red ring the size of the strike with a cross in it, on the ground.
eng::Template ThunderCrosshairTemplate() {
  return {"ThunderCrosshair", [](eng::GameObject& g) {
            AddGlowPart(g, "Circle", eng::Shape::Torus, kMarkRed, {0, 0.06f, 0}, {2, 0.2f, 2});
            AddGlowPart(g, "BarX", eng::Shape::Box, kMarkRed, {0, 0.06f, 0}, {1.2f, 0.03f, 0.1f});
            AddGlowPart(g, "BarZ", eng::Shape::Box, kMarkRed, {0, 0.06f, 0}, {0.1f, 0.03f, 1.2f});
            AddGlowPart(g, "Shade", eng::Shape::Cylinder, {1, 0.1f, 0.05f, 0.25f}, {0, 0.04f, 0}, {2, 0.01f, 2});
            Lifetime(g, 0.5f);
          }};
}

eng::Template ThunderExplodeTemplate() {
  return {"ThunderExplode", [](eng::GameObject& g) {
            auto& b = AddBurst(g, {0.7f, 0.85f, 1, 1}, {1, 1, 0.7f, 1}, 22, 6, 0.45f, 0.3f);
            b.autoDisable = false;
            Lifetime(g, 0.5f);
          }};
}

// --- meteor ------------------------------------------------------------------------------

eng::Template MeteorTemplate(const DataNode& settings) {
  const float duration = settings.FloatOr("flyDuration", 1.2f, {.min = 0});
  const float speed = settings.FloatOr("flySpeed", 12, {.min = 0});
  return {"Meteor", [duration, speed](eng::GameObject& g) {
            // On the default layer: it must meet the ground, which bullets never do.
            AddSphereTrigger(g, "Meteor", 0.55f, Layers::kDefault);
            auto& rock = g.AddComponent<eng::MeshRenderer>(eng::Shape::Sphere, kFire);
            rock.meshScale = {1.0f, 1.0f, 1.0f};
            rock.unlit = true;
            AddGlowPart(g, "Core", eng::Shape::Sphere, kEmber, {0, 0, 0}, {0.6f, 0.6f, 0.6f});
            AddTrail(g, kFire, 0.35f, 0.8f);
            auto& meteor = g.AddComponent<Meteor>();
            meteor.flyDuration = duration;
            meteor.flySpeed = speed;
            meteor.soundFX = Sounds::Named("Meteor");
          }};
}

eng::Template MediumFlamesTemplate(const DataNode& settings) {
  const float existTime = settings.FloatOr("flamesTime", 3, {.min = 0});
  return {
      "MediumFlames", [existTime](eng::GameObject& g) {
        auto& c = AddSphereTrigger(g, "MediumFlames", 1.5f);
        c.center = {0, 0.5f, 0};
        AddGlowPart(g, "Scorch", eng::Shape::Cylinder, {0.25f, 0.06f, 0.02f, 0.6f}, {0, 0.03f, 0}, {3.2f, 0.01f, 3.2f});
        AddGlowPart(g, "Glow", eng::Shape::Cylinder, {1, 0.4f, 0.05f, 0.7f}, {0, 0.05f, 0}, {2.4f, 0.01f, 2.4f});
        // Standing flames, so that the ground reads as burning in every
        // frame, not only while the sparks rise.
        for (int k = 0; k < 7; ++k) {
          const float a = static_cast<float>(k) * 2 * eng::kPi / 6;
          const Vec3 at = k == 6 ? Vec3{0, 0.35f, 0} : Vec3{std::cos(a) * 0.8f, 0.25f, std::sin(a) * 0.8f};
          const float h = k == 6 ? 0.7f : 0.45f + 0.1f * static_cast<float>(k % 3);
          AddGlowPart(g, "Flame", eng::Shape::Cone, k % 2 == 0 ? kFire : kEmber, at, {0.32f, h, 0.32f});
        }
        // Tongues of fire that keep rising while the ground burns.
        eng::GameObject& fire = g.AddChild("Fire");
        auto& b = AddBurst(fire, kFire, kEmber, 24, 1.2f, 0.9f, 0.35f);
        b.gravity = {0, 2.5f, 0};
        b.upwardBias = 0.9f;
        b.autoDisable = false;
        auto& flames = g.AddComponent<MediumFlamesController>();
        flames.existTime = existTime;
        flames.audioClip = Sounds::Named("Flames");
      }};
}

eng::Template BlobFallExplodeTemplate() {
  return {"BlobFallExplode", [](eng::GameObject& g) {
            auto& b = AddBurst(g, kFire, {1, 0.95f, 0.6f, 1}, 24, 7, 0.55f, 0.4f);
            b.autoDisable = false;
            Lifetime(g, 0.6f);
          }};
}

// --- the quake rings ---------------------------------------------------------------------

// A flat band of outer radius 1 in the ring object's units. The ring is
// scaled (r, 0, r), which flattens everything on it to the ring's own
// height, so the ring sits a little above the ground rather than in it.
void RingLook(eng::GameObject& ring, Vec4 color) {
  ring.transform().SetLocalPosition({0, 0.06f, 0});
  auto& band = ring.AddComponent<eng::MeshRenderer>(eng::Shape::Torus, color);
  band.meshScale = {2, 0.3f, 2};
  band.unlit = true;
}

void AddQuakeRing(eng::GameObject& g, float existTime, float scale) {
  eng::GameObject& ring = g.AddChild("QuakeRing");
  ring.SetActive(false);
  auto& c = AddSphereTrigger(ring, "Quake", 1);
  RingLook(ring, kQuake);
  eng::GameObject& dust = ring.AddChild("Dust");
  AddBurst(dust, {0.8f, 0.65f, 0.4f, 1}, kQuake, 24, 5, 0.4f, 0.3f).autoDisable = false;
  ring.transform().SetLocalScale({scale, 0, scale});
  auto& quake = ring.AddComponent<Quake>();
  quake.existTime = existTime;
  quake.novaCollider = &c;
}

}  // namespace

ProjectileSkill* AddThunder(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<ThunderSpawner>();
  ReadCommon(s, entry, ThunderSpawner::kPoolTag, &Thunder::damage);
  DataNode settings = Settings(entry);
  s.timeBetween = settings.FloatOr("timeBetween", 0.2f, {.min = 0});
  s.enemyLayer = kEnemyMask;
  s.projectileTemplate = ThunderTemplate();
  s.thunderCrosshair = ThunderCrosshairTemplate();
  s.thunderExplode = ThunderExplodeTemplate();
  return &s;
}

ProjectileSkill* AddMeteor(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<MeteorSpawner>();
  ReadCommon(s, entry, MeteorSpawner::kPoolTag, &Meteor::damage);
  // The burning ground it leaves counts toward it too.
  SkillDamage::Bind(&MediumFlamesController::projectileDamage.damage, s.skillIndex);
  DataNode settings = Settings(entry);
  s.baseDps = settings.IntOr("baseDps", MediumFlamesController::kStartDamage, {.min = 0});
  s.projectileTemplate = MeteorTemplate(settings);
  s.mediumFlames = MediumFlamesTemplate(settings);
  s.blobFallExplode = BlobFallExplodeTemplate();
  return &s;
}

ProjectileSkill* AddQuake(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<QuakeSpawner>();
  ReadCommon(s, entry, "", &Quake::damage);
  DataNode settings = Settings(entry);
  AddQuakeRing(g, settings.FloatOr("existTime", 0.45f, {.min = Quake::kDamageWindow}), s.radius);
  return &s;
}

ProjectileSkill* AddContinuousQuake(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<ContinuousQuakeSpawner>();
  ReadCommon(s, entry, "", &ContinuousQuake::damage);
  eng::GameObject& ring = g.AddChild("ContinuousQuakeRing");
  AddSphereTrigger(ring, "ContinuousQuake", 1);
  RingLook(ring, {0.8f, 0.5f, 1.0f, 0.75f});
  ring.transform().SetLocalScale({s.radius, 0, s.radius});
  ring.AddComponent<ContinuousQuake>().radius = s.radius;
  return &s;
}

ProjectileSkill* AddBlobMine(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<BlobMineSpawner>();
  ReadCommon(s, entry, BlobMineSpawner::kPoolTag, &BlobMine::damage);
  DataNode settings = Settings(entry);
  s.effectRadius = s.baseEffectRadius = settings.FloatOr("effectRadius", 1.8f, {.min = 0});
  const float fuse = settings.FloatOr("explosionCooldown", 6, {.min = 0});
  s.projectileTemplate = {
      "BlobMine", [fuse](eng::GameObject& m) {
        AddSphereTrigger(m, "BlobMine", 0.45f);
        auto& body = m.AddComponent<eng::MeshRenderer>(eng::Shape::Sphere, kMine);
        body.meshScale = {0.9f, 0.5f, 0.9f};
        body.castShadow = true;
        body.unlit = true;
        // Dark spikes around the blob, a red light on top and a red ring on
        // the ground: what it will blow up, readable among green shots.
        for (int k = 0; k < 6; ++k)
          AddGlowPart(m, "Spike", eng::Shape::Cone, kMineSpike,
                      eng::Euler(0, 30.0f + 60.0f * static_cast<float>(k), 0) * Vec3{0, 0, 0.52f}, {0.2f, 0.3f, 0.2f});
        AddGlowPart(m, "Light", eng::Shape::Sphere, {1, 0.15f, 0.1f, 1}, {0, 0.3f, 0}, {0.26f, 0.26f, 0.26f});
        AddGlowPart(m, "Reach", eng::Shape::Torus, {1, 0.2f, 0.1f, 0.55f}, {0, 0.04f, 0}, {2.6f, 0.08f, 2.6f});
        auto& mine = m.AddComponent<BlobMine>();
        mine.explosionCooldown = fuse;
        mine.enemyLayer = kEnemyMask;
      }};
  return &s;
}

}  // namespace game
