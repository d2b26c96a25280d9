// The throwers: Golem, Rainbow and Wither, their stones and heads, the
// dust of a landing, their sounds and their state machines. The attack
// clips' events are spaced from the stones' own timings, so that each
// stone lands before the next is aimed.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "game/content/BossParts.h"
#include "game/enemies/Golem.h"
#include "game/enemies/Stone.h"
#include "game/enemies/Wither.h"
#include "game/types.h"

namespace game::boss_parts {

namespace synth = eng::synth;

namespace {

// Golem has three stones up at once, so six cover two full volleys; four heads likewise cover two
// pairs of the Wither's side heads.
constexpr int32_t kStonePool = 6;
constexpr int32_t kHeadPool = 4;
constexpr int32_t kDustPool = 8;
// From an aim to its throw, and the pause after a landing.
constexpr float kAimToThrow = 0.3f;
// Also added after upDuration, so a stone has finished its rise 0.1 s before the first aim that
// follows.
constexpr float kAfterLanding = 0.1f;

// --- sounds ------------------------------------------------------------------------------

std::vector<float> ThudSamples() {
  // The noise is shorter than the sine, 0.3 s against 0.45, so it roughens the impact and leaves
  // the low tone to ring out. The low pass comes after the mix, to dull the noise, and the level
  // is set last because the filter and the decay both lower it.
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Sine, .seconds = 0.45f, .startHz = 120, .endHz = 35, .amplitude = 1});
  synth::AddTone(s, 0, {.wave = synth::Wave::Noise, .seconds = 0.3f, .startHz = 3000, .endHz = 300, .amplitude = 0.6f});
  synth::LowPass(s, 1200);
  synth::ApplyDecay(s, 0.1f);
  synth::Normalize(s, 0.9f);
  return s;
}

std::vector<float> ChimeThudSamples() {
  // The Rainbow's stones ring as they land.
  std::vector<float> s = ThudSamples();
  // Both tones are laid over the finished thud from its first sample, a fifth apart (1980 is 1.5
  // times 1320), and last as long as it does. The second decay therefore shortens the thud as
  // well, and the level has to be set again because the added tones raised the peak.
  synth::AddTone(s, 0, {.wave = synth::Wave::Triangle, .seconds = 0.45f, .startHz = 1320, .amplitude = 0.35f});
  synth::AddTone(s, 0, {.wave = synth::Wave::Triangle, .seconds = 0.45f, .startHz = 1980, .amplitude = 0.25f});
  synth::ApplyDecay(s, 0.12f);
  synth::Normalize(s, 0.85f);
  return s;
}

std::vector<float> ShriekSamples() {
  std::vector<float> s =
      synth::Tone({.wave = synth::Wave::Saw, .seconds = 0.6f, .startHz = 700, .endHz = 240, .amplitude = 0.5f});
  synth::AddTone(s, 0,
                 {.wave = synth::Wave::Square, .seconds = 0.6f, .startHz = 930, .endHz = 310, .amplitude = 0.25f});
  // The release starts at 0.4 s and takes 0.2 s, so it ends with the 0.6 s tones. These samples
  // serve two clips, the Golem's heave and the Wither's shriek, so a change here is heard on both
  // bosses.
  synth::ApplyAdsr(s, {.attack = 0.03f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f}, 0.4f);
  synth::LowPass(s, 2500);
  synth::Normalize(s, 0.7f);
  return s;
}

// Plays a clip whenever the named event of the boss's clip fires.
class EventSound : public eng::Component, public eng::AnimationEventReceiver {
 public:
  // Must be spelled exactly as the event in the boss's attack clip, or the sound stays silent. The
  // pointer is kept, not the text, so give it a string literal.
  const char* event = "";
  std::shared_ptr<const eng::AudioClip> clip;
  // Defined further down, because the body needs MusicManager, whose header is included after this
  // class.
  void OnAnimationEvent(eng::Animator&, const eng::AnimationEvent& e) override;
};

// Clears a bool of the machine when the state that carries it ends (the
// Wither's "ThrowHead", which nothing else sets back).
class ClearBoolOnExit : public eng::StateMachineBehaviour {
 public:
  int parameter = 0;
  // Without this the bool would still be true when Throw returns to Fly, and the Fly to Throw
  // transition would start another throw straight away.
  void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) override {
    animator.SetBool(parameter, false);
  }
};

}  // namespace
}  // namespace game::boss_parts

#include "game/player/MusicManager.h"

namespace game::boss_parts {
namespace {

// The receiver hears the other events of the clip too, so it filters by name. When there is no
// music manager it does nothing, and the boss still runs, without this sound.
void EventSound::OnAnimationEvent(eng::Animator&, const eng::AnimationEvent& e) {
  if (e.Is(event) && MusicManager::Instance) MusicManager::Instance->PlayOneShot(clip, SourceAudio::Sound, 0);
}

// --- the projectiles -------------------------------------------------------------------

// A boulder of the thrower's colour with a few chips, spinning as it flies.
eng::Template StoneTemplate(const char* tag, eng::Vec4 color, eng::Vec4 chip, Boss* (*thrower)(),
                            std::shared_ptr<const eng::AudioClip> sound, const BossData& data) {
  // Capturing by value copies the whole BossData, although data is a reference here, so the
  // template stays valid after the caller's data is gone. The tag is copied as a pointer and must
  // be a literal.
  return {tag, [=](eng::GameObject& root) {
            auto& stone = root.AddComponent<Stone>();
            stone.upDuration = data.upDuration;
            stone.moveTargetDuration = data.moveTargetDuration;
            stone.pulseRadius = data.pulseRadius;
            stone.audioClip = sound;
            // A function and not a Boss pointer: pooled stones can be built before or after a boss
            // comes and goes, and the function reads the current instance at the moment it is
            // called.
            stone.thrower = thrower;
            // The rock and its chips turn on this pivot, so the spin leaves the rotation of the
            // root, where Stone sits, untouched.
            eng::GameObject& spin = Pivot(root, "Spin", {0, 0, 0});
            Part(spin, "Rock", eng::Shape::Sphere, color, {0, 0, 0}, {1.2f, 1.0f, 1.1f})
                .GetComponent<eng::MeshRenderer>()
                ->castShadow = true;
            Part(spin, "Chip", eng::Shape::Box, chip, {0.35f, 0.3f, 0.1f}, {0.45f, 0.4f, 0.45f}, {20, 30, 10});
            Part(spin, "Chip", eng::Shape::Box, chip, {-0.3f, -0.2f, 0.3f}, {0.4f, 0.35f, 0.4f}, {-15, 50, 25});
            auto& motion = root.AddComponent<BossIdleMotion>();
            motion.Add(spin.transform(), {180, 120, 0}, 0.5f);
          }};
}

// A skull with glowing eye sockets and a ghostly trail.
eng::Template WitherHeadTemplate(const BossData& data) {
  return {
      "WitherHead", [=](eng::GameObject& root) {
        // Unlike a stone, a head is given no sound and no thrower. It gets the player's layer as a
        // bit mask, not as a layer index.
        auto& head = root.AddComponent<WitherHead>();
        head.moveTargetDuration = data.moveTargetDuration;
        head.pulseRadius = data.pulseRadius;
        head.playerLayer = eng::LayerBit(Layers::kPlayer);
        Part(root, "Skull", eng::Shape::Box, {0.22f, 0.22f, 0.26f, 1}, {0, 0, 0}, {0.95f, 0.85f, 0.95f});
        Glow(Part(root, "EyeLeft", eng::Shape::Sphere, {0.5f, 0.9f, 1, 1}, {-0.22f, 0.1f, 0.46f}, {0.2f, 0.2f, 0.1f}));
        Glow(Part(root, "EyeRight", eng::Shape::Sphere, {0.5f, 0.9f, 1, 1}, {0.22f, 0.1f, 0.46f}, {0.2f, 0.2f, 0.1f}));
        // The end colour has zero alpha, so the trail fades to nothing over its 0.4 s and has no
        // hard edge.
        auto& trail = root.AddComponent<eng::TrailRenderer>();
        trail.time = 0.4f;
        trail.startWidth = 0.8f;
        trail.startColor = {0.35f, 0.3f, 0.45f, 0.8f};
        trail.endColor = {0.1f, 0.1f, 0.15f, 0};
      }};
}

// A brown puff of dust and grit; it switches itself off with its last grain.
eng::Template DustTemplate() {
  // No sound is attached here; the thud clip is held by the stones.
  return {"DustExplosion", [](eng::GameObject& root) {
            auto& burst = root.AddComponent<eng::BurstEffect>();
            burst.count = 36;
            burst.colorMin = {0.45f, 0.36f, 0.25f, 1};
            burst.colorMax = {0.78f, 0.68f, 0.52f, 1};
            burst.speedMin = 2;
            burst.speedMax = 6;
            burst.lifetimeMin = 0.4f;
            burst.lifetimeMax = 0.8f;
            burst.sizeStart = 0.6f;
            burst.upwardBias = 0.5f;
          }};
}

// The dust is shared by the three throwers, while each builder adds the pool of its own
// projectile. Without a pooler nothing is registered, and the body and machine are built all the
// same.
void AddThrowerPools(BossBuild& b) {
  if (!b.pooler) return;
  AddPool(*b.pooler, DustTemplate(), kDustPool);
}

// --- the machines ----------------------------------------------------------------------

struct AttackTimes {
  // Times count from the start of the attack and grow in order. ThrowerController turns them into
  // fractions of length, so length must cover the last event and must not be zero.
  std::vector<std::pair<float, const char*>> events;  // seconds, name
  float length = 1;
};

// Golem: all three stones made at once, then aim and throw each in turn.
AttackTimes GolemTimes(const BossData& d) {
  // With an upDuration of 1 and a moveTargetDuration of 0.8, the stones are made at 0.1 s and the
  // first aim is at 1.2. The aims then follow every 1.2 s, at 1.2, 2.4 and 3.6, with the throws at
  // 1.5, 2.7 and 3.9, and the clip ends at 4.8.
  AttackTimes t;
  float at = 0.1f;
  t.events.push_back({at, "_createStone"});
  at += d.upDuration + kAfterLanding;
  for (int i = 0; i < 3; ++i) {
    t.events.push_back({at, "FindTarget"});
    t.events.push_back({at + kAimToThrow, "_throwStone"});
    // The next aim waits for the throw, the whole flight and the pause. After the third stone this
    // same sum gives the clip its end, so the last stone has time to land too.
    at += kAimToThrow + d.moveTargetDuration + kAfterLanding;
  }
  t.length = at;
  return t;
}

// Rainbow: make, aim and throw one stone, three times.
AttackTimes RainbowTimes(const BossData& d) {
  // The rise is inside the loop here, so a round takes longer than the Golem's. With an upDuration
  // of 1 and a moveTargetDuration of 0.8 it is 2.3 s: stones are made at 0.1, 2.4 and 4.7 s, the
  // first is aimed at 1.2 and thrown at 1.5, and the clip ends at 7.0.
  AttackTimes t;
  float at = 0.1f;
  for (int i = 0; i < 3; ++i) {
    t.events.push_back({at, "_createStone"});
    at += d.upDuration + kAfterLanding;
    t.events.push_back({at, "FindTarget"});
    t.events.push_back({at + kAimToThrow, "_throwStone"});
    at += kAimToThrow + d.moveTargetDuration + kAfterLanding;
  }
  t.length = at;
  return t;
}

// The machine shared by Golem and Rainbow, which differ in their walking behaviour and attack
// times. Run can be any state behaviour with an attackCooldown field. Walk goes to Attack on the
// "Attack" trigger, and the state comes back on "Run" or at the end of its clip, whichever is
// first.
template <class Run>
std::shared_ptr<const eng::AnimatorController> ThrowerController(const char* name, const BossData& data,
                                                                 const AttackTimes& times) {
  auto c = std::make_shared<eng::AnimatorController>(name);
  c->AddTrigger("Attack");
  c->AddTrigger("Run");
  c->AddState("Walk", {.length = 1.2f}).AddBehaviour<Run>([cooldown = data.attackCooldown](Run& r) {
    r.attackCooldown = cooldown;
  });
  auto attack = c->AddState("Attack", {.length = times.length, .loop = false});
  // Events are placed by fraction of the clip: a throw at 1.5 s in a clip of 4.8 s goes in at
  // 0.3125. Since the state has the same length, each event still fires at its time in seconds.
  for (const auto& [seconds, event] : times.events) attack.AddEvent(seconds / times.length, event);
  c->AddTransition("Walk", "Attack").WhenTrigger("Attack");
  c->AddTransition("Attack", "Walk").WhenTrigger("Run");
  // An attack that had no stones to throw (made too soon after the last)
  // ends with its clip.
  c->AddTransition("Attack", "Walk").ExitTime(1);
  return c;
}

// Fly lasts until the "ThrowHead" bool is set; Throw then plays once and returns by itself. The
// name is used twice, for the bool that starts the throw and for the event inside it, and these
// are separate things: EventSound listens to the event.
std::shared_ptr<const eng::AnimatorController> WitherController(const BossData& data) {
  auto c = std::make_shared<eng::AnimatorController>("Wither");
  c->AddBool("ThrowHead");
  c->AddState("Fly", {.length = 1.4f}).AddBehaviour<WitherFly>([duration = data.duration](WitherFly& f) {
    f.duration = duration;
  });
  // Both event times are divided by this constant, so they stay at 0.3 s and 0.8 s (fractions 0.25
  // and about 0.67) if the clip is made longer. It must stay above 0.8 for the second event to
  // fit.
  constexpr float kThrowLength = 1.2f;
  c->AddState("Throw", {.length = kThrowLength, .loop = false})
      .AddEvent(0.3f / kThrowLength, "FindTarget")
      .AddEvent(0.8f / kThrowLength, "ThrowHead")
      .AddBehaviour<ClearBoolOnExit>([](ClearBoolOnExit& b) { b.parameter = kThrowHeadBool; });
  c->AddTransition("Fly", "Throw").When("ThrowHead", true);
  c->AddTransition("Throw", "Fly").ExitTime(1);
  return c;
}

// An empty pivot that marks a place on the boss; the attack components are given its address.
eng::GameObject& CallPoint(eng::GameObject& parent, const char* name, eng::Vec3 position) {
  return Pivot(parent, name, position);
}

}  // namespace

// --- the bodies ---------------------------------------------------------------------------

// A hulking stone giant: a blocky boulder torso, a small head sunk between
// huge shoulders, long arms ending in fists, mossy patches and glowing
// cracks. The three stones appear over its head and fists before it throws.
Boss& BuildGolem(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 rock{0.5f, 0.47f, 0.44f, 1}, rockDark{0.34f, 0.32f, 0.3f, 1}, moss{0.36f, 0.5f, 0.22f, 1},
      crack{1, 0.55f, 0.15f, 1};
  auto& motion = root.AddComponent<BossIdleMotion>();
  // The hashes must match the state names given in ThrowerController, or the swings tied to them
  // do not play.
  const int walk = eng::Animator::StringToHash("Walk"), attack = eng::Animator::StringToHash("Attack");
  eng::GameObject& body = Pivot(root, "Body", {0, 0, 0});
  Part(body, "Torso", eng::Shape::Box, rock, {0, 2.6f, 0}, {2.8f, 2.2f, 1.8f}, {0, 0, 3})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Part(body, "Belly", eng::Shape::Box, rockDark, {0, 1.45f, 0.1f}, {2.0f, 0.9f, 1.5f});
  Part(body, "Moss", eng::Shape::Box, moss, {-0.7f, 3.75f, 0.1f}, {1.2f, 0.15f, 1.2f}, {0, 20, 0});
  Part(body, "Head", eng::Shape::Box, rock, {0, 4.0f, 0.5f}, {1.0f, 0.8f, 0.9f});
  Glow(Part(body, "EyeLeft", eng::Shape::Box, crack, {-0.25f, 4.05f, 0.96f}, {0.25f, 0.12f, 0.05f}));
  Glow(Part(body, "EyeRight", eng::Shape::Box, crack, {0.25f, 4.05f, 0.96f}, {0.25f, 0.12f, 0.05f}));
  Glow(Part(body, "Crack", eng::Shape::Box, crack, {0.3f, 2.6f, 0.91f}, {0.08f, 1.2f, 0.02f}, {0, 0, 20}));
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    Part(body, "Shoulder", eng::Shape::Sphere, rockDark, {1.7f * s, 3.4f, 0}, {1.3f, 1.2f, 1.3f});
    eng::GameObject& arm = Pivot(body, side < 0 ? "ArmLeft" : "ArmRight", {1.8f * s, 3.3f, 0});
    Part(arm, "Upper", eng::Shape::Box, rock, {0.1f * s, -0.9f, 0}, {0.8f, 1.6f, 0.8f});
    Part(arm, "Fist", eng::Shape::Box, rockDark, {0.15f * s, -2.0f, 0.1f}, {1.1f, 0.9f, 1.1f});
    // Each arm carries two swings, tied to different states. In the walk the arms are half a cycle
    // apart and each moves with the opposite leg; in the attack both have phase 0 and rise
    // together.
    motion.Add(arm.transform(), {25, 0, 0}, 0.8f, side < 0 ? 0 : eng::kPi, walk);
    motion.Add(arm.transform(), {-60, 0, 0}, 0.7f, 0, attack);  // both arms heave up to throw
    eng::GameObject& leg = Pivot(body, side < 0 ? "LegLeft" : "LegRight", {0.8f * s, 1.1f, 0});
    Part(leg, "Pillar", eng::Shape::Box, rockDark, {0, -0.55f, 0}, {0.9f, 1.1f, 1.0f});
    motion.Add(leg.transform(), {20, 0, 0}, 0.8f, side < 0 ? eng::kPi : 0, walk);
  }

  auto& golem = root.AddComponent<Golem>();
  auto& attackComponent = root.AddComponent<GolemAttack>();
  // The call points are children of the root, not of the arms, so a stone's starting place does
  // not swing with the fists. The middle one is higher than the other two, 5.4 against 4.6, to
  // clear the head.
  attackComponent.leftCall = &CallPoint(root, "LeftCall", {-2.2f, 4.6f, 0.6f});
  attackComponent.rightCall = &CallPoint(root, "RightCall", {2.2f, 4.6f, 0.6f});
  attackComponent.midCall = &CallPoint(root, "MidCall", {0, 5.4f, 0.3f});
  attackComponent.canCreate = true;
  auto& animator = root.AddComponent<eng::Animator>();
  // The event times and the stones in the pool below are both set from the same BossData, which
  // keeps the clip in step with the flights. Give both the same data if either is changed.
  animator.controller = ThrowerController<GolemRun>("Golem", data, GolemTimes(data));
  attackComponent.animator = &animator;
  motion.animator = &animator;
  auto& grunt = root.AddComponent<EventSound>();
  // GolemTimes places this event three times, so the heave is heard once for each throw.
  grunt.event = "_throwStone";
  grunt.clip = Sound("GolemHeave", 2, ShriekSamples);

  if (b.pooler) {
    auto thud = Sound("GolemStoneThud", 3, ThudSamples);
    AddPool(*b.pooler,
            StoneTemplate(
                "GolemStone", rock, moss, []() -> Boss* { return Golem::instance; }, thud, data),
            kStonePool);
  }
  AddThrowerPools(b);
  return golem;
}

// A rainbow-striped crystal creature: a round body banded in seven
// colours, a crown of prism spikes, short legs and a shining gem over its
// head where each stone is made.
Boss& BuildRainbow(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  const eng::Vec4 bands[7] = {{0.95f, 0.2f, 0.2f, 1}, {1, 0.55f, 0.1f, 1}, {1, 0.9f, 0.15f, 1},
                              {0.3f, 0.85f, 0.3f, 1}, {0.2f, 0.6f, 1, 1},  {0.35f, 0.3f, 0.9f, 1},
                              {0.75f, 0.3f, 0.9f, 1}};
  auto& motion = root.AddComponent<BossIdleMotion>();
  const int walk = eng::Animator::StringToHash("Walk");
  eng::GameObject& body = Pivot(root, "Body", {0, 0, 0});
  motion.hover = &body.transform();
  motion.hoverHeight = 0.15f;
  motion.hoverFrequency = 1.2f;
  // Bands sit 0.42 apart and a cylinder is twice its y scale high, 2 times 0.21, so they touch
  // without gaps. The width falls by 0.32 for each step from the middle: 2.7 at i = 3 and 1.74 at
  // both ends. The widest band alone casts the shadow.
  for (int i = 0; i < 7; ++i) {
    float y = 1.2f + 0.42f * static_cast<float>(i);
    float w = 2.7f - std::abs(static_cast<float>(i) - 3) * 0.32f;
    Part(body, "Band", eng::Shape::Cylinder, bands[i], {0, y, 0}, {w, 0.21f, w})
        .GetComponent<eng::MeshRenderer>()
        ->castShadow = i == 3;
  }
  for (int i = 0; i < 5; ++i) {
    // Five spikes 72 degrees apart on a circle of radius 0.8. The tilt uses the same angle, so
    // each leans 20 degrees outward: at a = 0 the spike stands on +x and is turned -20 about z.
    // Stepping the colours by two gives bands 0, 2, 4, 6 and 1, so none repeats.
    float a = static_cast<float>(i) * 2 * eng::kPi / 5;
    Glow(Part(body, "Prism", eng::Shape::Cone, bands[(i * 2) % 7], {std::cos(a) * 0.8f, 4.3f, std::sin(a) * 0.8f},
              {0.35f, 0.9f, 0.35f}, {std::sin(a) * 20, 0, -std::cos(a) * 20}));
  }
  Part(body, "EyeLeft", eng::Shape::Sphere, {1, 1, 1, 1}, {-0.45f, 3.0f, 1.2f}, {0.45f, 0.5f, 0.2f});
  Part(body, "EyeRight", eng::Shape::Sphere, {1, 1, 1, 1}, {0.45f, 3.0f, 1.2f}, {0.45f, 0.5f, 0.2f});
  Part(body, "PupilLeft", eng::Shape::Sphere, {0.05f, 0.05f, 0.1f, 1}, {-0.45f, 3.0f, 1.32f}, {0.22f, 0.26f, 0.1f});
  Part(body, "PupilRight", eng::Shape::Sphere, {0.05f, 0.05f, 0.1f, 1}, {0.45f, 3.0f, 1.32f}, {0.22f, 0.26f, 0.1f});
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    // The legs hang from the root because the body is what hovers here; under the body the feet
    // would bob up and down with it.
    eng::GameObject& leg = Pivot(root, side < 0 ? "LegLeft" : "LegRight", {0.7f * s, 1.0f, 0});
    Part(leg, "Leg", eng::Shape::Capsule, bands[5], {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f});
    motion.Add(leg.transform(), {30, 0, 0}, 1.3f, side < 0 ? 0 : eng::kPi, walk);
  }
  // One call point is enough, as RainbowTimes makes one stone at a time. The gem is its visible
  // mark, and being on the root it keeps its height while the body hovers.
  eng::GameObject& gem = CallPoint(root, "MidCall", {0, 5.6f, 0.4f});
  Glow(Part(gem, "Gem", eng::Shape::Sphere, {1, 1, 1, 0.8f}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}));

  auto& rainbow = root.AddComponent<Rainbow>();
  auto& attackComponent = root.AddComponent<RainbowAttack>();
  attackComponent.midCall = &gem;
  auto& animator = root.AddComponent<eng::Animator>();
  animator.controller = ThrowerController<RainbowRun>("Rainbow", data, RainbowTimes(data));
  attackComponent.animator = &animator;
  motion.animator = &animator;
  auto& hum = root.AddComponent<EventSound>();
  hum.event = "_createStone";
  hum.clip = Sound("RainbowMake", 2, [] {
    std::vector<float> s =
        synth::Tone({.wave = synth::Wave::Triangle, .seconds = 0.4f, .startHz = 520, .endHz = 1560, .amplitude = 0.5f});
    // The release from 0.25 s takes 0.15 s and ends with the 0.4 s tone.
    synth::ApplyAdsr(s, {.attack = 0.05f, .decay = 0.1f, .sustain = 0.6f, .release = 0.15f}, 0.25f);
    return s;
  });

  if (b.pooler) {
    auto chime = Sound("RainbowStoneThud", 3, ChimeThudSamples);
    AddPool(*b.pooler,
            StoneTemplate(
                "RainbowStone", {0.85f, 0.55f, 0.95f, 1}, {0.4f, 0.85f, 1, 1},
                []() -> Boss* { return Rainbow::instance; }, chime, data),
            kStonePool);
  }
  AddThrowerPools(b);
  return rainbow;
}

// A three-headed flying skeleton in dark grey: a ribbed chest tapering to a
// ghostly tail, a big middle skull and two smaller skulls on the shoulders,
// which it tears off and hurls; they grow back.
Boss& BuildWither(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 bone{0.2f, 0.2f, 0.24f, 1}, boneLight{0.32f, 0.32f, 0.38f, 1}, eye{0.5f, 0.9f, 1, 1};
  auto& motion = root.AddComponent<BossIdleMotion>();
  eng::GameObject& body = Pivot(root, "Body", {0, 2.6f, 0});
  motion.hover = &body.transform();
  // This body rests 2.6 above the root, where the other hovering pivots rest at zero, so the hover
  // has to be told its rest position. It is read back from the pivot, so moving the body needs a
  // change in one place.
  motion.hoverRest = body.transform().localPosition();
  motion.hoverHeight = 0.35f;
  motion.hoverFrequency = 0.7f;
  Part(body, "Spine", eng::Shape::Capsule, bone, {0, -0.2f, 0}, {0.5f, 1.3f, 0.5f});
  // Each rib is 0.42 lower and narrower than the last, from 1.9 wide at y 0.5 to 1.15 at y -0.76,
  // which tapers the chest toward the tail.
  for (int i = 0; i < 4; ++i) {
    float y = 0.5f - 0.42f * static_cast<float>(i);
    Part(body, "Rib", eng::Shape::Torus, boneLight, {0, y, 0.1f}, {1.9f - 0.25f * i, 0.5f, 1.2f - 0.15f * i});
  }
  Part(body, "Shoulders", eng::Shape::Box, bone, {0, 0.95f, 0}, {3.4f, 0.45f, 0.6f});
  eng::GameObject& tail = Pivot(body, "Tail", {0, -1.4f, -0.2f});
  Part(tail, "Wisp", eng::Shape::Cone, {0.15f, 0.15f, 0.2f, 0.8f}, {0, -0.5f, -0.4f}, {0.7f, 1.4f, 0.5f}, {-150, 0, 0});
  motion.Add(tail.transform(), {0, 0, 18}, 0.9f);
  eng::GameObject& middle = Pivot(body, "MiddleHead", {0, 1.75f, 0.1f});
  Part(middle, "Skull", eng::Shape::Box, boneLight, {0, 0, 0}, {1.3f, 1.15f, 1.2f})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Glow(Part(middle, "EyeLeft", eng::Shape::Sphere, eye, {-0.3f, 0.12f, 0.6f}, {0.28f, 0.24f, 0.1f}));
  Glow(Part(middle, "EyeRight", eng::Shape::Sphere, eye, {0.3f, 0.12f, 0.6f}, {0.28f, 0.24f, 0.1f}));
  Part(middle, "Jaw", eng::Shape::Box, bone, {0, -0.5f, 0.2f}, {1.0f, 0.25f, 0.9f});
  motion.Add(middle.transform(), {0, 10, 4}, 0.4f);

  auto& attackComponent = root.AddComponent<WitherAttack>();
  eng::GameObject* sideHeads[2] = {};
  eng::Transform* mounts[2] = {};
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    // Mount and head are separate objects: the sway is put on the mount, and the head hangs from
    // it at zero offset. A head can then be switched off while its mount stays to mark the place
    // on the shoulder.
    eng::GameObject& mount = Pivot(body, side < 0 ? "LeftHeadMount" : "RightHeadMount", {1.45f * s, 1.55f, 0});
    eng::GameObject& head = Pivot(mount, side < 0 ? "LeftHead" : "RightHead", {0, 0, 0});
    Part(head, "Skull", eng::Shape::Box, bone, {0, 0, 0}, {0.95f, 0.85f, 0.95f});
    Glow(Part(head, "EyeLeft", eng::Shape::Sphere, eye, {-0.22f, 0.1f, 0.46f}, {0.2f, 0.2f, 0.1f}));
    Glow(Part(head, "EyeRight", eng::Shape::Sphere, eye, {0.22f, 0.1f, 0.46f}, {0.2f, 0.2f, 0.1f}));
    // The phases 0 and 1.5 keep the two side heads from nodding in step.
    motion.Add(mount.transform(), {6, 14 * s, 0}, 0.55f, side < 0 ? 0 : 1.5f);
    sideHeads[side < 0 ? 0 : 1] = &head;
    mounts[side < 0 ? 0 : 1] = &mount.transform();
  }
  // Index 0 is the left side and 1 the right in both arrays, as filled by the loop, so a head and
  // its mount stay paired.
  attackComponent.leftHead = sideHeads[0];
  attackComponent.rightHead = sideHeads[1];
  attackComponent.leftHeadTransform = mounts[0];
  attackComponent.rightHeadTransform = mounts[1];

  auto& wither = root.AddComponent<Wither>();
  auto& animator = root.AddComponent<eng::Animator>();
  animator.controller = WitherController(data);
  motion.animator = &animator;
  auto& shriek = root.AddComponent<EventSound>();
  // Fires 0.8 s into Throw, 0.5 s after the aim, and not when the bool of the same name is set.
  shriek.event = "ThrowHead";
  shriek.clip = Sound("WitherShriek", 2, ShriekSamples);

  if (b.pooler) AddPool(*b.pooler, WitherHeadTemplate(data), kHeadPool);
  AddThrowerPools(b);
  return wither;
}

}  // namespace game::boss_parts
