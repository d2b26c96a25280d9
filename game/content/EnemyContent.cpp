/*
 * Turns the chapter, enemy and pickup JSON files into checked plain structs, then builds object
 * pools, spawners and a chapter script from them. The readers throw a DataError at the first bad
 * value, and the structs they return hold copies, so the parsed files can go away once reading is
 * done. BuildEnemyContent wraps those structs in templates, whose lambdas capture their settings
 * by value and run later, when a pool makes its objects. Enemy pools and spawner waves are joined
 * by position alone: waves[0] becomes "Enemy1" in both. Loading comes before building, so a bad
 * file leaves the scene untouched. CheckEnemyContentData runs the same readers over all chapters
 * without building anything.
 */
#include "game/content/EnemyContent.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/anim/animator.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "game/content/DataFile.h"
#include "game/content/SkillParts.h"
#include "game/enemies/EnemyFollow.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FloatDamageText.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Chest.h"
#include "game/player/Coin.h"
#include "game/player/EntitesSpawner.h"
#include "game/player/EntityRotate.h"
#include "game/player/Exp.h"
#include "game/player/Heart.h"
#include "game/player/Magnet.h"
#include "game/player/Player.h"
#include "game/player/TNT.h"
#include "game/run/ChapterManager.h"
#include "game/run/Chapters.h"
#include "game/types.h"

// Sections:
//   1. reading the data files (every check names file, field and reason)
//   2. the looks: meshes of enemies, gems and pickups
//   3. templates of enemies, gems, pickups and effects
//   4. the builder

namespace game {

// ---------------------------------------------------------------------------
// 1. Reading
// ---------------------------------------------------------------------------

namespace {

constexpr const char* kChaptersFile = "chapters.json";
// Also quoted in the error for an unknown wave name, so that message points to the file where the
// kind has to be added.
constexpr const char* kEnemiesFile = "enemies.json";
constexpr const char* kPickupsFile = "pickups.json";

// A number as a person writes it in a data file (10, not 1e+01).
std::string Num(float v) {
  // 10.0f prints as "10" and 0.5f falls through to the float form. The 1e9 limit keeps the cast
  // within int64_t and also stops infinity, which equals its own trunc; NaN fails the first
  // comparison.
  if (v == std::trunc(v) && std::fabs(v) < 1e9f) return eng::Cat(static_cast<int64_t>(v));
  return eng::Cat(v);
}

float Positive(const DataNode& n, const char* field) {
  float v = n.Float(field);
  // Written as !(v > 0) and not v <= 0, so that a NaN is refused along with zero and negatives.
  if (!(v > 0)) n.Fail(field, eng::Cat("must be above 0, not ", Num(v)));
  return v;
}

eng::Vec4 ReadColor(const DataNode& n, const char* field) {
  std::vector<DataNode> parts = n.Array(field);
  // The count has to be checked before the loop below, because c has four components and a fifth
  // number would index past them.
  if (parts.size() != 3 && parts.size() != 4)
    n.Fail(field, eng::Cat("must be a colour of 3 or 4 numbers (red, green, blue[, alpha]), not ", parts.size()));
  // Starting from 1 in every component leaves alpha opaque when three numbers are given: [0.2,
  // 0.4, 0.6] becomes {0.2, 0.4, 0.6, 1}.
  eng::Vec4 c{1, 1, 1, 1};
  for (size_t i = 0; i < parts.size(); ++i) c[static_cast<int>(i)] = parts[i].AsFloat({.min = 0, .max = 1});
  return c;
}

eng::Shape ReadShape(const DataNode& n, const char* field) {
  // Names match exactly, case included, so "box" is refused. A new shape needs a row here, its
  // name in the message below and a case in AddEnemyLooks, or enemies with it are drawn as
  // spheres.
  static const std::pair<const char*, eng::Shape> kShapes[] = {
      {"Box", eng::Shape::Box},           {"Sphere", eng::Shape::Sphere}, {"Capsule", eng::Shape::Capsule},
      {"Cylinder", eng::Shape::Cylinder}, {"Cone", eng::Shape::Cone},     {"Torus", eng::Shape::Torus},
  };
  std::string s = n.String(field);
  for (const auto& [name, shape] : kShapes)
    if (s == name) return shape;
  // Fail is [[noreturn]], which is why no return statement follows it.
  n.Fail(field, eng::Cat("must be one of Box, Sphere, Capsule, Cylinder, Cone, Torus, not \"", s, "\""));
}

std::string ReadName(const DataNode& n) {
  // Without this check get<std::string>() would throw the JSON library's own type error, which
  // lacks the data file's name and path. The empty field name makes the report point at this node
  // itself.
  if (!n.json().is_string()) n.Fail("", "must be a string (an enemy kind's name)");
  return n.json().get<std::string>();
}

// Fields read with Positive must be above zero. baseDamage, drag and rotateSpeed may be 0, which
// allows a kind that deals no damage, isn't slowed or doesn't turn.
EnemyKindData ReadKind(const DataNode& n) {
  EnemyKindData k;
  k.name = n.String("name");
  if (k.name.empty()) n.Fail("name", "must not be empty");
  k.baseHp = Positive(n, "baseHp");
  k.baseDamage = n.Int("baseDamage", {.min = 0});
  k.size = Positive(n, "size");
  k.shape = ReadShape(n, "shape");
  k.color = ReadColor(n, "color");
  k.accent = ReadColor(n, "accent");
  k.radius = Positive(n, "radius");
  k.mass = Positive(n, "mass");
  k.drag = n.Float("drag", {.min = 0});
  k.rotateSpeed = n.Float("rotateSpeed", {.min = 0});
  k.timeGetDamage = Positive(n, "timeGetDamage");
  k.resetPopUpTime = Positive(n, "resetPopUpTime");
  return k;
}

std::map<std::string, EnemyKindData> ReadKinds(const DataFile& enemies) {
  std::map<std::string, EnemyKindData> kinds;
  // The nodes point into the JSON held by the DataFile, so `enemies` must outlive this loop.
  // Nothing in the returned map refers back to it.
  for (const DataNode& n : enemies.Root().Array("kinds", 1)) {
    EnemyKindData k = ReadKind(n);
    // emplace would silently keep the first entry of a repeated name, so the duplicate is reported
    // here instead.
    if (kinds.count(k.name)) n.Fail("name", eng::Cat("\"", k.name, "\" is listed twice"));
    // std::move(k) is just a reference until the pair is built, and the pair builds its key first,
    // so k.name is copied before k is emptied.
    kinds.emplace(k.name, std::move(k));
  }
  return kinds;
}

ChapterData ReadChapter(const DataNode& n, const std::map<std::string, EnemyKindData>& kinds) {
  ChapterData c;
  c.chapter = n.Int("chapter", {.min = 1, .max = 11});
  c.hpScale = Positive(n, "hpScale");
  c.damageScale = Positive(n, "damageScale");
  c.maxEnemiesInScene = n.Int("maxEnemiesInScene", {.min = 1});
  c.baseMaxEnemyInScene = n.Int("baseMaxEnemyInScene", {.min = 1});
  c.minRadius = n.Float("minRadius", {.min = 0});
  c.maxRadius = n.Float("maxRadius", {.min = 0});
  // Equal radii are accepted and describe a ring of zero width; a maximum of 5 with a minimum of 8
  // is refused.
  if (c.maxRadius < c.minRadius)
    n.Fail("maxRadius", eng::Cat("must not be below minRadius (", Num(c.minRadius), "), not ", Num(c.maxRadius)));
  c.scaleRate = Positive(n, "scaleRate");
  c.baseScaleRate = Positive(n, "baseScaleRate");
  c.spawnEnemyCooldown = n.Float("spawnEnemyCooldown", {.min = 0});
  c.enemyPoolSize = n.Int("enemyPoolSize", {.min = 1});
  c.coinPerChapter = n.Int("coinPerChapter", {.min = 0, .max = 1000});
  for (const DataNode& w : n.Array("waves")) {
    std::string name = ReadName(w);
    // Waves name their kinds, so the kinds have to be read first. The lookup is exact, and a
    // misspelt name stops the load here rather than leaving a wave with nothing to spawn.
    auto it = kinds.find(name);
    if (it == kinds.end()) w.Fail("", eng::Cat("\"", name, "\" is no enemy kind of ", kEnemiesFile));
    // The kind is copied, so the chapter doesn't depend on the map afterwards and one kind may
    // fill several waves. The order of the list matters: the position becomes the number in the
    // "Enemy" tag.
    c.waves.push_back(it->second);
  }
  // Too few kinds is an error, extra ones are not. If the schedule opens 5, a list of 4 fails and
  // a list of 6 passes, and BuildEnemyContent makes a pool and a wave for the sixth as well.
  int32_t needed = Chapters::WaveCount(c.chapter);
  if (static_cast<int32_t>(c.waves.size()) < needed)
    n.Fail("waves", eng::Cat("chapter ", c.chapter, "'s wave schedule opens ", needed, " enemy kinds, only ",
                             c.waves.size(), " listed"));
  return c;
}

// Every entry of chapters.json, checked; `wanted` (when not 0) is returned.
ChapterData ReadChapters(const DataFile& chapters, const DataFile& enemies, int32_t wanted, bool all) {
  // All enemy kinds are read and checked even when one chapter is wanted, so a bad kind stops
  // every chapter, including those that don't use it.
  std::map<std::string, EnemyKindData> kinds = ReadKinds(enemies);
  std::set<int32_t> seen;
  ChapterData found;
  bool have = false;
  for (const DataNode& n : chapters.Root().Array("chapters", 1)) {
    int32_t number = n.Int("chapter", {.min = 1, .max = 11});
    // insert().second is false when the number was already there. This runs before the skip below,
    // so duplicates are caught among chapters that aren't loaded too.
    if (!seen.insert(number).second) n.Fail("chapter", eng::Cat("chapter ", number, " is listed twice"));
    // When one chapter is loaded, the others are checked just for their number and for duplicates.
    // A mistake in chapter 7's waves doesn't stop chapter 3, but CheckEnemyContentData, which
    // passes `all`, reports it.
    if (!all && number != wanted) continue;
    ChapterData c = ReadChapter(n, kinds);
    // Chapter numbers start at 1, so a `wanted` of 0 matches no entry and `found` keeps its
    // defaults.
    if (number == wanted) {
      found = std::move(c);
      have = true;
    }
  }
  // `seen` holds distinct numbers from 1 to 11, so this loop finds the lowest gap: with 1, 2 and 4
  // listed, it reports chapter 3.
  if (all)
    for (int32_t i = 1; i <= 11; ++i)
      if (!seen.count(i)) chapters.Root().Fail("chapters", eng::Cat("has no entry for chapter ", i));
  if (wanted != 0 && !have) chapters.Root().Fail("chapters", eng::Cat("has no entry for chapter ", wanted));
  return found;
}

}  // namespace

// Pass a chapter from 1 to 11. A number such as 12 throws because it has no entry, while 0 means
// "none wanted" to ReadChapters and gives back a default ChapterData with no error.
ChapterData ReadChapterData(const DataFile& chapters, const DataFile& enemies, int32_t chapter) {
  return ReadChapters(chapters, enemies, chapter, false);
}

PickupsData ReadPickupsData(const DataFile& pickups) {
  PickupsData p;
  DataNode root = pickups.Root();
  DataNode ring = root.Child("placement");
  p.minRadius = ring.Float("minRadius", {.min = 0});
  p.maxRadius = ring.Float("maxRadius", {.min = 0});
  if (p.maxRadius < p.minRadius)
    ring.Fail("maxRadius", eng::Cat("must not be below minRadius (", Num(p.minRadius), "), not ", Num(p.maxRadius)));

  std::vector<DataNode> gems = root.Array("gems");
  // The grade count is fixed, and together with the tag check in the loop it means p.gems[0] to
  // p.gems[3] are Exp1 to Exp4 in that order.
  if (gems.size() != 4) root.Fail("gems", eng::Cat("must list the four gem grades, not ", gems.size()));
  for (size_t i = 0; i < gems.size(); ++i) {
    const DataNode& n = gems[i];
    GemData g;
    g.tag = n.String("tag");
    // The index starts at 0 and the grades at 1, so the first entry must be tagged "Exp1" and the
    // fourth "Exp4". Reordering the list in the file is therefore an error.
    std::string expected = eng::Cat("Exp", i + 1);
    if (g.tag != expected) n.Fail("tag", eng::Cat("must be \"", expected, "\" (gems are listed by grade), not \"", g.tag, "\""));
    g.exp = n.Int("exp");
    g.duration = n.Float("duration", {.min = 0});
    g.color = ReadColor(n, "color");
    g.size = Positive(n, "size");
    g.radius = Positive(n, "radius");
    g.poolSize = n.Int("poolSize", {.min = 1});
    p.gems.push_back(std::move(g));
  }

  // Used twice: to refuse unknown tags, and after the loop to find missing ones. With the
  // duplicate check between them, p.items ends up with exactly one entry per tag, in file order. A
  // new pickup also needs a branch in AddPickupLooks and PickupTemplateFor.
  static const std::set<std::string> kPickupTags = {"Coin", "Chest", "TNT", "Heart", "Magnet"};
  std::set<std::string> seen;
  for (const DataNode& n : root.Array("pickups")) {
    PickupData d;
    d.tag = n.String("tag");
    if (!kPickupTags.count(d.tag))
      n.Fail("tag", eng::Cat("must be one of Coin, Chest, TNT, Heart, Magnet, not \"", d.tag, "\""));
    if (!seen.insert(d.tag).second) n.Fail("tag", eng::Cat("\"", d.tag, "\" is listed twice"));
    d.duration = n.Float("duration", {.min = 0});
    d.radius = Positive(n, "radius");
    d.poolSize = n.Int("poolSize", {.min = 1});
    p.items.push_back(std::move(d));
  }
  // std::set iterates in sorted order, so when several are missing the alphabetically first is
  // named: Chest before Coin.
  for (const std::string& tag : kPickupTags)
    if (!seen.count(tag)) root.Fail("pickups", eng::Cat("has no entry for \"", tag, "\""));

  DataNode effects = root.Child("effects");
  DataNode popup = effects.Child("DamagePopUp");
  p.popupPoolSize = popup.Int("poolSize", {.min = 1});
  p.popupFadeTime = Positive(popup, "fadeTime");
  std::vector<DataNode> colors = popup.Array("colors");
  // The loop below indexes colors[0] to colors[5] without a further check, so the count must be
  // exact by then.
  if (colors.size() != 6) popup.Fail("colors", eng::Cat("must list 6 colours, not ", colors.size()));
  for (size_t i = 0; i < 6; ++i) {
    // ReadColor looks a colour up by field name, but these colours are bare array elements, so the
    // same rules are applied here through Elements(): 3 or 4 numbers from 0 to 1, with alpha 1
    // when left out.
    std::vector<DataNode> parts = colors[i].Elements();
    if (parts.size() != 3 && parts.size() != 4)
      colors[i].Fail("", "must be a colour of 3 or 4 numbers (red, green, blue[, alpha])");
    eng::Vec4 c{1, 1, 1, 1};
    for (size_t j = 0; j < parts.size(); ++j) c[static_cast<int>(j)] = parts[j].AsFloat({.min = 0, .max = 1});
    p.popupColors[i] = c;
  }
  p.bloodPoolSize = effects.Child("BloodExplosion").Int("poolSize", {.min = 1});
  p.hitEffectPoolSize = effects.Child("BulletExplosion").Int("poolSize", {.min = 1});
  return p;
}

EnemyContentData LoadEnemyContentData(int32_t chapter) {
  EnemyContentData d;
  // The temporary DataFile objects live until the end of the full statement, long enough for the
  // nodes that point into them.
  d.chapter = ReadChapterData(DataFile(kChaptersFile), DataFile(kEnemiesFile), chapter);
  d.pickups = ReadPickupsData(DataFile(kPickupsFile));
  return d;
}

void CheckEnemyContentData() {
  // 0 with `all` set means that no chapter is returned, yet each one is read in full and all of 1
  // to 11 must be present. The results are dropped; the call matters for the DataError it may
  // throw, which reports the first problem found.
  ReadChapters(DataFile(kChaptersFile), DataFile(kEnemiesFile), 0, true);
  ReadPickupsData(DataFile(kPickupsFile));
}

// ---------------------------------------------------------------------------
// 2. Looks
// ---------------------------------------------------------------------------

namespace {

// Offset, scale and rotation go on the renderer and not on the object's transform, so several
// meshes can share one object and still be placed separately. The returned reference lets callers
// set flags such as castShadow or unlit.
eng::MeshRenderer& AddMesh(eng::GameObject& g, eng::Shape shape, eng::Vec4 color, eng::Vec3 offset, eng::Vec3 scale,
                           eng::Quat rotation = eng::Identity()) {
  auto& m = g.AddComponent<eng::MeshRenderer>(shape, color);
  m.meshOffset = offset;
  m.meshScale = scale;
  m.meshRotation = rotation;
  return m;
}

// An enemy's body, about one unit tall on its feet, facing +z, with two eyes
// so the kinds read apart by shape, colour and size.
void AddEnemyLooks(eng::GameObject& body, const EnemyKindData& k) {
  eng::MeshRenderer* m = nullptr;
  // These eye positions suit the sphere. Other shapes override what differs, since their front
  // surface lies at another depth: eyes too far back would sink into the body, too far forward
  // they would float.
  float eyeHeight = 0.7f;
  float eyeFront = 0.45f;
  switch (k.shape) {
    case eng::Shape::Capsule: m = &AddMesh(body, k.shape, k.color, {0, 0.6f, 0}, {0.8f, 0.6f, 0.8f}); eyeHeight = 0.85f; eyeFront = 0.36f; break;
    case eng::Shape::Box: m = &AddMesh(body, k.shape, k.color, {0, 0.5f, 0}, {0.85f, 1, 0.85f}); eyeFront = 0.44f; break;
    case eng::Shape::Cylinder: m = &AddMesh(body, k.shape, k.color, {0, 0.5f, 0}, {0.9f, 0.5f, 0.9f}); eyeFront = 0.42f; break;
    case eng::Shape::Cone: m = &AddMesh(body, k.shape, k.color, {0, 0.6f, 0}, {1, 1.2f, 1}); eyeHeight = 0.5f; eyeFront = 0.36f; break;
    case eng::Shape::Torus:
      m = &AddMesh(body, k.shape, k.color, {0, 0.55f, 0}, {1, 1, 1}, eng::Euler(90, 0, 0));
      eyeHeight = 0.55f;
      eyeFront = 0.2f;
      break;
    // Spheres come here, and so would a shape without a case of its own. It also means m is set on
    // every path before it is used below.
    default: m = &AddMesh(body, eng::Shape::Sphere, k.color, {0, 0.5f, 0}, {1, 1, 1}); break;
  }
  m->castShadow = true;
  AddMesh(body, eng::Shape::Sphere, k.accent, {-0.18f, eyeHeight, eyeFront}, {0.17f, 0.17f, 0.17f});
  AddMesh(body, eng::Shape::Sphere, k.accent, {0.18f, eyeHeight, eyeFront}, {0.17f, 0.17f, 0.17f});
}

// Pickup models stand upright under a spinner child: `body` turns about its
// own z (the pickup spawner spins it) and is laid so that its z is world up.
eng::GameObject& AddSpinner(eng::GameObject& root, Entity& entity) {
  eng::GameObject& body = root.AddChild("Body");
  body.transform().SetLocalPosition({0, 0.3f, 0});
  body.transform().SetLocalRotation(eng::Euler(-90, 0, 0));
  // The entity is given the outer child, the one whose z points up. Handing it the inner model
  // would make the spin turn about the wrong axis.
  entity.body = &body.transform();
  eng::GameObject& model = body.AddChild("Model");
  // This +90 undoes the parent's -90, so meshes added to the model use ordinary upright
  // coordinates, with y up and starting 0.3 above the root.
  model.transform().SetLocalRotation(eng::Euler(90, 0, 0));
  return model;
}

void AddPickupLooks(eng::GameObject& model, const std::string& tag) {
  const eng::Vec4 red{0.9f, 0.15f, 0.2f, 1}, gold{1, 0.82f, 0.2f, 1}, grey{0.75f, 0.78f, 0.8f, 1};
  if (tag == "Heart") {
    AddMesh(model, eng::Shape::Sphere, red, {-0.15f, 0.5f, 0}, {0.36f, 0.36f, 0.3f});
    AddMesh(model, eng::Shape::Sphere, red, {0.15f, 0.5f, 0}, {0.36f, 0.36f, 0.3f});
    AddMesh(model, eng::Shape::Cone, red, {0, 0.28f, 0}, {0.62f, 0.42f, 0.3f}, eng::Euler(180, 0, 0));
  } else if (tag == "Magnet") {
    AddMesh(model, eng::Shape::Torus, red, {0, 0.45f, 0}, {0.7f, 0.7f, 0.7f}, eng::Euler(90, 0, 0));
    AddMesh(model, eng::Shape::Box, grey, {-0.26f, 0.12f, 0}, {0.16f, 0.16f, 0.2f});
    AddMesh(model, eng::Shape::Box, grey, {0.26f, 0.12f, 0}, {0.16f, 0.16f, 0.2f});
  } else if (tag == "TNT") {
    AddMesh(model, eng::Shape::Cylinder, red, {-0.14f, 0.35f, 0}, {0.26f, 0.3f, 0.26f});
    AddMesh(model, eng::Shape::Cylinder, red, {0.14f, 0.35f, 0}, {0.26f, 0.3f, 0.26f});
    AddMesh(model, eng::Shape::Cylinder, red, {0, 0.35f, 0.2f}, {0.26f, 0.3f, 0.26f});
    AddMesh(model, eng::Shape::Box, {0.2f, 0.2f, 0.2f, 1}, {0, 0.36f, 0.08f}, {0.58f, 0.1f, 0.42f});
    AddMesh(model, eng::Shape::Sphere, {1, 0.9f, 0.3f, 1}, {0, 0.75f, 0.08f}, {0.12f, 0.12f, 0.12f}).unlit = true;
  } else if (tag == "Chest") {
    AddMesh(model, eng::Shape::Box, {0.55f, 0.33f, 0.15f, 1}, {0, 0.3f, 0}, {0.8f, 0.5f, 0.55f}).castShadow = true;
    AddMesh(model, eng::Shape::Box, gold, {0, 0.56f, 0}, {0.84f, 0.08f, 0.6f});
    AddMesh(model, eng::Shape::Box, gold, {0, 0.42f, 0.28f}, {0.14f, 0.16f, 0.04f});
  } else {  // "Coin"
    // Reached by any tag not matched above. PickupTemplateFor falls back to Coin in the same way,
    // so looks and behaviour agree.
    AddMesh(model, eng::Shape::Cylinder, gold, {0, 0.4f, 0}, {0.55f, 0.05f, 0.55f}, eng::Euler(90, 0, 0)).unlit = true;
  }
}

// ---------------------------------------------------------------------------
// 3. Templates
// ---------------------------------------------------------------------------

std::shared_ptr<const eng::AnimatorController> EnemyAnimation() {
  // BuildEnemyContent makes one controller and shares it among all enemy templates. It is handed
  // out as const, so a change made here affects every kind.
  auto c = std::make_shared<eng::AnimatorController>("Enemy");
  c->AddBool("IsRunning");
  c->AddState("Idle", {.length = 1.2f});
  c->AddState("Run", {.length = 0.6f});
  c->AddTransition("Idle", "Run").When("IsRunning", true);
  c->AddTransition("Run", "Idle").When("IsRunning", false);
  return c;
}

eng::Template EnemyTemplate(const EnemyKindData& kind, std::shared_ptr<const eng::AnimatorController> animation) {
  // The hero's contact rule counts only names containing "MCEnemy".
  return {eng::Cat("MCEnemy", kind.name), [kind, animation](eng::GameObject& g) {
            g.SetTag("Enemy");
            g.SetLayer(Layers::kEnemy);
            // The scale sits on the root, so the body added below grows with it. AddEnemyLooks can
            // then build every kind at about one unit tall.
            g.transform().SetLocalScale({kind.size, kind.size, kind.size});

            auto& rb = g.AddComponent<eng::Rigidbody>();
            rb.mass = kind.mass;
            rb.drag = kind.drag;
            rb.useGravity = false;
            // With gravity off and Y frozen, an enemy keeps the height it was placed at, whatever
            // pushes it. That is needed because BuildEnemyContent turns off collisions between
            // enemies and the ground.
            rb.constraints = eng::RigidbodyConstraints::FreezePositionY | eng::RigidbodyConstraints::FreezeRotation;
            auto& collider = g.AddComponent<eng::SphereCollider>();
            collider.radius = kind.radius;
            collider.center = {0, 0.5f, 0};

            auto& anim = g.AddComponent<eng::Animator>();
            anim.controller = animation;

            auto& props = g.AddComponent<EnemyProperties>();
            // All three start at the kind's unscaled value. The chapter's hpScale isn't applied
            // here but handed to the spawner and the chapter script.
            props.baseHp = props.hp = props.curHp = kind.baseHp;
            props.baseDamage = props.damage = kind.baseDamage;
            props.timeGetDamage = kind.timeGetDamage;
            props.resetPopUpTime = props.resetPopUpTimer = kind.resetPopUpTime;

            eng::GameObject& body = g.AddChild("Body");
            AddEnemyLooks(body, kind);

            auto& follow = g.AddComponent<EnemyFollow>();
            // These pointers refer to components and a child of the same object, so they have to
            // be created above before they can be wired in here.
            follow.anim = &anim;
            follow.rb = &rb;
            follow.rotateSpeed = kind.rotateSpeed;
            follow.enemyBody = &body;
            follow.enemyCollider = &collider;
          }};
}

eng::Template GemTemplate(const GemData& gem) {
  return {gem.tag, [gem](eng::GameObject& g) {
            // All four grades share the scene tag "Exp", while the object's name and pool tag keep
            // the grade, such as "Exp3".
            g.SetTag("Exp");
            g.SetLayer(Layers::kPickup);
            auto& trigger = g.AddComponent<eng::SphereCollider>();
            trigger.isTrigger = true;
            trigger.radius = gem.radius;
            auto& e = g.AddComponent<Exp>();
            e.exp = gem.exp;
            e.duration = gem.duration;
            eng::GameObject& body = g.AddChild("Body");
            // The mesh and its spin live on a child, so the turning leaves the root and its
            // trigger alone.
            body.transform().SetLocalPosition({0, 0.45f, 0});
            body.AddComponent<EntityRotate>().speed = 120;
            // The right-hand rotation applies first: the box is tilted 45 degrees about x, then
            // turned 45 about y. A size of 0.5 gives a box of 0.5 by 0.7 by 0.5.
            auto& m = AddMesh(body, eng::Shape::Box, gem.color, {0, 0, 0}, {gem.size, gem.size * 1.4f, gem.size},
                              eng::Euler(0, 45, 0) * eng::Euler(45, 0, 0));
            m.unlit = true;
            m.castShadow = true;
          }};
}

template <class Kind>
eng::Template PickupTemplate(const PickupData& pickup) {
  // Kind must derive from Entity, since AddSpinner takes an Entity& and stores the spinning body
  // in it. The type decides the behaviour, while the tag decides name, layer and looks.
  return {pickup.tag, [pickup](eng::GameObject& g) {
            g.SetTag(pickup.tag);  // the hero's contact trigger pays on the tag "Coin"
            // Chests have a layer of their own: the hero's arrow points at them.
            g.SetLayer(pickup.tag == "Chest" ? Layers::kChest : Layers::kPickup);
            auto& trigger = g.AddComponent<eng::SphereCollider>();
            trigger.isTrigger = true;
            trigger.radius = pickup.radius;
            auto& entity = g.AddComponent<Kind>();
            entity.duration = pickup.duration;
            // AddSpinner runs first, as its result is the argument: it creates the body, links it
            // to the entity and returns the upright model that receives the meshes.
            AddPickupLooks(AddSpinner(g, entity), pickup.tag);
          }};
}

// Maps the tag read at run time to a compile-time type. The last line serves "Coin" and anything
// unmatched; ReadPickupsData has already refused unknown tags in data that comes from the files.
eng::Template PickupTemplateFor(const PickupData& pickup) {
  if (pickup.tag == "Heart") return PickupTemplate<Heart>(pickup);
  if (pickup.tag == "Magnet") return PickupTemplate<Magnet>(pickup);
  if (pickup.tag == "TNT") return PickupTemplate<TNT>(pickup);
  if (pickup.tag == "Chest") return PickupTemplate<Chest>(pickup);
  return PickupTemplate<Coin>(pickup);
}

eng::Template PopupTemplate(const PickupsData& p) {
  // Copies just the two settings it needs, so the template keeps working after the PickupsData is
  // gone.
  return {"DamagePopUp", [fadeTime = p.popupFadeTime, colors = p.popupColors](eng::GameObject& g) {
            auto& text = g.AddComponent<eng::WorldText>();
            text.size = 0.6f;
            text.bold = true;
            auto& popup = g.AddComponent<FloatDamageText>();
            popup.fadeTime = fadeTime;
            popup.colors = colors;
            popup.damageText = &text;
          }};
}

eng::Template BurstTemplate(std::string name, eng::Vec4 from, eng::Vec4 to, int count, float speed, float life,
                            float size) {
  return {std::move(name), [=](eng::GameObject& g) {
            AddBurst(g, from, to, count, speed, life, size).autoDisable = true;  // how a burst returns to its pool
          }};
}

// The blob mines' blast: a fireball of sparks over a flash on the ground,
// gone with the sparks.
eng::Template MineBlastTemplate() {
  return {"BigExplosion", [](eng::GameObject& g) {
            AddBurst(g, {1, 0.55f, 0.15f, 1}, {1, 1, 0.5f, 1}, 24, 8, 0.6f, 0.7f).autoDisable = true;
            AddGlowPart(g, "Flash", eng::Shape::Cylinder, {1, 0.6f, 0.15f, 0.6f}, {0, 0.05f, 0}, {3.2f, 0.01f, 3.2f});
          }};
}

}  // namespace

// ---------------------------------------------------------------------------
// 4. The builder
// ---------------------------------------------------------------------------

EnemyContent BuildEnemyContent(eng::Engine& engine, const EnemyContentTargets& targets) {
  // The data is loaded in full before the other overload runs, so a DataError leaves the pooler,
  // hero and managers as they were.
  return BuildEnemyContent(engine, targets, LoadEnemyContentData(targets.chapter));
}

// Mines seldom blow more than a few at once.
constexpr int32_t kBigExplosionPoolSize = 8;

// The pooler, player and managers in `targets` are dereferenced without a check and must not be
// null. A player without a Player component is accepted; the coin value is then simply not set.
EnemyContent BuildEnemyContent(eng::Engine& engine, const EnemyContentTargets& targets, const EnemyContentData& data) {
  (void)engine;
  EnemyContent out;
  ObjectPooler& pooler = *targets.pooler;
  const ChapterData& chapter = data.chapter;
  const PickupsData& pickups = data.pickups;

  // --- the pools (built when the managers wake) ---
  auto animation = EnemyAnimation();
  // Pools are tagged by position and not by kind, so waves[0] is "Enemy1" and a kind listed twice
  // gets two pools. Every wave gets enemyPoolSize objects: 5 waves at 40 make 200. The spawner's
  // waves below must use the same tags.
  for (size_t i = 0; i < chapter.waves.size(); ++i)
    pooler.pools.push_back(
        {eng::Cat("Enemy", i + 1), EnemyTemplate(chapter.waves[i], animation), chapter.enemyPoolSize});
  for (const GemData& gem : pickups.gems) pooler.pools.push_back({gem.tag, GemTemplate(gem), gem.poolSize});
  for (const PickupData& p : pickups.items) pooler.pools.push_back({p.tag, PickupTemplateFor(p), p.poolSize});
  pooler.pools.push_back({"DamagePopUp", PopupTemplate(pickups), pickups.popupPoolSize});
  pooler.pools.push_back({"BloodExplosion",
                          BurstTemplate("BloodExplosion", {0.55f, 0.02f, 0.05f, 1}, {0.95f, 0.15f, 0.12f, 1}, 18, 5,
                                        0.6f, 0.28f),
                          pickups.bloodPoolSize});
  pooler.pools.push_back({"BulletExplosion",
                          BurstTemplate("BulletExplosion", {1, 0.85f, 0.4f, 1}, {1, 1, 0.9f, 1}, 8, 3, 0.3f, 0.18f),
                          pickups.hitEffectPoolSize});
  // The blob mines' blast.
  pooler.pools.push_back({"BigExplosion", MineBlastTemplate(), kBigExplosionPoolSize});

  // --- the wave spawner, on the hero ---
  eng::GameObject& spawnerObject = targets.player->AddChild("EnemySpawner");
  spawnerObject.SetActive(false);  // configured before it wakes
  auto& spawner = spawnerObject.AddComponent<EnemySpawner>();
  spawner.hpScale = chapter.hpScale;
  spawner.damageScale = chapter.damageScale;
  spawner.minRadius = chapter.minRadius;
  spawner.maxRadius = chapter.maxRadius;
  spawner.maxEnemiesInScene = chapter.maxEnemiesInScene;
  spawner.baseMaxEnemyInScene = chapter.baseMaxEnemyInScene;
  spawner.spawnEnemyCooldown = chapter.spawnEnemyCooldown;
  spawner.scaleRate = chapter.scaleRate;
  spawner.baseScaleRate = chapter.baseScaleRate;
  for (size_t i = 0; i < chapter.waves.size(); ++i) {
    EnemyWave w;
    // Must build the same tag as the pool loop above, or the spawner would ask for a pool that
    // doesn't exist.
    w.enemyTag = eng::Cat("Enemy", i + 1);
    // Just "Enemy1" may spawn from the start; the later waves begin closed.
    w.canSpawn = i == 0;
    spawner.waves.push_back(std::move(w));
  }
  // Comes after all the settings and waves are in place. Activated any earlier, the spawner would
  // wake with default radii and an empty wave list.
  spawnerObject.SetActive(true);
  out.spawner = &spawner;

  // --- the pickup spawner, on the hero ---
  eng::GameObject& entitiesObject = targets.player->AddChild("EntitesSpawner");
  auto& entities = entitiesObject.AddComponent<EntitesSpawner>();
  entities.minRadius = pickups.minRadius;
  entities.maxRadius = pickups.maxRadius;
  out.entities = &entities;

  // The chapter's coin unit is the hero's while it plays here.
  if (auto* hero = targets.player->GetComponent<Player>()) hero->coinPerChapter = chapter.coinPerChapter;

  // --- the chapter script ---
  ChapterManager* script = Chapters::AddScript(*targets.managers, chapter.chapter);
  // The script gets the same two scales as the spawner, so both work from the chapter's values.
  // Change them together.
  script->hpScale = chapter.hpScale;
  script->damageScale = chapter.damageScale;
  script->Boss = targets.boss;
  out.chapter = script;

  // Enemies never meet the ground (they glide at the hero's height) nor
  // the pickups and gems they walk over; nothing else changes.
  if (eng::PhysicsWorld* world = eng::PhysicsWorld::Get()) {
    // This sets rules for whole layers in the physics world, not for the objects built here, so it
    // applies to anything on the enemy layer, bosses' minions included.
    for (int layer : {Layers::kPickup, Layers::kChest, Layers::kGround})
      world->SetLayerCollision(Layers::kEnemy, layer, false);
    // Shots pass through pickups and chests, so loot lying in the line of fire doesn't block them.
    world->SetLayerCollision(Layers::kProjectile, Layers::kPickup, false);
    world->SetLayerCollision(Layers::kProjectile, Layers::kChest, false);
  }
  // The result holds plain pointers to components owned by the hero's children and the managers,
  // so they are valid just as long as those objects exist.
  return out;
}

}  // namespace game
