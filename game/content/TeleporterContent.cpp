// The leapers: Huggy and Wuggy, their flash and gates, aim lines, sounds
// and state machines.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/math.h"
#include "engine/render/effects.h"
#include "game/content/BossParts.h"
#include "game/enemies/AimLine.h"
#include "game/enemies/Huggy.h"
#include "game/types.h"

namespace game::boss_parts {

namespace synth = eng::synth;

namespace {

constexpr int32_t kFlashPool = 6;
constexpr int32_t kGatePool = 8;

// Mixes a sine with a quieter square an octave below it, 700 to 90 Hz under 1400 to 180, so the
// two fall together as one sweep. The level is set last, because both the mixing and the decay
// change the peak.
std::vector<float> WarpSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Sine, .seconds = 0.45f, .startHz = 1400, .endHz = 180, .amplitude = 0.6f});
  synth::AddTone(s, 0, {.wave = synth::Wave::Square, .seconds = 0.45f, .startHz = 700, .endHz = 90, .amplitude = 0.2f});
  synth::ApplyDecay(s, 0.15f);
  synth::Normalize(s, 0.7f);
  return s;
}

// A rising sweep, where the flash's sound falls. The release starts at 0.18 s and takes 0.12 s,
// which ends it exactly with the 0.3 s tone. Change one of these numbers and the others must
// follow, or the fade is cut off or ends early.
std::vector<float> GateSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Triangle, .seconds = 0.3f, .startHz = 300, .endHz = 900, .amplitude = 0.5f});
  synth::ApplyAdsr(s, {.attack = 0.02f, .decay = 0.08f, .sustain = 0.5f, .release = 0.12f}, 0.18f);
  synth::Normalize(s, 0.5f);
  return s;
}

// The flash of a vanishing or appearing leaper: a burst of blue sparks
// with its own sound; the burst ends it.
eng::Template FlashTemplate() {
  // The clip is fetched outside the lambda and captured by value, so the objects built from this
  // template share one clip and the template keeps it alive.
  auto warp = Sound("LeaperWarp", 3, WarpSamples);
  return {"HuggyTele", [warp](eng::GameObject& root) {
            auto& burst = root.AddComponent<eng::BurstEffect>();
            burst.count = 44;
            burst.colorMin = {0.3f, 0.5f, 1, 1};
            burst.colorMax = {0.9f, 0.95f, 1, 1};
            burst.speedMin = 3;
            burst.speedMax = 8;
            burst.lifetimeMin = 0.3f;
            burst.lifetimeMax = 0.6f;
            burst.sizeStart = 0.5f;
            burst.upwardBias = 0.7f;
            root.AddComponent<EffectSound>().clip = warp;
          }};
}

// A standing ring of swirling gold light, facing where it was turned; it
// stays until the Wuggy hides it.
eng::Template GateTemplate() {
  auto hum = Sound("WuggyGate", 5, GateSamples);
  return {"WuggyTele", [hum](eng::GameObject& root) {
            // The torus and the cylinder lie flat by default, so the pivot is tipped 90 degrees
            // about x to stand them upright. The spin below turns this pivot and leaves the root
            // alone, since the root's own rotation says which way the gate faces.
            eng::GameObject& ring = Pivot(root, "Ring", {0, 0, 0}, {90, 0, 0});
            Glow(Part(ring, "Rim", eng::Shape::Torus, {1, 0.78f, 0.15f, 0.95f}, {0, 0, 0}, {2.4f, 0.6f, 2.4f}));
            Glow(Part(ring, "Veil", eng::Shape::Cylinder, {0.75f, 0.3f, 1, 0.4f}, {0, 0, 0}, {2.0f, 0.02f, 2.0f}));
            auto& spin = root.AddComponent<BossIdleMotion>();
            spin.Add(ring.transform(), {0, 180, 0}, 0.25f);
            root.AddComponent<EffectSound>().clip = hum;
          }};
}

// A flat red stripe on the ground: where the leap will go.
AimLine& BuildAimLine(eng::GameObject& root, float length) {
  // Raised by 0.08 so that the stripe lies over the ground and not in it.
  eng::GameObject& line = Pivot(root, "AimLine", {0, 0.08f, 0});
  auto& aim = line.AddComponent<AimLine>();
  aim.end = {0, length, 0};
  aim.width = 0.6f;
  // The box is left at unit size, because the length and width are kept in AimLine, which gets the
  // stripe's transform below. It holds that transform as a raw pointer, so the stripe must stay
  // with the line it is a child of.
  eng::GameObject& stripe = Part(line, "Stripe", eng::Shape::Box, {1, 0.15f, 0.1f, 0.7f}, {0, 0, 0}, {1, 1, 1});
  Glow(stripe);
  aim.stripe = &stripe.transform();
  // Hidden from the start, so no stripe shows until the line is activated. The builders keep the
  // address of the returned AimLine to reach it.
  line.SetActive(false);
  return aim;
}

// Registers the effects that both leapers share. Without a pooler it registers nothing and the
// boss is still built.
void AddLeaperPools(BossBuild& b) {
  if (!b.pooler) return;
  AddPool(*b.pooler, FlashTemplate(), kFlashPool);
  AddPool(*b.pooler, GateTemplate(), kGatePool);
}

// A cycle of Walk, Patrol, Attack and back to Walk: the first two steps wait for their triggers,
// the last comes by itself. The durations are copied into the lambdas, so the controller keeps no
// reference to the boss data it was built from.
std::shared_ptr<const eng::AnimatorController> HuggyController(const BossData& data) {
  auto c = std::make_shared<eng::AnimatorController>("Huggy");
  c->AddTrigger("IsPatrol");
  c->AddTrigger("IsAttack");
  c->AddState("Walk", {.length = 0.9f}).AddBehaviour<HuggyWalk>([d = data.duration](HuggyWalk& w) { w.duration = d; });
  c->AddState("Patrol", {.length = 1.2f}).AddBehaviour<HuggyPatrol>([d = data.patrolDuration](HuggyPatrol& p) {
    p.duration = d;
  });
  // The leap itself, and a moment to land.
  c->AddState("Attack", {.length = data.jumpDuration + 0.3f, .loop = false});
  c->AddTransition("Walk", "Patrol").WhenTrigger("IsPatrol");
  c->AddTransition("Patrol", "Attack").WhenTrigger("IsAttack");
  // Exit time is a fraction of the state's length, so 1 means its end. With a jumpDuration of 0.8
  // the Attack state lasts 1.1 s, the leap plus 0.3 s on the ground, and then Walk begins.
  c->AddTransition("Attack", "Walk").ExitTime(1);
  return c;
}

// One integer picks the state: from whichever state is running, a new value of "Wuggy" leads to
// the state it stands for. No state here has an exit time, so Jump and Tele last until the value
// changes, whatever their length.
std::shared_ptr<const eng::AnimatorController> WuggyController(const BossData& data) {
  auto c = std::make_shared<eng::AnimatorController>("Wuggy");
  // The starting value agrees with Walk, the first state added. Another value would pull the
  // machine out of Walk at once.
  c->AddInt("Wuggy", Wuggy::kWalk);
  c->AddState("Walk", {.length = 0.5f}).AddBehaviour<WuggyWalk>([d = data.duration](WuggyWalk& w) { w.duration = d; });
  c->AddState("Jump", {.length = 0.6f});
  c->AddState("Tele", {.length = 1}).AddBehaviour<WuggyTele>([d = data.teleDuration](WuggyTele& t) { t.duration = d; });
  c->AddAnyStateTransition("Walk").When("Wuggy", eng::AnimatorConditionMode::Equals, Wuggy::kWalk);
  c->AddAnyStateTransition("Jump").When("Wuggy", eng::AnimatorConditionMode::Equals, Wuggy::kJump);
  c->AddAnyStateTransition("Tele").When("Wuggy", eng::AnimatorConditionMode::Equals, Wuggy::kTele);
  return c;
}

}  // namespace

// A tall, lanky blue lurker: a thin furry body on long legs, arms that hang
// to its knees with big hands, and a wide red grin full of teeth in a round
// head that keeps turning to the hero.
Boss& BuildHuggy(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 fur{0.16f, 0.32f, 0.85f, 1}, furDark{0.1f, 0.2f, 0.6f, 1}, mouth{0.75f, 0.08f, 0.12f, 1},
      tooth{0.97f, 0.96f, 0.92f, 1}, eyeWhite{1, 1, 1, 1}, pupil{0.05f, 0.05f, 0.08f, 1}, hand{1, 0.85f, 0.2f, 1};
  // Added before the limbs, because they register their swings here as they are built. Its
  // animator is filled in at the end, once that component exists.
  auto& motion = root.AddComponent<BossIdleMotion>();
  // These hashes tie a swing to one state of the machine, so the names must be spelled as in
  // HuggyController.
  const int walk = eng::Animator::StringToHash("Walk"), patrol = eng::Animator::StringToHash("Patrol");
  eng::GameObject& body = Pivot(root, "Body", {0, 0, 0});
  Part(body, "Torso", eng::Shape::Capsule, fur, {0, 3.2f, 0}, {1.2f, 1.1f, 0.9f})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  eng::GameObject& head = Pivot(body, "Head", {0, 4.9f, 0});
  Part(head, "Skull", eng::Shape::Sphere, fur, {0, 0, 0}, {1.5f, 1.4f, 1.4f});
  Part(head, "Mouth", eng::Shape::Box, mouth, {0, -0.25f, 0.62f}, {1.0f, 0.35f, 0.2f});
  // Six teeth from x -0.4 to 0.4 in steps of 0.16, which keeps them inside the 1.0 wide mouth. The
  // half turn about x makes the cones point down.
  for (int i = 0; i < 6; ++i)
    Part(head, "Tooth", eng::Shape::Cone, tooth, {-0.4f + 0.16f * static_cast<float>(i), -0.15f, 0.72f},
         {0.1f, 0.16f, 0.08f}, {180, 0, 0});
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    Part(head, "Eye", eng::Shape::Sphere, eyeWhite, {0.32f * s, 0.3f, 0.58f}, {0.42f, 0.42f, 0.25f});
    Part(head, "Pupil", eng::Shape::Sphere, pupil, {0.32f * s, 0.3f, 0.7f}, {0.16f, 0.16f, 0.08f});
    eng::GameObject& arm = Pivot(body, side < 0 ? "ArmLeft" : "ArmRight", {0.8f * s, 3.9f, 0});
    Part(arm, "Arm", eng::Shape::Capsule, furDark, {0.1f * s, -1.2f, 0}, {0.32f, 1.25f, 0.32f});
    Part(arm, "Hand", eng::Shape::Sphere, hand, {0.15f * s, -2.5f, 0.1f}, {0.55f, 0.45f, 0.55f});
    // The left arm starts at phase 0 and the right one half a cycle later. The legs have it the
    // other way round, so an arm swings with the leg of the opposite side.
    motion.Add(arm.transform(), {30, 0, 0}, 0.9f, side < 0 ? 0 : eng::kPi, walk);
    motion.Add(arm.transform(), {0, 0, 35 * s}, 1.8f, 0, patrol);  // arms wide while it aims
    eng::GameObject& leg = Pivot(body, side < 0 ? "LegLeft" : "LegRight", {0.35f * s, 2.2f, 0});
    Part(leg, "Leg", eng::Shape::Capsule, furDark, {0, -1.1f, 0}, {0.36f, 1.1f, 0.36f});
    motion.Add(leg.transform(), {28, 0, 0}, 0.9f, side < 0 ? eng::kPi : 0, walk);
  }

  auto& huggy = root.AddComponent<Huggy>();
  huggy.rotateSpeed = data.rotateSpeed;
  huggy.playerRadius = data.playerRadius;
  huggy.jumpDuration = data.jumpDuration;
  huggy.body = &body;
  huggy.child = &head.transform();
  huggy.lineRenderer = &BuildAimLine(root, data.playerRadius + Huggy::kBeyondHero);
  auto& animator = root.AddComponent<eng::Animator>();
  animator.controller = HuggyController(data);
  motion.animator = &animator;
  AddLeaperPools(b);
  return huggy;
}

// A round golden hopper: a ball of a body on two springy legs, long ears,
// one big eye and a stubby tail; it bounces as it patrols.
Boss& BuildWuggy(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 fur{1, 0.72f, 0.15f, 1}, furDark{0.85f, 0.45f, 0.08f, 1}, eyeWhite{1, 1, 1, 1},
      pupil{0.4f, 0.05f, 0.5f, 1}, inner{1, 0.55f, 0.6f, 1};
  auto& motion = root.AddComponent<BossIdleMotion>();
  const int walk = eng::Animator::StringToHash("Walk");
  eng::GameObject& body = Pivot(root, "Body", {0, 0, 0});
  // The hover moves this pivot and not the body. The ball, eye and ears hang from it and bounce,
  // while the legs hang from the body and stay at their height.
  eng::GameObject& bounce = Pivot(body, "Bounce", {0, 0, 0});
  motion.hover = &bounce.transform();
  motion.hoverHeight = 0.35f;
  motion.hoverFrequency = 2.2f;
  Part(bounce, "Ball", eng::Shape::Sphere, fur, {0, 2.0f, 0}, {2.6f, 2.4f, 2.4f})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Part(bounce, "Belly", eng::Shape::Sphere, {1, 0.9f, 0.6f, 1}, {0, 1.7f, 0.7f}, {1.6f, 1.5f, 1.2f});
  Part(bounce, "Eye", eng::Shape::Sphere, eyeWhite, {0, 2.6f, 1.05f}, {0.9f, 0.9f, 0.5f});
  Part(bounce, "Pupil", eng::Shape::Sphere, pupil, {0, 2.6f, 1.3f}, {0.4f, 0.45f, 0.2f});
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    // The tilt and the swing both carry the sign of the side, so the ears lean outward and flap as
    // mirror images. That is why they share one phase, unlike the legs.
    eng::GameObject& ear = Pivot(bounce, side < 0 ? "EarLeft" : "EarRight", {0.55f * s, 3.0f, 0}, {0, 0, -15 * s});
    Part(ear, "Ear", eng::Shape::Capsule, furDark, {0, 0.9f, 0}, {0.45f, 0.9f, 0.3f});
    Part(ear, "Inner", eng::Shape::Capsule, inner, {0, 0.9f, 0.12f}, {0.25f, 0.7f, 0.1f});
    motion.Add(ear.transform(), {0, 0, 14 * s}, 2.2f, 1);
    eng::GameObject& leg = Pivot(body, side < 0 ? "LegLeft" : "LegRight", {0.6f * s, 1.0f, 0});
    Part(leg, "Leg", eng::Shape::Capsule, furDark, {0, -0.5f, 0.1f}, {0.4f, 0.5f, 0.5f});
    motion.Add(leg.transform(), {35, 0, 0}, 2.2f, side < 0 ? 0 : eng::kPi, walk);
  }

  auto& wuggy = root.AddComponent<Wuggy>();
  wuggy.rotateSpeed = data.rotateSpeed;
  wuggy.patrolRadius = data.patrolRadius;
  wuggy.teleRadius = data.teleRadius;
  wuggy.jumpDuration = data.jumpDuration;
  wuggy.jumpDuration2 = data.jumpDuration2;
  wuggy.baseYPos = data.baseYPos;
  wuggy.body = &body;
  // A fixed length, where Huggy's line is derived from its playerRadius.
  wuggy.lineRenderer = &BuildAimLine(root, 10);
  auto& animator = root.AddComponent<eng::Animator>();
  animator.controller = WuggyController(data);
  wuggy.animator = &animator;
  motion.animator = &animator;
  AddLeaperPools(b);
  return wuggy;
}

}  // namespace game::boss_parts
