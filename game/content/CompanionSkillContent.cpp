// Content of the companion weapons: blades that roam and return, bolts with
// two circling balls, the three gusts of an air blast, souls that fly out
// and back, and the shield around the hero. Each family reads its starting
// numbers and settings from its families-file entry.
#include <memory>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/DataFile.h"
#include "game/content/SkillParts.h"
#include "game/content/SoundContent.h"
#include "game/skills/AirBlastSpawner.h"
#include "game/skills/BlobBoltSpawner.h"
#include "game/skills/BlobSentinelSpawner.h"
#include "game/skills/Explode.h"
#include "game/skills/ShieldSpawner.h"
#include "game/skills/SoulHarvesterSpawner.h"
#include "game/types.h"

namespace game {

namespace {

using eng::Vec3;
using eng::Vec4;

// The companions' sparks are played and stopped by their owners: a burst's
// end never switches its object off.
eng::BurstEffect& Burst(eng::GameObject& g, Vec4 from, Vec4 to, int count, float speed, float life, float size) {
  auto& b = AddBurst(g, from, to, count, speed, life, size);
  // Set after AddBurst, so it overrides whatever the shared helper chose. Effects made through
  // here need something else to end them.
  b.autoDisable = false;
  return b;
}

constexpr Vec4 kBlade{0.55f, 1.0f, 0.4f, 1};
constexpr Vec4 kSteel{0.92f, 0.96f, 1.0f, 1};
constexpr Vec4 kFireBall{1.0f, 0.45f, 0.15f, 1};
constexpr Vec4 kWaterBall{0.3f, 0.75f, 1.0f, 1};
constexpr Vec4 kGust{0.8f, 0.95f, 1.0f, 0.8f};
// A pale, glowing ghost: unlike any enemy's colour, and the skill's icon.
constexpr Vec4 kSoul{0.75f, 1.0f, 0.9f, 0.95f};
// The low alpha keeps the hero visible through the dome; the dome's rim uses its own, much
// stronger colour.
constexpr Vec4 kShield{0.4f, 0.85f, 1.0f, 0.35f};

// --- blades --------------------------------------------------------------------------------

eng::Template BlobSentinelTemplate(const DataNode& settings) {
  // The numbers are read here, once, and captured by value, so the function that builds a blade
  // does not need the settings node any more. A bad value is reported while the skill is being set
  // up, not when the first blade is made.
  const float speed = settings.FloatOr("speed", 6, {.min = 0});
  // Separate from the spawner's own "duration" setting, though both fall back to 4: this one goes
  // to the blade itself.
  const float duration = settings.FloatOr("bladeDuration", 4, {.min = 0});
  return {"BlobSentinel", [speed, duration](eng::GameObject& g) {
            AddProjectileBody(g, "BlobSentinel", 0.5f, 0.5f);
            // A green blob with a blade on each side, spinning as it roams.
            eng::GameObject& spin = g.AddChild("Spin");
            // The visible shapes hang under Spin and not on the root, so turning Spin carries both
            // blades round without turning the body that moves.
            AddGlow(spin, eng::Shape::Sphere, kBlade, {0, 0, 0}, {0.5f, 0.45f, 0.5f});
            AddGlowPart(spin, "BladeA", eng::Shape::Box, kSteel, {0.45f, 0, 0}, {0.6f, 0.05f, 0.16f});
            AddGlowPart(spin, "BladeB", eng::Shape::Box, kSteel, {-0.45f, 0, 0}, {0.6f, 0.05f, 0.16f});
            AddTrail(g, kBlade, 0.25f, 0.4f);
            auto& blade = g.AddComponent<BlobSentinel>();
            blade.speed = speed;
            blade.duration = duration;
            blade.soundFX = Sounds::Named("BlobSentinel");
          }};
}

eng::Template BlobSentinelSlashTemplate() {
  return {"BlobSentinelSlash", [](eng::GameObject& g) {
            // A white streak across the struck enemy, turned like the blade.
            AddGlow(g, eng::Shape::Box, {1, 1, 1, 0.85f}, {0, 0.8f, 0}, {1.3f, 0.04f, 0.12f});
            Burst(g, kBlade, kSteel, 8, 3, 0.25f, 0.16f);
            // The burst does not switch the object off, so the slash's time limit is the 0.2 given
            // to Explode.
            g.AddComponent<Explode>().existTime = 0.2f;
          }};
}

// --- bolts ---------------------------------------------------------------------------------

eng::Template BlobBoltTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 8, {.min = 0});
  // No bounds are given, so a negative number in the file is accepted and passed on unchanged.
  const float rotateSpeed = settings.FloatOr("rotateSpeed", 540);
  return {"BlobBolt", [speed, rotateSpeed](eng::GameObject& g) {
            // The root gets its tag and layer directly, as it has no trigger of its own here: the
            // two balls carry the triggers.
            g.SetTag("BlobBolt");
            g.SetLayer(Layers::kProjectile);
            // Added before the balls because each of them stores a pointer back to this component.
            auto& bolt = g.AddComponent<BlobBolt>();
            bolt.speed = speed;
            bolt.rotateSpeed = rotateSpeed;
            // The two balls are children 0 and 1 (the fire ball is the one a
            // one-ball bolt leaves behind).
            eng::GameObject* balls[2];
            // The first pass makes the fire ball at x = 0.6 and the second the water ball at x =
            // -0.6, so they face each other across the bolt's centre.
            for (int k = 0; k < 2; ++k) {
              eng::GameObject& ball = g.AddChild(k == 0 ? "FireBall" : "WaterBall");
              ball.transform().SetLocalPosition({k == 0 ? 0.6f : -0.6f, 0, 0});
              const Vec4 color = k == 0 ? kFireBall : kWaterBall;
              AddSphereTrigger(ball, "BlobBolt", 0.35f);
              AddGlow(ball, eng::Shape::Sphere, color, {0, 0, 0}, {0.6f, 0.6f, 0.6f});
              AddGlowPart(ball, "Halo", eng::Shape::Sphere, {color.x, color.y, color.z, 0.35f}, {0, 0, 0},
                          {1.0f, 1.0f, 1.0f});
              AddTrail(ball, color, 0.45f, 0.45f);
              ball.AddComponent<BlobBoltChild>().parent = &bolt;
              balls[k] = &ball;
            }
            bolt.fireBall = balls[0];
            bolt.waterBall = balls[1];
            // Added after both balls, so that they keep child places 0 and 1.
            AddGlowPart(g, "Line", eng::Shape::Capsule, {1, 1, 1, 0.8f}, {0, 0, 0}, {0.12f, 0.12f, 0.6f});
          }};
}

// --- air blasts ----------------------------------------------------------------------------

eng::Template AirBlastTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 7, {.min = 0});
  const float pushForce = settings.FloatOr("pushForce", 250);
  // One lifetime serves the whole blast: it is set on the root below, and the gusts under it get
  // no limit of their own.
  const float lifetime = settings.FloatOr("lifetime", 2.2f, {.min = 0});
  return {"AirBlast", [speed, pushForce, lifetime](eng::GameObject& g) {
            // Children 0 to 2: the puff at the hero as the blast leaves.
            const Vec4 puffs[3] = {{1, 1, 1, 1}, {0.8f, 0.92f, 1, 1}, {0.6f, 0.8f, 0.95f, 1}};
            // This loop must run before the one for the gusts, since the child order tells the two
            // groups apart. The puffs differ in colour and in speed: 2.5, 3.5 and 4.5.
            for (int k = 0; k < 3; ++k) {
              eng::GameObject& puff = g.AddChild(k == 0 ? "Puff" : k == 1 ? "Swirl" : "Dust");
              Burst(puff, puffs[k], {1, 1, 1, 1}, 6, 2.5f + static_cast<float>(k), 0.35f, 0.3f);
            }
            // Children 3 to 5: the gusts, fanned about the blast's forward.
            for (int k = 0; k < 3; ++k) {
              eng::GameObject& gust = g.AddChild("Gust");
              // Gives -25, 0 and 25 degrees for k = 0, 1 and 2, so the middle gust goes straight
              // ahead.
              gust.transform().SetLocalRotation(eng::Euler(0, -25.0f + 25.0f * static_cast<float>(k), 0));
              AddProjectileBody(gust, "AirBlast", 0.6f, 0.4f);
              AddGlow(gust, eng::Shape::Capsule, kGust, {0, 0.5f, 0}, {0.8f, 0.45f, 1.8f});
              AddGlowPart(gust, "Crest", eng::Shape::Torus, {1, 1, 1, 0.85f}, {0, 0.5f, 0.45f}, {1.9f, 0.5f, 1.9f});
              AddTrail(gust, kGust, 0.5f, 1.1f);
              auto& air = gust.AddComponent<AirBlast>();
              air.speed = speed;
              air.pushForce = pushForce;
              // Each gust keeps the root's transform, which ties the three to the blast they
              // belong to.
              air.parent = &g.transform();
            }
            g.AddComponent<Explode>().existTime = lifetime;
          }};
}

// --- souls ---------------------------------------------------------------------------------

eng::Template SoulTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 9, {.min = 0});
  return {
      "SoulHarvester", [speed](eng::GameObject& g) {
        AddSphereTrigger(g, "SoulHarvester", 0.45f);
        AddGlow(g, eng::Shape::Sphere, kSoul, {0, 0.6f, 0}, {0.75f, 0.9f, 0.75f});
        // The tail sits behind the body at z = -0.4 and the eyes in front at z = 0.33, so the
        // ghost looks along its local +z axis. The turn about x lays the cone down along that
        // axis.
        AddGlowPart(g, "Tail", eng::Shape::Cone, kSoul, {0, 0.45f, -0.4f}, {0.5f, 0.6f, 0.5f})
            .transform()
            .SetLocalRotation(eng::Euler(-90, 0, 0));
        AddGlowPart(g, "EyeL", eng::Shape::Sphere, {0.1f, 0.05f, 0.2f, 1}, {-0.15f, 0.75f, 0.33f},
                    {0.14f, 0.17f, 0.14f});
        AddGlowPart(g, "EyeR", eng::Shape::Sphere, {0.1f, 0.05f, 0.2f, 1}, {0.15f, 0.75f, 0.33f},
                    {0.14f, 0.17f, 0.14f});
        AddTrail(g, kSoul, 0.6f, 0.55f);
        g.AddComponent<SoulHarvester>().speed = speed;
      }};
}

eng::Template CurseRainTemplate() {
  // With the burst's own switch-off disabled and no time limit added, whoever shows this effect
  // also has to end it.
  return {"CurseRain", [](eng::GameObject& g) { Burst(g, kSoul, {1, 1, 1, 1}, 12, 2, 0.6f, 0.2f); }};
}

}  // namespace

ProjectileSkill* AddBlobSentinel(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<BlobSentinelSpawner>();
  // The pool tag and the damage member are passed in so that one shared reader can serve
  // projectiles of different types.
  ReadCommon(s, entry, BlobSentinelSpawner::kPoolTag, &BlobSentinel::damage);
  DataNode settings = Settings(entry);
  s.timeBetWeen = settings.FloatOr("timeBetWeen", 0.15f, {.min = 0});
  // Both fields start from the same number, so the base value is still known if the working
  // duration is changed.
  s.duration = s.baseDuration = settings.FloatOr("duration", 4, {.min = 0});
  s.projectileTemplate = BlobSentinelTemplate(settings);
  s.BlobSentinelSlash = BlobSentinelSlashTemplate();
  return &s;
}

ProjectileSkill* AddBlobBolt(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<BlobBoltSpawner>();
  ReadCommon(s, entry, BlobBoltSpawner::kPoolTag, &BlobBolt::damage);
  DataNode settings = Settings(entry);
  // Only the spawner uses this gap, so it is read here and not inside the template.
  s.timeBetWeen = settings.FloatOr("timeBetWeen", 0.15f, {.min = 0});
  s.projectileTemplate = BlobBoltTemplate(settings);
  return &s;
}

ProjectileSkill* AddAirBlast(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<AirBlastSpawner>();
  ReadCommon(s, entry, AirBlastSpawner::kPoolTag, &AirBlast::damage);
  // The settings are needed by the template alone, so the node is not kept.
  s.projectileTemplate = AirBlastTemplate(Settings(entry));
  return &s;
}

ProjectileSkill* AddSoulHarvester(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<SoulHarvesterSpawner>();
  ReadCommon(s, entry, SoulHarvesterSpawner::kPoolTag, &SoulHarvester::damage);
  DataNode settings = Settings(entry);
  s.timeBetWeen = settings.FloatOr("timeBetWeen", 0.2f, {.min = 0});
  s.projectileTemplate = SoulTemplate(settings);
  // A second template beside the projectile's own; it has a fixed look and reads no settings.
  s.curseRain = CurseRainTemplate();
  return &s;
}

ProjectileSkill* AddShield(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<ShieldSpawner>();
  // An empty tag and no damage member: the shield is a single object under g and not a pooled
  // projectile, so no projectile template is set either.
  ReadCommon(s, entry, "", nullptr);
  DataNode settings = Settings(entry);
  s.shieldDuration = s.baseDuration = settings.FloatOr("duration", 3, {.min = 0});
  // A glassy dome over the hero, a bright rim on the ground and motes
  // rising inside while it is up.
  eng::GameObject& dome = g.AddChild("Shield");
  // Switched off before anything is added, so the dome and its motes stay hidden until the shield
  // is raised.
  dome.SetActive(false);
  AddGlow(dome, eng::Shape::Sphere, kShield, {0, 0.9f, 0}, {2.4f, 2.4f, 2.4f});
  AddGlowPart(dome, "Rim", eng::Shape::Torus, {0.5f, 0.95f, 1, 0.9f}, {0, 0.08f, 0}, {2.5f, 0.3f, 2.5f});
  eng::GameObject& motes = dome.AddChild("Motes");
  auto& b = Burst(motes, kShield, {1, 1, 1, 1}, 14, 1.2f, 0.8f, 0.18f);
  // Gravity points up here: over a life of 0.8 it adds 1.2 to a mote's upward speed, which makes
  // the motes rise.
  b.gravity = {0, 1.5f, 0};
  auto& shield = dome.AddComponent<Shield>();
  // Needs the duration read above. This hands over the starting value only, so a later change to
  // the spawner's duration has to be passed on separately.
  shield.duration = s.shieldDuration;
  shield.skillTag = s.skillIndex;
  s.shield = &shield;
  return &s;
}

}  // namespace game
