/*
 * Turns a chapter's row in bosses.json into a boss that is ready to be switched on, with its body,
 * health bar, warning banner and attack pools. ReadBossData picks the row, looks its kind up in
 * the kKinds table and lets that kind's reader fill a BossData; BuildBossContent then uses the
 * same table to call the matching body builder. The builder adds the shapes, the idle motion and
 * the Boss component, and the shared code around it supplies physics, hit points and screen
 * pieces. The boss stays inactive until the chapter wakes it, and a watcher on the bar follows
 * that state. Pools are added by name, so asking for one again changes nothing.
 */
#include "game/content/BossContent.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "game/content/BossParts.h"
#include "game/content/DataFile.h"
#include "game/enemies/Bat.h"
#include "game/enemies/Boss.h"
#include "game/enemies/CrosshairMarker.h"
#include "game/enemies/Dragon3.h"
#include "game/enemies/DragonBall.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/HealthBar.h"
#include "game/player/MusicManager.h"
#include "game/types.h"
#include "game/ui/UIManager.h"

// Sections:
//   1. reading bosses.json
//   2. small scene components (the bar's watcher, the banner)
//   3. shared parts (BossParts.h), the bombers' pools and bodies; the
//      other kinds are built in DinoSpiderContent.cpp,
//      ThrowerContent.cpp and TeleporterContent.cpp
//   5. the screen pieces
//   6. the builder

namespace game {

using namespace boss_parts;

// --- 1. reading bosses.json ------------------------------------------------------------

namespace {

constexpr const char* kFile = "bosses.json";
// Bounds the chapter numbers accepted from the file and sets how many chapters CheckBossData()
// goes through.
constexpr int32_t kChapters = 11;

// Reads the values that all kinds share; ReadBossData calls it before the kind's own reader.
void ReadCommon(const DataNode& kind, BossData& out) {
  out.displayName = kind.String("displayName");
  out.spawnRadius = kind.Float("spawnRadius", {.min = 1, .max = 19});
  out.bossHeight = kind.Float("bossHeight", {.min = 0});
  out.resetPopUpTime = kind.Float("resetPopUpTime", {.min = 0.01});
  out.timeGetDamage = kind.Float("timeGetDamage", {.min = 0.01});
  out.colliderRadius = kind.Float("colliderRadius", {.min = 0.1});
}

// Serves the Bat directly and is the first step of ReadDragon, so a new required field here must
// be present for both kinds in the file.
void ReadBomber(const DataNode& kind, BossData& out) {
  out.rotateSpeed = kind.Float("rotateSpeed", {.min = 1});
  // Below 3 seconds a cycle would have no roaming at all.
  out.duration = kind.Float("duration", {.min = 3});
  out.radius = kind.Float("radius", {.min = 2});
  out.beamRadius = kind.Float("beamRadius", {.min = 0.1});
  out.canBeam = kind.Bool("canBeam");
}

void ReadDragon(const DataNode& kind, BossData& out) {
  ReadBomber(kind, out);
  out.ballDuration = kind.Float("ballDuration", {.min = 0.05});
  for (const DataNode& point : kind.Array("launchPoints", 1)) {
    std::vector<DataNode> xyz = point.Elements();
    // The count is checked before the three elements are indexed; a point with two numbers is
    // refused with its count in the message.
    if (xyz.size() != 3) point.Fail("", eng::Cat("must be [x, y, z], not ", xyz.size(), " numbers"));
    // Points are appended, so `out` has to come in with an empty list; ReadBossData hands over a
    // fresh BossData.
    out.launchPoints.push_back({xyz[0].AsFloat(), xyz[1].AsFloat(), xyz[2].AsFloat()});
  }
}

// Seconds of a cycle's part: at least a frame, at most ten minutes.
const Bounds kSeconds{.min = 0.02, .max = 600};

void ReadDino(const DataNode& kind, BossData& out) {
  out.rotateSpeed = kind.Float("rotateSpeed", {.min = 1});
  // The file's walkDuration lands in the shared `duration` field, as it does for Huggy and Wuggy;
  // Wither stores its flyDuration there.
  out.duration = kind.Float("walkDuration", kSeconds);
  // Zero is allowed here, unlike the times that use kSeconds.
  out.walkTimer = kind.Float("walkTimer", {.min = 0, .max = 600});
  out.runDuration = kind.Float("runDuration", kSeconds);
  out.beamDuration = kind.Float("beamDuration", kSeconds);
  out.beamTimer = kind.Float("beamTimer", kSeconds);
  out.laserReach = kind.Float("laserReach", {.min = 0.5, .max = 30});
  out.laserWidth = kind.Float("laserWidth", {.min = 0.05, .max = 5});
  out.laserDamageRate = kind.Float("laserDamageRate", {.min = 0});
}

void ReadSpider(const DataNode& kind, BossData& out) {
  out.rotateSpeed = kind.Float("rotateSpeed", {.min = 1});
  out.radius = kind.Float("radius", {.min = 2});
  out.idleDuration = kind.Float("idleDuration", kSeconds);
  out.runDuration = kind.Float("runDuration", kSeconds);
  // Zero is a valid count, so a spider may come without any small ones.
  out.miniSpiders = kind.Int("miniSpiders", {.min = 0, .max = 8});
  out.miniHp = kind.Float("miniHp", {.min = 1});
  out.miniSpawnRadius = kind.Float("miniSpawnRadius", {.min = 0.5, .max = 9});
  out.bulletSpeed = kind.Float("bulletSpeed", {.min = 0.1});
  out.bulletLife = kind.Float("bulletLife", kSeconds);
}

// Shared by Golem and Rainbow. It leaves duration, radius and rotateSpeed alone, so these keep the
// defaults of BossData.
void ReadThrower(const DataNode& kind, BossData& out) {
  out.attackCooldown = kind.Float("attackCooldown", kSeconds);
  out.upDuration = kind.Float("upDuration", kSeconds);
  out.moveTargetDuration = kind.Float("moveTargetDuration", kSeconds);
  out.pulseRadius = kind.Float("pulseRadius", {.min = 0.1, .max = 10});
}

void ReadWither(const DataNode& kind, BossData& out) {
  out.duration = kind.Float("flyDuration", kSeconds);
  out.moveTargetDuration = kind.Float("moveTargetDuration", kSeconds);
  out.pulseRadius = kind.Float("pulseRadius", {.min = 0.1, .max = 10});
}

void ReadHuggy(const DataNode& kind, BossData& out) {
  out.rotateSpeed = kind.Float("rotateSpeed", {.min = 1});
  out.duration = kind.Float("walkDuration", kSeconds);
  out.patrolDuration = kind.Float("patrolDuration", kSeconds);
  out.playerRadius = kind.Float("playerRadius", {.min = 1, .max = 19});
  out.jumpDuration = kind.Float("jumpDuration", kSeconds);
}

void ReadWuggy(const DataNode& kind, BossData& out) {
  out.rotateSpeed = kind.Float("rotateSpeed", {.min = 1});
  out.duration = kind.Float("walkDuration", kSeconds);
  out.teleDuration = kind.Float("teleDuration", kSeconds);
  out.patrolRadius = kind.Float("patrolRadius", {.min = 2, .max = 19});
  out.teleRadius = kind.Float("teleRadius", {.min = 1, .max = 12});
  out.jumpDuration = kind.Float("jumpDuration", kSeconds);
  out.jumpDuration2 = kind.Float("jumpDuration2", kSeconds);
  // May be negative, unlike the other values read here, whose minimums all lie above zero.
  out.baseYPos = kind.Float("baseYPos", {.min = -4, .max = 4});
}

using Reader = void (*)(const DataNode& kind, BossData& out);
using Builder = Boss& (*)(boss_parts::BossBuild& b);

// The name does three jobs: it is what a chapter's "boss" field must say, the key of the values
// under "kinds", and the name given to the boss's object. Renaming a row therefore means changing
// the data file too.
struct Kind {
  const char* name;
  Reader read;
  Builder build;
  eng::Vec4 barColor;  // the full end of its health bar
};

// A boss kind is one row here: its values' reader and its body's builder.
const std::array<Kind, 9> kKinds = {{
    {"Bat", ReadBomber, boss_parts::BuildBat, {0.62f, 0.26f, 0.9f, 1}},
    {"Dragon3", ReadDragon, boss_parts::BuildDragon, {1, 0.48f, 0.1f, 1}},
    {"Dino", ReadDino, boss_parts::BuildDino, {0.35f, 0.8f, 0.3f, 1}},
    {"Spider", ReadSpider, boss_parts::BuildSpider, {0.55f, 0.9f, 0.2f, 1}},
    {"Golem", ReadThrower, boss_parts::BuildGolem, {0.7f, 0.62f, 0.5f, 1}},
    {"Rainbow", ReadThrower, boss_parts::BuildRainbow, {0.95f, 0.4f, 0.85f, 1}},
    {"Wither", ReadWither, boss_parts::BuildWither, {0.45f, 0.45f, 0.55f, 1}},
    {"Huggy", ReadHuggy, boss_parts::BuildHuggy, {0.2f, 0.45f, 1, 1}},
    {"Wuggy", ReadWuggy, boss_parts::BuildWuggy, {1, 0.8f, 0.15f, 1}},
}};

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// for the whole program; an unknown name gives null.
const Kind* FindKind(std::string_view name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

// Joins the names for the error message, as in "Bat, Dragon3, Dino"; the first one gets no comma
// before it.
std::string KindList() {
  std::string out;
  for (const Kind& k : kKinds) out = out.empty() ? std::string(k.name) : eng::Cat(out, ", ", k.name);
  return out;
}

}  // namespace

// Built on the first call and then shared, so callers may keep the reference.
const std::vector<std::string>& BossKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Kind& k : kKinds) out.emplace_back(k.name);
    return out;
  }();
  return names;
}

// Reads one chapter's boss, or ends in a DataError that names the field. Hit points come from the
// chapter's row and the rest from the kind, so two chapters can use the same boss with different
// strength.
BossData ReadBossData(const DataFile& bosses, int32_t chapter) {
  DataNode root = bosses.Root();
  DataNode kinds = root.Child("kinds");
  std::vector<DataNode> chapters = root.Array("chapters", 1);

  const DataNode* entry = nullptr;
  // Goes on after a match, so that a second row for the same chapter is noticed and the numbers of
  // later rows are checked too.
  for (const DataNode& c : chapters) {
    int32_t n = c.Int("chapter", {.min = 1, .max = kChapters});
    if (n != chapter) continue;
    if (entry) c.Fail("chapter", eng::Cat("chapter ", chapter, " is listed twice"));
    // Points into `chapters`, which must stay unchanged while `entry` is in use.
    entry = &c;
  }
  // Fail() must not return: `entry` is dereferenced right below, and `kind` after the next check.
  if (!entry) root.Fail("chapters", eng::Cat("has no entry for chapter ", chapter));

  BossData out;
  out.chapter = chapter;
  out.kind = entry->String("boss");
  const Kind* kind = FindKind(out.kind);
  if (!kind) entry->Fail("boss", eng::Cat("must be one of ", KindList(), ", not \"", out.kind, "\""));
  out.hp = entry->Float("hp", {.min = 1});
  DataNode values = kinds.Child(kind->name);
  ReadCommon(values, out);
  kind->read(values, out);
  return out;
}

// Reads all the chapters and drops the results; the first bad one ends the check with its error.
// The values of a kind that no chapter names are not looked at.
void CheckBossData() {
  DataFile file(kFile);
  for (int32_t chapter = 1; chapter <= kChapters; ++chapter) ReadBossData(file, chapter);
}

// --- 2. small scene components -----------------------------------------------------------

namespace {

// Shows the boss's bar while the boss is active. It watches from the bar's
// side so that nothing reaches across objects while a scene is torn down.
class BossBarWatch : public eng::Component {
 public:
  // Neither pointer is owned; the builder sets both, and a null in either turns the watcher off.
  const eng::GameObject* boss = nullptr;
  eng::GameObject* shown = nullptr;

  // Runs after the frame's updates, so a boss that was woken or switched off in them shows in the
  // bar in the same frame. The watcher must sit outside the object it hides, or it would switch
  // itself off and never bring the bar back.
  void LateUpdate() override {
    if (!boss || !shown) return;
    bool alive = boss->activeInHierarchy();
    if (shown->activeSelf() != alive) shown->SetActive(alive);
  }
};

// The boss warning: blinks for a few seconds of game time, then hides. The
// boss shows it as the level-up panel opens, so it is there when play resumes.
class WarningBanner : public eng::Component {
 public:
  float seconds = 3;
  float timer = 0;
  eng::Image* image = nullptr;

  // Restarts the countdown whenever the banner is shown, so it can be used more than once.
  void OnEnable() override { timer = seconds; }
  void Update() override {
    timer -= eng::Time::deltaTime();
    if (timer <= 0) {
      // Hiding its own object also stops this Update until the banner is shown again.
      gameObject().SetActive(false);
      return;
    }
    // Swings the alpha between 0.3 and 0.9 four times a second, which makes 12 blinks in the
    // default 3 seconds. Only the background image is touched, so the lettering stays steady.
    if (image) image->color.w = 0.6f + 0.3f * std::sin(timer * 4 * 2 * eng::kPi);
  }
};

}  // namespace

// --- 3. shared parts, the bombers' pools and bodies -------------------------------------

namespace boss_parts {

// Adds a visible shape. The size goes into the mesh and not into the transform, so objects hung
// below a part do not inherit its stretching.
eng::GameObject& Part(eng::GameObject& parent, const char* name, eng::Shape shape, eng::Vec4 color, eng::Vec3 position,
                      eng::Vec3 scale, eng::Vec3 euler) {
  eng::GameObject& g = parent.AddChild(name);
  g.transform().SetLocalPosition(position);
  g.transform().SetLocalRotation(eng::Euler(euler));
  auto& mesh = g.AddComponent<eng::MeshRenderer>(shape, color);
  mesh.meshScale = scale;
  return g;
}

// An empty joint: what hangs below it turns about this point, which is how wings, tail links and
// the crosshair's ring move as one.
eng::GameObject& Pivot(eng::GameObject& parent, const char* name, eng::Vec3 position, eng::Vec3 euler) {
  eng::GameObject& g = parent.AddChild(name);
  g.transform().SetLocalPosition(position);
  g.transform().SetLocalRotation(eng::Euler(euler));
  return g;
}

// Expects a MeshRenderer on the object, so pass it a Part and not a Pivot.
void Glow(eng::GameObject& g) {
  g.GetComponent<eng::MeshRenderer>()->unlit = true;
}

// Takes the part's present rotation as its rest pose, so pose the part before adding it. A
// stateHash of 0 swings in any animator state. Once the fixed table is full, further parts are
// ignored and simply stay still.
void BossIdleMotion::Add(eng::Transform& part, eng::Vec3 amplitude, float frequency, float phase, int stateHash) {
  if (count >= static_cast<int>(swings.size())) return;
  swings[static_cast<size_t>(count++)] = {&part, part.localRotation(), amplitude, frequency, phase, stateHash};
}

void BossIdleMotion::Update() {
  float t = static_cast<float>(eng::Time::time());
  int state = 0;
  // Without an animator the state stays 0, so parts tied to a particular state keep their rest
  // pose.
  if (animator) state = animator->GetCurrentStateInfo().shortNameHash;
  for (int i = 0; i < count; ++i) {
    const Swing& s = swings[static_cast<size_t>(i)];
    // A part whose state is not playing gets a weight of 0 and so returns to rest. At a frequency
    // of 1.6 a part makes 1.6 full swings a second, reaching its whole amplitude to either side.
    float w = s.stateHash == 0 || s.stateHash == state ? std::sin(t * s.frequency * 2 * eng::kPi + s.phase) : 0;
    // Computed from the rest pose each time and not from the last frame, so errors do not add up.
    s.part->SetLocalRotation(s.rest * eng::Euler(s.amplitude * w));
  }
  // Replaces the position outright; a builder that places the hovering object away from the origin
  // has to store that place in hoverRest.
  if (hover)
    hover->SetLocalPosition(hoverRest + eng::Vec3(0, hoverHeight * std::sin(t * hoverFrequency * 2 * eng::kPi), 0));
}

// Tied to enabling, so a pooled effect sounds again on each reuse. Without a MusicManager it stays
// silent.
void EffectSound::OnEnable() {
  if (MusicManager::Instance) MusicManager::Instance->PlayOneShot(clip, SourceAudio::Sound, 0);
}

// The name alone is the key: `maxVoices` and `make` count only on the first call for a name, so
// two different sounds must not share one.
std::shared_ptr<const eng::AudioClip> Sound(const char* name, int maxVoices, std::vector<float> (*make)()) {
  // One clip per name for the whole program: the scenes of later runs share it.
  static std::vector<std::pair<std::string, std::shared_ptr<const eng::AudioClip>>> made;
  for (const auto& [n, clip] : made)
    if (n == name) return clip;
  auto clip = eng::AudioClip::Create({.name = name, .maxVoices = maxVoices}, make());
  made.emplace_back(name, clip);
  return clip;
}

}  // namespace boss_parts

// --- 3b. the attack pools of the bombers ------------------------------------------------------------------

namespace {
// Sizes passed to AddPool; they have no effect when a pool of the same name is already there.
constexpr int32_t kCrosshairPool = 12;
constexpr int32_t kBatBeamPool = 6;
constexpr int32_t kDragonBallPool = 8;

}  // namespace

// A red ring with a cross on the ground; it tightens while the strike comes.
eng::Template boss_parts::CrosshairTemplate() {
  // The name also serves as the pool's tag, since AddPool takes the tag from the template.
  return {"Crosshair", [](eng::GameObject& root) {
            constexpr eng::Vec4 red{1, 0.16f, 0.1f, 0.9f};
            auto& marker = root.AddComponent<CrosshairMarker>();
            // The ring and its bars hang from a pivot of their own, so the marker can change them
            // through `ring` without touching the shade, which hangs from the root.
            eng::GameObject& ring = Pivot(root, "Ring", {0, 0.06f, 0});
            Glow(Part(ring, "Circle", eng::Shape::Torus, red, {0, 0, 0}, {3.0f, 0.25f, 3.0f}));
            Glow(Part(ring, "BarX", eng::Shape::Box, red, {0, 0, 0}, {1.4f, 0.03f, 0.12f}));
            Glow(Part(ring, "BarZ", eng::Shape::Box, red, {0, 0, 0}, {0.12f, 0.03f, 1.4f}));
            // Lies at 0.03, under the ring's 0.06, so the flat shapes do not share a plane and
            // flicker.
            Glow(Part(root, "Shade", eng::Shape::Plane, {1, 0.1f, 0.05f, 0.22f}, {0, 0.03f, 0}, {3.0f, 1, 3.0f}));
            marker.ring = &ring.transform();
          }};
}

namespace {

// A column of violet light that bursts on the spot; the burst switches the
// effect off when its last spark dies.
eng::Template BatBeamTemplate() {
  return {"BatBeam", [](eng::GameObject& root) {
            Glow(Part(root, "Column", eng::Shape::Cylinder, {0.78f, 0.5f, 1, 0.7f}, {0, 5, 0}, {1.1f, 5, 1.1f}));
            // Narrower and brighter than the column around it, and drawn through it because both
            // are partly transparent.
            Glow(Part(root, "Core", eng::Shape::Cylinder, {1, 0.95f, 1, 0.9f}, {0, 5, 0}, {0.45f, 5, 0.45f}));
            auto& burst = root.AddComponent<eng::BurstEffect>();
            burst.count = 40;
            burst.colorMin = {0.55f, 0.2f, 0.95f, 1};
            burst.colorMax = {1, 0.85f, 1, 1};
            burst.speedMin = 3;
            burst.speedMax = 7;
            burst.lifetimeMin = 0.35f;
            burst.lifetimeMax = 0.6f;
            burst.sizeStart = 0.45f;
            burst.upwardBias = 0.6f;
          }};
}

// A glowing fireball with a hot core and a smoky trail.
eng::Template DragonBallTemplate() {
  return {"DragonBall", [](eng::GameObject& root) {
            root.AddComponent<DragonBall>();
            Glow(Part(root, "Flame", eng::Shape::Sphere, {1, 0.42f, 0.08f, 1}, {0, 0, 0}, {0.9f, 0.9f, 0.9f}));
            Glow(Part(root, "Core", eng::Shape::Sphere, {1, 0.92f, 0.45f, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}));
            auto& trail = root.AddComponent<eng::TrailRenderer>();
            trail.time = 0.35f;
            trail.startWidth = 0.7f;
            trail.startColor = {1, 0.5f, 0.1f, 0.85f};
            // The end alpha is 0, so the trail fades out instead of ending in an edge.
            trail.endColor = {0.4f, 0.1f, 0.05f, 0};
          }};
}

}  // namespace

// Gives the pooler a pool once per name; a later call with another size leaves the first as it is.
// It works on either side of the pooler's awakening: before it the pool is queued in `pools`,
// after it the pool is created at once.
void boss_parts::AddPool(ObjectPooler& pooler, eng::Template prefab, int32_t size) {
  if (pooler.Find(prefab.name)) return;
  // Find() is asked first, but a pool may so far only be queued, so the list is searched as well.
  for (const Pool& p : pooler.pools)
    if (p.tag == prefab.name) return;
  if (pooler.awoken()) {
    std::string tag = prefab.name;
    pooler.CreatePool(tag, prefab, size);
    return;
  }
  // The name is copied out before the template is moved from.
  std::string tag = prefab.name;
  pooler.pools.push_back({std::move(tag), std::move(prefab), size});
}

namespace {

// Synthesised on the first call and kept for the whole program, so later bosses share the clip.
std::shared_ptr<const eng::AudioClip> StrikeSound() {
  static const std::shared_ptr<const eng::AudioClip> clip = [] {
    namespace synth = eng::synth;
    std::vector<float> s =
        synth::Tone({.wave = synth::Wave::Noise, .seconds = 0.35f, .startHz = 9000, .endHz = 600, .amplitude = 0.8f});
    // A low sine falling from 140 to 40 Hz puts a thump under the hiss; it starts at 0, together
    // with the noise.
    synth::AddTone(s, 0, {.wave = synth::Wave::Sine, .seconds = 0.35f, .startHz = 140, .endHz = 40});
    synth::ApplyDecay(s, 0.08f);
    // Comes last because mixing and decay both change the peak that it sets to 0.8.
    synth::Normalize(s, 0.8f);
    return eng::AudioClip::Create({.name = "BatStrike", .maxVoices = 3}, std::move(s));
  }();
  return clip;
}

std::shared_ptr<const eng::AudioClip> FireballSound() {
  static const std::shared_ptr<const eng::AudioClip> clip = [] {
    namespace synth = eng::synth;
    std::vector<float> s =
        synth::Tone({.wave = synth::Wave::Noise, .seconds = 0.5f, .startHz = 1800, .endHz = 300, .amplitude = 0.9f});
    // Filters the noise alone: the saw tone is added afterwards and keeps its overtones.
    synth::LowPass(s, 1400);
    synth::AddTone(s, 0, {.wave = synth::Wave::Saw, .seconds = 0.5f, .startHz = 220, .endHz = 70, .amplitude = 0.3f});
    synth::ApplyDecay(s, 0.15f);
    synth::Normalize(s, 0.75f);
    return eng::AudioClip::Create({.name = "DragonFireball", .maxVoices = 4}, std::move(s));
  }();
  return clip;
}

// The bat: a wide dark-violet body hovering at head height, big ribbed
// wings that beat, tall ears, glowing amber eyes and white fangs.
}  // namespace

// Builds the shapes and the Bat component and returns the latter; player, rigidbody and spawn
// radius are filled in by BuildBossContent afterwards.
Boss& boss_parts::BuildBat(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 fur{0.3f, 0.13f, 0.44f, 1}, furLight{0.42f, 0.2f, 0.58f, 1}, membrane{0.2f, 0.07f, 0.3f, 1},
      bone{0.12f, 0.05f, 0.18f, 1}, eye{1, 0.78f, 0.15f, 1}, fang{0.96f, 0.94f, 0.9f, 1};
  auto& idle = root.AddComponent<BossIdleMotion>();
  // The shapes hang from this pivot and not from the root, so hovering moves only the picture
  // while the root and its collider keep their height.
  eng::GameObject& body = Pivot(root, "Body", {0, 2.3f, 0});
  idle.hover = &body.transform();
  // Read after the pivot was placed: the body then hovers between 2.05 and 2.55, which is 2.3 plus
  // or minus 0.25.
  idle.hoverRest = body.transform().localPosition();
  idle.hoverHeight = 0.25f;
  idle.hoverFrequency = 0.8f;

  Part(body, "Torso", eng::Shape::Sphere, fur, {0, 0, 0}, {1.9f, 1.6f, 1.6f})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Part(body, "Belly", eng::Shape::Sphere, furLight, {0, -0.2f, 0.35f}, {1.3f, 1.2f, 1.1f});
  Part(body, "Head", eng::Shape::Sphere, fur, {0, 0.75f, 0.75f}, {1.1f, 1.0f, 1.0f});
  Part(body, "EarLeft", eng::Shape::Cone, fur, {-0.38f, 1.45f, 0.7f}, {0.38f, 0.8f, 0.3f}, {0, 0, 14});
  Part(body, "EarRight", eng::Shape::Cone, fur, {0.38f, 1.45f, 0.7f}, {0.38f, 0.8f, 0.3f}, {0, 0, -14});
  Glow(Part(body, "EyeLeft", eng::Shape::Sphere, eye, {-0.24f, 0.85f, 1.2f}, {0.22f, 0.18f, 0.12f}));
  Glow(Part(body, "EyeRight", eng::Shape::Sphere, eye, {0.24f, 0.85f, 1.2f}, {0.22f, 0.18f, 0.12f}));
  Part(body, "FangLeft", eng::Shape::Cone, fang, {-0.12f, 0.38f, 1.18f}, {0.1f, 0.22f, 0.1f}, {180, 0, 0});
  Part(body, "FangRight", eng::Shape::Cone, fang, {0.12f, 0.38f, 1.18f}, {0.1f, 0.22f, 0.1f}, {180, 0, 0});
  Part(body, "FootLeft", eng::Shape::Cone, bone, {-0.35f, -0.95f, 0}, {0.2f, 0.4f, 0.2f}, {180, 0, 0});
  Part(body, "FootRight", eng::Shape::Cone, bone, {0.35f, -0.95f, 0}, {0.2f, 0.4f, 0.2f}, {180, 0, 0});

  // Each wing hangs from a shoulder pivot that beats about the body's
  // long axis; the membrane has an inner panel, an outer panel bent down
  // and dark finger bones.
  for (int side = -1; side <= 1; side += 2) {
    // The sign mirrors the wing: it flips the sideways offsets and the angles that turn about the
    // upright and long axes.
    float s = static_cast<float>(side);
    eng::GameObject& wing = Pivot(body, side < 0 ? "WingLeft" : "WingRight", {0.8f * s, 0.3f, -0.1f});
    Part(wing, "Inner", eng::Shape::Box, membrane, {1.2f * s, 0, 0}, {2.4f, 0.08f, 1.7f});
    // The inner panel is 2.4 wide and centred at 1.2, so its far edge is at 2.4, and that is where
    // the outer joint goes.
    eng::GameObject& outer = Pivot(wing, "Outer", {2.4f * s, 0, 0}, {0, 0, -18 * s});
    Part(outer, "Panel", eng::Shape::Box, membrane, {1.0f * s, 0, -0.15f}, {2.0f, 0.07f, 1.4f});
    Part(outer, "Tip", eng::Shape::Cone, bone, {2.2f * s, 0, 0.1f}, {0.18f, 0.7f, 0.18f}, {0, 0, -90 * s});
    for (int f = 0; f < 3; ++f) {
      // Gives 0.55, 0 and -0.55 from front to back, while the yaw goes 14, 0, -14, so the bones
      // fan out.
      float z = 0.55f - 0.55f * static_cast<float>(f);
      Part(wing, "Bone", eng::Shape::Box, bone, {1.7f * s, 0.05f, z}, {3.4f, 0.1f, 0.1f}, {0, 14.0f * (1 - f) * s, 0});
    }
    idle.Add(wing.transform(), {0, 0, 32 * s}, 1.6f);
    // Same beat, but 0.6 radians ahead of the shoulder, so the wing flexes. Around its resting
    // bend of 18 degrees the outer panel moves between flat and 36.
    idle.Add(outer.transform(), {0, 0, 18 * s}, 1.6f, 0.6f);
  }

  auto& bat = root.AddComponent<Bat>();
  bat.duration = data.duration;
  bat.radius = data.radius;
  bat.rotateSpeed = data.rotateSpeed;
  bat.beamRadius = data.beamRadius;
  bat.canBeam = data.canBeam;
  // A bit mask made from the layer's number, not the number itself.
  bat.playerLayer = eng::LayerBit(Layers::kPlayer);
  bat.audioClip = StrikeSound();
  // Without a pooler the bat is still built, just with no beam pool of its own.
  if (b.pooler) AddPool(*b.pooler, BatBeamTemplate(), kBatBeamPool);
  return bat;
}

// The dragon: a long red-orange body low over the ground, a raised neck
// and horned head, bat-like wings, four short legs and a swaying tail.
Boss& boss_parts::BuildDragon(BossBuild& b) {
  eng::GameObject& root = b.root;
  const BossData& data = b.data;
  constexpr eng::Vec4 scales{0.9f, 0.3f, 0.1f, 1}, belly{1, 0.68f, 0.3f, 1}, wingColor{0.46f, 0.08f, 0.05f, 1},
      horn{0.96f, 0.9f, 0.74f, 1}, eye{1, 0.95f, 0.3f, 1}, claw{0.25f, 0.08f, 0.04f, 1};
  auto& idle = root.AddComponent<BossIdleMotion>();
  eng::GameObject& body = Pivot(root, "Body", {0, 0, 0});
  idle.hover = &body.transform();
  idle.hoverHeight = 0.08f;
  idle.hoverFrequency = 0.6f;

  Part(body, "Torso", eng::Shape::Capsule, scales, {0, 1.4f, 0}, {1.5f, 1.7f, 1.4f}, {90, 0, 0})
      .GetComponent<eng::MeshRenderer>()
      ->castShadow = true;
  Part(body, "Belly", eng::Shape::Capsule, belly, {0, 1.05f, 0.1f}, {1.1f, 1.4f, 0.9f}, {90, 0, 0});
  for (int i = 0; i < 3; ++i)
    Part(body, "Spine", eng::Shape::Cone, horn, {0, 2.15f, 0.9f - 0.9f * static_cast<float>(i)}, {0.25f, 0.5f, 0.35f});

  eng::GameObject& neck = Pivot(body, "Neck", {0, 1.8f, 1.6f}, {-40, 0, 0});
  Part(neck, "NeckMesh", eng::Shape::Capsule, scales, {0, 0.6f, 0}, {0.7f, 0.75f, 0.7f});
  // Hangs from the body, not from the neck, so the head's sway leaves the neck still.
  eng::GameObject& head = Pivot(body, "Head", {0, 3.0f, 2.6f});
  Part(head, "Skull", eng::Shape::Box, scales, {0, 0, 0}, {1.0f, 0.8f, 1.2f});
  Part(head, "Snout", eng::Shape::Box, scales, {0, -0.15f, 0.85f}, {0.75f, 0.5f, 0.8f});
  Part(head, "Jaw", eng::Shape::Box, belly, {0, -0.4f, 0.7f}, {0.7f, 0.15f, 0.9f});
  Part(head, "HornLeft", eng::Shape::Cone, horn, {-0.32f, 0.6f, -0.3f}, {0.22f, 0.8f, 0.22f}, {-35, 0, 18});
  Part(head, "HornRight", eng::Shape::Cone, horn, {0.32f, 0.6f, -0.3f}, {0.22f, 0.8f, 0.22f}, {-35, 0, -18});
  Glow(Part(head, "EyeLeft", eng::Shape::Sphere, eye, {-0.4f, 0.15f, 0.3f}, {0.16f, 0.16f, 0.2f}));
  Glow(Part(head, "EyeRight", eng::Shape::Sphere, eye, {0.4f, 0.15f, 0.3f}, {0.16f, 0.16f, 0.2f}));
  idle.Add(head.transform(), {6, 8, 0}, 0.45f);

  // The tail: three pivots, each swaying a little later than the last.
  eng::GameObject* link = &Pivot(body, "Tail", {0, 1.3f, -1.9f});
  const float lengths[3] = {1.3f, 1.1f, 0.9f};
  // Each link is a child of the one before, so the sways add up towards the tip. The widths shrink
  // from 0.9 to 0.68 and 0.46, and the phases are 0, -0.7 and -1.4.
  for (int i = 0; i < 3; ++i) {
    float w = 0.9f - 0.22f * static_cast<float>(i);
    Part(*link, "Segment", eng::Shape::Capsule, scales, {0, 0, -lengths[i] * 0.5f}, {w, lengths[i] * 0.55f, w},
         {90, 0, 0});
    idle.Add(link->transform(), {0, 12, 0}, 0.7f, -0.7f * static_cast<float>(i));
    // The last pass leaves `link` on a fourth joint, which carries the spike and has no sway of
    // its own.
    link = &Pivot(*link, "Tail", {0, -0.1f, -lengths[i]});
  }
  Part(*link, "Spike", eng::Shape::Cone, horn, {0, 0, -0.2f}, {0.5f, 0.7f, 0.2f}, {-90, 0, 0});

  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    // Raised in a shallow V and swept back, so they read as wings from the
    // camera's height.
    eng::GameObject& wing =
        Pivot(body, side < 0 ? "WingLeft" : "WingRight", {0.6f * s, 2.0f, 0.4f}, {0, 20 * s, 25 * s});
    Part(wing, "Inner", eng::Shape::Box, wingColor, {1.0f * s, 0, -0.35f}, {2.0f, 0.06f, 1.2f});
    Part(wing, "Outer", eng::Shape::Box, wingColor, {2.4f * s, 0.25f, -0.6f}, {1.3f, 0.05f, 0.8f}, {0, 18 * s, 14 * s});
    Part(wing, "Bone", eng::Shape::Box, claw, {1.5f * s, 0.08f, 0.25f}, {3.0f, 0.1f, 0.1f}, {0, 8 * s, 6 * s});
    idle.Add(wing.transform(), {0, 0, 24 * s}, 0.9f);
    // Runs inside the loop over the sides, so the two legs per side, at 0.9 in front and behind,
    // make four.
    for (int end = -1; end <= 1; end += 2)
      Part(body, "Leg", eng::Shape::Cylinder, claw, {0.6f * s, 0.35f, 0.9f * static_cast<float>(end)},
           {0.4f, 0.35f, 0.4f});
  }

  auto& dragon = root.AddComponent<Dragon3>();
  dragon.radius = data.radius;
  dragon.rotateSpeed = data.rotateSpeed;
  dragon.duration = data.duration;
  dragon.ballDuration = data.ballDuration;
  dragon.beamRadius = data.beamRadius;
  dragon.canBeam = data.canBeam;
  dragon.playerLayer = eng::LayerBit(Layers::kPlayer);
  dragon.audioClip = FireballSound();
  // Each launch point glows a little, so the throws read as coming from it.
  for (size_t i = 0; i < data.launchPoints.size(); ++i) {
    // Attached to the root and not to the body, so the launch points stay put while the body
    // hovers and the head sways.
    eng::GameObject& point = root.AddChild(eng::Cat("SpellPos", i));
    point.transform().SetLocalPosition(data.launchPoints[i]);
    eng::GameObject& ember =
        Part(point, "Ember", eng::Shape::Sphere, {1, 0.6f, 0.15f, 0.85f}, {0, 0, 0}, {0.35f, 0.35f, 0.35f});
    Glow(ember);
    // SpellPos and spell run in step: the same index must mean the same launch point in both.
    dragon.SpellPos.push_back(&point.transform());
    dragon.spell.push_back(&ember);
  }
  if (b.pooler) AddPool(*b.pooler, DragonBallTemplate(), kDragonBallPool);
  return dragon;
}

// --- 5. the screen pieces ---------------------------------------------------------------

namespace {

// Place() uses the anchor as the pivot too, so `pos` is measured from a point of the parent to the
// same point of the widget.
eng::GameObject& Widget(eng::GameObject& parent, const char* name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
  eng::GameObject& g = parent.AddChild(name);
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  return g;
}

// Falls back to the canvas itself when it has no PlayPanel; only a null canvas gives null, and
// then no bar is built.
eng::GameObject* PlayPanelOf(eng::GameObject* canvas) {
  if (!canvas) return nullptr;
  eng::Transform* panel = canvas->transform().Find("PlayPanel");
  return panel ? &panel->gameObject() : canvas;
}

// The boss's bar near the top of the play screen, below the level label
// and the owned-skills strip, with the boss's name over it.
HealthBar& BuildHealthBar(eng::GameObject& parent, const BossData& data, eng::Vec4 fullColor,
                          eng::GameObject*& frameOut) {
  constexpr eng::Vec2 size{860, 54};
  // Anchored by its top edge: in a parent of 1080 x 1920 it covers x from 110 to 970 and y from
  // 1426 to 1480.
  eng::GameObject& bar = Widget(parent, "BossHealthBar", {0.5f, 1}, {0, -440}, size);
  auto& slider = bar.AddComponent<eng::Slider>();
  slider.minValue = 0;
  // The limits must be in place before SetValue, which clamps: against the default maximum of 1, a
  // value of 500 would be stored as 1.
  slider.maxValue = data.hp;
  slider.SetValue(data.hp);

  // A separate object for the visible part, so that it can be hidden while the bar's own object
  // stays active for the watcher.
  eng::GameObject& frame = Widget(bar, "Frame", {0.5f, 0.5f}, {0, 0}, size);
  auto& back = frame.AddComponent<eng::Image>();
  back.color = {0.07f, 0.04f, 0.1f, 0.88f};
  back.cornerRadius = 27;
  // The bar's graphics all let the pointer through, so a touch on them still reaches what lies
  // behind.
  back.raycastTarget = false;
  // Fourteen units smaller than the frame leaves a rim of 7 on each side. The corner radii, 27 and
  // 20, are half of the heights 54 and 40, which makes the ends round.
  eng::GameObject& fillObject = Widget(frame, "Fill", {0.5f, 0.5f}, {0, 0}, {size.x - 14, size.y - 14});
  auto& fill = fillObject.AddComponent<eng::Image>();
  fill.fillMethod = eng::FillMethod::Horizontal;
  fill.cornerRadius = 20;
  fill.raycastTarget = false;
  eng::GameObject& label = Widget(frame, "Name", {0.5f, 0.5f}, {0, 54}, {860, 60});
  auto& text = label.AddComponent<eng::Text>();
  text.text = data.displayName;
  text.fontSize = 42;
  text.bold = true;
  text.raycastTarget = false;

  auto& health = bar.AddComponent<HealthBar>();
  health.slider = &slider;
  health.fill = &fill;
  // Keys run from an empty bar to a full one: red at 0, orange at 0.45 and the kind's own colour
  // at 1.
  health.gradient.keys = {{0, {0.85f, 0.08f, 0.08f, 1}}, {0.45f, {0.95f, 0.55f, 0.1f, 1}}, {1, fullColor}};
  // The slider, fill and gradient are assigned above, so both calls find them in place.
  health._setMaxHealth(data.hp);
  health._setHealth(data.hp);
  // Starts hidden; BossBarWatch shows it once the boss is active. `frameOut` hands the caller the
  // object to switch.
  frame.SetActive(false);
  frameOut = &frame;
  return health;
}

eng::GameObject& BuildWarning(eng::GameObject& canvas) {
  eng::GameObject& banner = Widget(canvas, "WarningText", {0.5f, 0.5f}, {0, 430}, {1080, 190});
  auto& image = banner.AddComponent<eng::Image>();
  image.color = {0.72f, 0.04f, 0.08f, 0.85f};
  image.raycastTarget = false;
  auto& blink = banner.AddComponent<WarningBanner>();
  // The blink gets the banner's background only; the title and the line below it are separate
  // texts.
  blink.image = &image;
  eng::GameObject& title = Widget(banner, "Title", {0.5f, 0.5f}, {0, 28}, {1040, 90});
  auto& big = title.AddComponent<eng::Text>();
  big.text = "WARNING";
  big.fontSize = 84;
  big.bold = true;
  big.raycastTarget = false;
  eng::GameObject& line = Widget(banner, "Line", {0.5f, 0.5f}, {0, -50}, {1040, 60});
  auto& small = line.AddComponent<eng::Text>();
  small.text = "The boss is coming!";
  small.fontSize = 48;
  small.raycastTarget = false;
  // Hidden until its user switches it on, which starts the countdown in WarningBanner::OnEnable.
  banner.SetActive(false);
  return banner;
}

}  // namespace

// --- 6. the builder -------------------------------------------------------------------------

BossContent BuildBossContent(eng::Engine& engine, const BossContentTargets& targets) {
  // The data is read and checked in full before the other overload creates anything, so a bad file
  // leaves no half-made boss in the scene.
  DataFile file(kFile);
  return BuildBossContent(engine, targets, ReadBossData(file, targets.chapter));
}

BossContent BuildBossContent(eng::Engine& engine, const BossContentTargets& targets, const BossData& data) {
  // The data may come straight from a caller instead of ReadBossData, so the kind is looked up
  // again and refused before any object exists.
  const Kind* kind = FindKind(data.kind);
  if (!kind) throw DataError(eng::Cat(kFile, ": chapter ", data.chapter, ": no boss kind named \"", data.kind, "\""));
  BossContent out;

  // The object is built inactive: it wakes when the chapter calls it.
  eng::GameObject& root = engine.CreateObject(data.kind);
  // Switched off before the components go on, so they do not start running while their fields are
  // still being set.
  root.SetActive(false);
  root.SetTag("Enemy");
  root.SetLayer(Layers::kEnemy);
  out.boss = &root;

  // A trigger on a dynamic body: the boss steers by velocity, passes
  // through the crowd and the hero, and its touch reaches the hero's bubble.
  // Some drag, so that a bomber, which stops steering while it strikes,
  // glides to a halt instead of drifting off along its last heading.
  auto& rb = root.AddComponent<eng::Rigidbody>();
  rb.useGravity = false;
  rb.mass = 50;
  rb.drag = 2;
  rb.freezeRotation = true;
  // With gravity off and the vertical position frozen, steering by velocity keeps the boss at its
  // height.
  rb.constraints = eng::RigidbodyConstraints::FreezeRotation | eng::RigidbodyConstraints::FreezePositionY;
  auto& collider = root.AddComponent<eng::SphereCollider>();
  collider.isTrigger = true;
  collider.radius = data.colliderRadius;
  collider.center = {0, 1, 0};

  auto& properties = root.AddComponent<EnemyProperties>();
  // All three start at the same value, which is also the bar's maximum, so the boss begins with a
  // full bar.
  properties.hp = properties.baseHp = properties.curHp = data.hp;
  properties.damage = properties.baseDamage = 0;  // its touch hurts through Boss::damage
  properties.isBoss = true;
  properties.bossHeight = data.bossHeight;
  properties.resetPopUpTime = properties.resetPopUpTimer = data.resetPopUpTime;
  properties.timeGetDamage = data.timeGetDamage;

  BossBuild build{.engine = engine,
                  .root = root,
                  .data = data,
                  .player = targets.player,
                  .pooler = targets.pooler,
                  .followers = &out.followers};
  // The kind's builder creates the component, so the fields common to all bosses can only be set
  // after it returns; a builder must not count on them. It may add to `followers`, which points
  // into `out`.
  Boss& boss = kind->build(build);
  boss.player = targets.player;
  boss.rb = &rb;
  boss.spawnRadius = data.spawnRadius;
  out.component = &boss;

  if (eng::GameObject* panel = PlayPanelOf(targets.canvas)) {
    HealthBar& bar = BuildHealthBar(*panel, data, kind->barColor, out.healthBarObject);
    properties.healthBar = &bar;
    out.healthBar = &bar;
    // Goes on the bar's own object, which stays active, and not on the frame that it switches.
    auto& watch = bar.gameObject().AddComponent<BossBarWatch>();
    watch.boss = &root;
    watch.shown = out.healthBarObject;
  }
  // One banner serves the whole UI: if there is one already it is kept, and out.warning then stays
  // as it was, since it marks only a banner made here.
  if (targets.ui && !targets.ui->warningText && targets.canvas) {
    out.warning = &BuildWarning(*targets.canvas);
    targets.ui->warningText = out.warning;
  }

  if (targets.pooler) {
    // Added for all kinds, beside the pools that a kind's own builder asks for.
    AddPool(*targets.pooler, CrosshairTemplate(), kCrosshairPool);
  }
  return out;
}

}  // namespace game
