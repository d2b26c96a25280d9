// The Dino and the Spider: their bodies, sounds, state machines and the
// spider's brood and bullets.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "game/content/BossParts.h"
#include "game/enemies/Dino.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/Spider.h"
#include "game/types.h"
#include "game/ui/AutoHide.h"

namespace game::boss_parts {

namespace synth = eng::synth;

// --- sounds ------------------------------------------------------------------------------

namespace {

std::vector<float> RoarSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Saw, .seconds = 0.7f, .startHz = 95, .endHz = 55, .amplitude = 0.6f});
  synth::AddTone(s, 0, {.wave = synth::Wave::Noise, .seconds = 0.7f, .startHz = 2400, .endHz = 500, .amplitude = 0.5f});
  synth::LowPass(s, 900);
  synth::ApplyAdsr(s, {.attack = 0.08f, .decay = 0.2f, .sustain = 0.7f, .release = 0.25f}, 0.45f);
  synth::Normalize(s, 0.85f);
  return s;
}

std::vector<float> ChargeSamples() {
  // A rising hum: the laser is coming.
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Square, .seconds = 1.9f, .startHz = 110, .endHz = 880, .amplitude = 0.3f});
  synth::AddTone(s, 0, {.wave = synth::Wave::Sine, .seconds = 1.9f, .startHz = 220, .endHz = 1760, .amplitude = 0.4f});
  synth::ApplyAdsr(s, {.attack = 0.6f, .decay = 0.1f, .sustain = 1, .release = 0.15f}, 1.75f);
  synth::Normalize(s, 0.6f);
  return s;
}

std::vector<float> LaserSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Saw, .seconds = 2.9f, .startHz = 640, .endHz = 600, .amplitude = 0.35f});
  synth::AddTone(s, 0, {.wave = synth::Wave::Noise, .seconds = 2.9f, .startHz = 8000, .amplitude = 0.25f});
  synth::LowPass(s, 3000);
  synth::ApplyAdsr(s, {.attack = 0.02f, .decay = 0.2f, .sustain = 0.8f, .release = 0.3f}, 2.6f);
  synth::Normalize(s, 0.6f);
  return s;
}

// Grows while its object is shown (the laser's charge-up), pulsing faster
// as it fills.
class ChargeGlow : public eng::Component {
 public:
  float seconds = 2;
  float fromScale = 0.2f, toScale = 1.3f;
  float elapsed = 0;
  void OnEnable() override { elapsed = 0; }
  void Update() override {
    elapsed += eng::Time::deltaTime();
    float k = eng::Clamp01(elapsed / seconds);
    float pulse = 1 + 0.15f * std::sin(elapsed * (6 + 20 * k));
    float s = eng::Lerp(fromScale, toScale, k) * pulse;
    transform().SetLocalScale({s, s, s});
  }
};

// Plays a sound when its state is entered (the Dino's roar before a charge).
class StateSound : public eng::StateMachineBehaviour {
 public:
  std::shared_ptr<const eng::AudioClip> clip;
  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
};

}  // namespace
}  // namespace game::boss_parts

#include "game/player/MusicManager.h"

namespace game::boss_parts {
namespace {

void StateSound::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  if (MusicManager::Instance) MusicManager::Instance->PlayOneShot(clip, SourceAudio::Sound, 0);
}

// --- the Dino ----------------------------------------------------------------------------

// Walk (steers at the hero), Roar (a short wind-up that tells a charge is
// coming), Run (the charge), Beam (charge-up and laser).
std::shared_ptr<const eng::AnimatorController> DinoController(const BossData& data) {
  auto c = std::make_shared<eng::AnimatorController>("Dino");
  c->AddInt("Dino", Dino::kWalk);
  c->AddState("Walk", {.length = 1.1f}).AddBehaviour<DinoWalk>([d = data](DinoWalk& w) {
    w.duration = d.duration;
    w.timer = d.walkTimer;
  });
  auto roar = Sound("DinoRoar", 2, RoarSamples);
  c->AddState("Roar", {.length = 0.6f, .loop = false}).AddBehaviour<StateSound>([roar](StateSound& s) {
    s.clip = roar;
  });
  c->AddState("Run", {.length = 0.45f}).AddBehaviour<DinoRun>([d = data](DinoRun& r) { r.duration = d.runDuration; });
  c->AddState("Beam", {.length = 1.0f}).AddBehaviour<DinoBeam>([d = data](DinoBeam& b) {
    b.duration = d.beamDuration;
    b.timer = d.beamTimer;
  });
  c->AddTransition("Walk", "Roar").When("Dino", eng::AnimatorConditionMode::Equals, Dino::kRun);
  c->AddTransition("Roar", "Walk").When("Dino", eng::AnimatorConditionMode::Equals, Dino::kWalk);
  c->AddTransition("Roar", "Run").ExitTime(1);
  c->AddTransition("Run", "Walk").When("Dino", eng::AnimatorConditionMode::Equals, Dino::kWalk);
  c->AddTransition("Walk", "Beam").When("Dino", eng::AnimatorConditionMode::Equals, Dino::kBeam);
  c->AddTransition("Beam", "Walk").When("Dino", eng::AnimatorConditionMode::Equals, Dino::kWalk);
  return c;
}

}  // namespace

// A heavy green charger: a deep barrel body leaning forward on two thick
// legs, a huge head with a jaw full of teeth, orange back plates and a
// long tail. It pumps its legs as it walks and faster as it charges, and
// rears up with a roar before a charge; the charge-up glows in its open jaw
// and the laser comes out of it.
Boss& BuildDino(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 hide{0.3f, 0.58f, 0.22f, 1}, belly{0.72f, 0.8f, 0.45f, 1}, plate{0.95f, 0.55f, 0.12f, 1},
      dark{0.14f, 0.22f, 0.1f, 1}, tooth{0.97f, 0.95f, 0.88f, 1}, eye{1, 0.2f, 0.1f, 1};
  auto& motion = root.AddComponent<BossIdleMotion>();
  eng::GameObject& body = Pivot(root, "Body", {0, 0, 0});
  const int walk = eng::Animator::StringToHash("Walk"), run = eng::Animator::StringToHash("Run"),
            roar = eng::Animator::StringToHash("Roar");

  eng::GameObject& torso = Pivot(body, "Torso", {0, 2.2f, 0}, {-12, 0, 0});
  Part(torso, "Barrel", eng::Shape::Capsule, hide, {0, 0, 0}, {2.2f, 1.5f, 2.0f}, {90, 0, 0})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Part(torso, "Belly", eng::Shape::Capsule, belly, {0, -0.45f, 0.2f}, {1.6f, 1.2f, 1.4f}, {90, 0, 0});
  for (int i = 0; i < 4; ++i)
    Part(torso, "Plate", eng::Shape::Cone, plate, {0, 1.15f - 0.1f * static_cast<float>(i), 1.0f - 0.8f * i},
         {0.5f, 0.75f, 0.25f});
  // The tail, swaying.
  eng::GameObject& tail = Pivot(torso, "Tail", {0, 0.1f, -1.6f});
  Part(tail, "Base", eng::Shape::Cone, hide, {0, 0, -1.4f}, {1.2f, 3.0f, 1.0f}, {-90, 0, 0});
  motion.Add(tail.transform(), {0, 14, 0}, 0.8f);

  // The head on a raised neck; the Dino's DinoHead tilts it toward the hero.
  eng::GameObject& neck = Pivot(torso, "Neck", {0, 0.8f, 1.6f});
  eng::GameObject& head = Pivot(neck, "Head", {0, 0.6f, 0.4f});
  // The head's own axes: its forward is its chin-down direction, so when
  // DinoHead points it down at the hero the snout (along +y) looks at it.
  eng::GameObject& skull = Pivot(head, "Skull", {0, 0, 0}, {-90, 0, 0});
  Part(skull, "Cranium", eng::Shape::Box, hide, {0, 0, 0.3f}, {1.3f, 1.1f, 1.2f});
  Part(skull, "Snout", eng::Shape::Box, hide, {0, 0.25f, 1.15f}, {1.1f, 0.6f, 1.1f});
  Part(skull, "Jaw", eng::Shape::Box, belly, {0, -0.35f, 1.0f}, {1.0f, 0.25f, 1.2f});
  for (int i = 0; i < 4; ++i) {
    float x = -0.36f + 0.24f * static_cast<float>(i);
    Part(skull, "Tooth", eng::Shape::Cone, tooth, {x, -0.08f, 1.55f}, {0.12f, 0.22f, 0.12f}, {180, 0, 0});
  }
  Glow(Part(skull, "EyeLeft", eng::Shape::Sphere, eye, {-0.55f, 0.5f, 0.6f}, {0.22f, 0.22f, 0.22f}));
  Glow(Part(skull, "EyeRight", eng::Shape::Sphere, eye, {0.55f, 0.5f, 0.6f}, {0.22f, 0.22f, 0.22f}));
  auto& dinoHead = head.AddComponent<DinoHead>();
  dinoHead.rotateSpeed = 120;
  dinoHead.player = b.player ? &b.player->transform() : nullptr;
  // It rears its neck up in the roar before a charge.
  motion.Add(neck.transform(), {-22, 0, 0}, 1.6f, 0, roar);

  // Two pillar legs and small arms.
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    eng::GameObject& leg = Pivot(body, side < 0 ? "LegLeft" : "LegRight", {0.85f * s, 1.7f, -0.2f});
    Part(leg, "Thigh", eng::Shape::Capsule, hide, {0, -0.55f, 0}, {0.8f, 0.6f, 0.9f});
    Part(leg, "Foot", eng::Shape::Box, dark, {0, -1.55f, 0.25f}, {0.8f, 0.3f, 1.1f});
    motion.Add(leg.transform(), {28, 0, 0}, 1.2f, side < 0 ? 0 : eng::kPi, walk);
    motion.Add(leg.transform(), {45, 0, 0}, 3.0f, side < 0 ? 0 : eng::kPi, run);
    Part(torso, "Arm", eng::Shape::Capsule, hide, {0.9f * s, -0.3f, 1.3f}, {0.25f, 0.35f, 0.25f}, {60, 0, 0});
  }

  // The charge-up in the open jaw, and the laser from the same point. The
  // beam's object tracks the hero (Beam) tipped 15 degrees down; its mesh
  // is laid back up by as much, so what the player sees is what burns.
  eng::Vec3 mouth{0, 3.4f, 2.3f};
  eng::GameObject& charge = Pivot(root, "ChargeFX", mouth);
  Glow(Part(charge, "Core", eng::Shape::Sphere, {1, 0.95f, 0.6f, 1}, {0, 0, 0}, {0.6f, 0.6f, 0.6f}));
  Glow(Part(charge, "Halo", eng::Shape::Sphere, {1, 0.3f, 0.1f, 0.45f}, {0, 0, 0}, {1.3f, 1.3f, 1.3f}));
  charge.AddComponent<ChargeGlow>().seconds = Dino::kChargeSeconds;
  charge.SetActive(false);

  eng::GameObject& laser = Pivot(root, "Laser", mouth);
  laser.AddComponent<Beam>().player = b.player ? &b.player->transform() : nullptr;
  auto& burn = laser.AddComponent<DinoLaser>();
  burn.reach = data.laserReach;
  burn.width = data.laserWidth;
  burn.damageRate = data.laserDamageRate;
  const eng::Quat back = eng::Euler(-15, 0, 0);
  burn.localDirection = back * eng::Vectors::forward;
  eng::GameObject& ray = Pivot(laser, "Ray", {0, 0, 0});
  ray.transform().SetLocalRotation(back);
  const float half = data.laserReach * 0.5f;
  Glow(Part(ray, "Glow", eng::Shape::Cylinder, {1, 0.25f, 0.1f, 0.55f}, {0, 0, half},
            {data.laserWidth * 1.6f, half, data.laserWidth * 1.6f}, {90, 0, 0}));
  Glow(Part(ray, "Core", eng::Shape::Cylinder, {1, 0.95f, 0.7f, 1}, {0, 0, half},
            {data.laserWidth * 0.5f, half, data.laserWidth * 0.5f}, {90, 0, 0}));
  laser.SetActive(false);

  auto& animator = root.AddComponent<eng::Animator>();
  animator.controller = DinoController(data);
  motion.animator = &animator;

  auto& dino = root.AddComponent<Dino>();
  dino.rotateSpeed = data.rotateSpeed;
  dino.ChargeFX = &charge;
  dino.Laser = &laser;
  dino.beamPoint = &laser.transform();
  dino.animator = &animator;
  dino.chargeSound = Sound("DinoCharge", 1, ChargeSamples);
  dino.laserSound = Sound("DinoLaser", 1, LaserSamples);
  return dino;
}

// --- the Spider ----------------------------------------------------------------------------

namespace {

constexpr int32_t kSpiderBulletPool = 16;

std::vector<float> SpitSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Noise, .seconds = 0.18f, .startHz = 5000, .endHz = 1500, .amplitude = 0.7f});
  synth::AddTone(s, 0,
                 {.wave = synth::Wave::Square, .seconds = 0.18f, .startHz = 900, .endHz = 300, .amplitude = 0.3f});
  synth::ApplyDecay(s, 0.05f);
  synth::Normalize(s, 0.6f);
  return s;
}

std::vector<float> HissSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Noise, .seconds = 0.8f, .startHz = 9000, .endHz = 4000, .amplitude = 0.6f});
  synth::ApplyAdsr(s, {.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.3f}, 0.5f);
  synth::Normalize(s, 0.5f);
  return s;
}

// A green glob of venom with a short trail; it meets only the hero.
eng::Template SpiderBulletTemplate(const BossData& data, std::shared_ptr<const eng::AudioClip> spit) {
  return {"SpiderBullet", [=](eng::GameObject& root) {
            root.SetLayer(Layers::kBossShot);
            auto& collider = root.AddComponent<eng::SphereCollider>();
            collider.isTrigger = true;
            collider.radius = 0.35f;
            collider.center = {0, 0, 0};
            auto& bullet = root.AddComponent<SpiderBullet>();
            bullet.speed = data.bulletSpeed;
            bullet.existTime = data.bulletLife;
            Glow(Part(root, "Glob", eng::Shape::Sphere, {0.55f, 1, 0.2f, 1}, {0, 0, 0}, {0.55f, 0.55f, 0.55f}));
            Glow(Part(root, "Core", eng::Shape::Sphere, {0.95f, 1, 0.7f, 1}, {0, 0, 0}, {0.28f, 0.28f, 0.28f}));
            auto& trail = root.AddComponent<eng::TrailRenderer>();
            trail.time = 0.25f;
            trail.startWidth = 0.4f;
            trail.startColor = {0.5f, 1, 0.2f, 0.8f};
            trail.endColor = {0.2f, 0.5f, 0.1f, 0};
            auto& sound = root.AddComponent<EffectSound>();
            sound.clip = spit;
          }};
}

// A spider body at `scale`: a big round abdomen with a red hourglass, a
// head with a cluster of glowing eyes and fangs, and eight jointed legs
// that scuttle in the machine's run state (and, for the brood, always).
// Returns the head, from whose front the brood shoots.
eng::GameObject& SpiderBody(eng::GameObject& root, BossIdleMotion& motion, float scale, eng::Vec4 shell, eng::Vec4 mark,
                            int runState) {
  constexpr eng::Vec4 leg{0.22f, 0.04f, 0.05f, 1}, eye{1, 0.15f, 0.1f, 1}, fang{0.9f, 0.88f, 0.8f, 1};
  eng::GameObject& body = Pivot(root, "Body", {0, 1.1f * scale, 0});
  motion.hover = &body.transform();
  motion.hoverRest = body.transform().localPosition();
  motion.hoverHeight = 0.05f * scale;
  motion.hoverFrequency = 2;
  eng::Vec3 s{scale, scale, scale};
  Part(body, "Abdomen", eng::Shape::Sphere, shell, eng::Vec3(0, 0.35f, -1.3f) * scale, eng::Vec3(2.6f, 2.0f, 2.8f) * s)
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Glow(Part(body, "Hourglass", eng::Shape::Cone, mark, eng::Vec3(0, 1.32f, -1.3f) * scale,
            eng::Vec3(0.6f, 0.3f, 0.9f) * s));
  eng::GameObject& head = Pivot(body, "Head", eng::Vec3(0, 0.05f, 0.45f) * scale);
  Part(head, "Cephalothorax", eng::Shape::Sphere, shell, {0, 0, 0}, eng::Vec3(1.6f, 1.1f, 1.5f) * s);
  for (int i = 0; i < 6; ++i) {
    float x = (static_cast<float>(i % 3) - 1) * 0.3f, y = i < 3 ? 0.35f : 0.12f;
    Glow(Part(head, "Eye", eng::Shape::Sphere, eye, eng::Vec3(x, y, 0.68f) * scale, eng::Vec3(0.2f, 0.2f, 0.12f) * s));
  }
  for (int side = -1; side <= 1; side += 2)
    Part(head, "Fang", eng::Shape::Cone, fang, eng::Vec3(0.2f * side, -0.35f, 0.7f) * scale,
         eng::Vec3(0.15f, 0.45f, 0.15f) * s, {160, 0, 0});
  for (int side = -1; side <= 1; side += 2) {
    float sd = static_cast<float>(side);
    for (int i = 0; i < 4; ++i) {
      float z = (0.55f - 0.4f * static_cast<float>(i)) * scale;
      float yaw = (40 - 26 * static_cast<float>(i)) * sd;
      eng::GameObject& hip = Pivot(body, "Leg", {0.6f * sd * scale, 0, z}, {0, yaw, 0});
      Part(hip, "Upper", eng::Shape::Capsule, leg, eng::Vec3(1.0f * sd, 0.5f, 0) * scale,
           eng::Vec3(0.22f, 0.7f, 0.22f) * s, {0, 0, -55 * sd});
      Part(hip, "Lower", eng::Shape::Capsule, leg, eng::Vec3(2.1f * sd, -0.2f, 0) * scale,
           eng::Vec3(0.18f, 0.85f, 0.18f) * s, {0, 0, 30 * sd});
      float phase = static_cast<float>(i % 2) * eng::kPi + (side < 0 ? 0 : eng::kPi * 0.5f);
      motion.Add(hip.transform(), {0, 22, 12}, 3.2f, phase, runState);
    }
  }
  return head;
}

std::shared_ptr<const eng::AnimatorController> SpiderController(const BossData& data) {
  auto c = std::make_shared<eng::AnimatorController>("Spider");
  c->AddBool("Running");
  auto hiss = Sound("SpiderHiss", 1, HissSamples);
  c->AddState("Idle", {.length = 1.5f})
      .AddBehaviour<SpiderIdle>([idle = data.idleDuration](SpiderIdle& s) { s.idleDuration = idle; })
      .AddBehaviour<StateSound>([hiss](StateSound& s) { s.clip = hiss; });
  c->AddState("Run", {.length = 0.5f}).AddBehaviour<SpiderRun>([run = data.runDuration](SpiderRun& s) {
    s.runDuration = run;
  });
  c->AddTransition("Idle", "Run").When("Running", true);
  c->AddTransition("Run", "Idle").When("Running", false);
  return c;
}

}  // namespace

// A huge black widow with a brood of small green spiders round it; the
// brood rushes the hero while the mother stands and watches, spits venom
// together, then scurries after her when she runs.
Boss& BuildSpider(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  auto& motion = root.AddComponent<BossIdleMotion>();
  // Crimson with a yellow mark: it stands out of a crowd on any ground.
  SpiderBody(root, motion, 1, {0.55f, 0.07f, 0.09f, 1}, {1, 0.85f, 0.1f, 1}, eng::Animator::StringToHash("Run"));
  auto& animator = root.AddComponent<eng::Animator>();
  animator.controller = SpiderController(data);
  motion.animator = &animator;

  auto& spider = root.AddComponent<Spider>();
  spider.radius = data.radius;
  spider.rotateSpeed = data.rotateSpeed;

  for (int32_t i = 0; i < data.miniSpiders; ++i) {
    eng::GameObject& g = b.engine.CreateObject(eng::Cat("MiniSpider", i + 1));
    g.SetActive(false);
    g.SetTag("Enemy");
    g.SetLayer(Layers::kEnemy);
    auto& rb = g.AddComponent<eng::Rigidbody>();
    rb.useGravity = false;
    rb.mass = 10;
    rb.drag = 2;
    rb.freezeRotation = true;
    rb.constraints = eng::RigidbodyConstraints::FreezeRotation | eng::RigidbodyConstraints::FreezePositionY;
    auto& collider = g.AddComponent<eng::SphereCollider>();
    collider.isTrigger = true;
    collider.radius = 0.8f;
    collider.center = {0, 0.5f, 0};
    auto& properties = g.AddComponent<EnemyProperties>();
    properties.hp = properties.baseHp = properties.curHp = data.miniHp;
    properties.damage = properties.baseDamage = 0;  // its touch hurts through its own Boss::damage
    properties.isMiniBoss = true;
    properties.bossHeight = 2;
    properties.resetPopUpTime = properties.resetPopUpTimer = data.resetPopUpTime;
    properties.timeGetDamage = data.timeGetDamage;

    auto& brood = g.AddComponent<BossIdleMotion>();
    eng::GameObject& head = SpiderBody(g, brood, 0.38f, {0.2f, 0.42f, 0.12f, 1}, {0.7f, 1, 0.2f, 1}, 0);
    eng::GameObject& muzzle = Pivot(head, "ShootingPoint", {0, 0, 0.45f});
    eng::GameObject& cast = Pivot(muzzle, "Cast", {0, 0, 0});
    Glow(Part(cast, "Flash", eng::Shape::Sphere, {0.6f, 1, 0.3f, 0.8f}, {0, 0, 0}, {0.7f, 0.7f, 0.7f}));
    cast.AddComponent<AutoHide>().seconds = 0.25f;
    cast.SetActive(false);

    auto& mini = g.AddComponent<MiniSpider>();
    mini.BigSpider = &root.transform();
    mini.player = b.player;
    mini.rb = &rb;
    mini.spawnRadius = data.miniSpawnRadius;
    mini.rotateSpeed = data.rotateSpeed * 1.5f;
    mini.shootingPoint = &muzzle.transform();
    mini.cast = &cast;
    spider.miniSpiderList.push_back(&mini);
    if (b.followers) b.followers->push_back(&g);
  }

  if (b.pooler) AddPool(*b.pooler, SpiderBulletTemplate(data, Sound("SpiderSpit", 4, SpitSamples)), kSpiderBulletPool);
  // Venom meets the hero alone: no enemy, projectile or pickup pays for it.
  if (eng::PhysicsWorld* world = eng::PhysicsWorld::Get())
    for (int layer = 0; layer < 32; ++layer)
      if (layer != Layers::kPlayer) world->SetLayerCollision(Layers::kBossShot, layer, false);
  return spider;
}

}  // namespace game::boss_parts
