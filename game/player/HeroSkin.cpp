/*
 * Keeps a registry of looks by name and applies one to the meshes of a hero. Wear finds the look,
 * colours the body parts, turns the hat kind into two placed pieces through HeadgearOf and Place,
 * and scales the body. The registry is shared by all skins, so a look must be registered before it
 * is worn by name.
 */
#include "game/player/HeroSkin.h"

#include <map>

#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

// Built on first use, so registration does not depend on the order of static initialisation.
// std::less<> lets Find search with a string_view without making a string.
std::map<std::string, HeroLook, std::less<>>& Looks() {
  static std::map<std::string, HeroLook, std::less<>> looks;
  return looks;
}

struct HatName {
  std::string_view text;
  HeroLook::Hat hat;
};
constexpr HatName kHats[] = {{"hood", HeroLook::Hat::Hood},       {"crown", HeroLook::Hat::Crown},
                             {"helmet", HeroLook::Hat::Helmet},   {"wizard", HeroLook::Hat::Wizard},
                             {"horns", HeroLook::Hat::Horns},     {"cap", HeroLook::Hat::Cap},
                             {"ears", HeroLook::Hat::Ears},       {"halo", HeroLook::Hat::Halo},
                             {"bandana", HeroLook::Hat::Bandana}, {"plume", HeroLook::Hat::Plume}};

// One piece of headgear: shape, place on the head, size and tilt (degrees).
struct Piece {
  eng::Shape shape = eng::Shape::Sphere;
  eng::Vec3 position{0, 1.9f, 0};
  eng::Vec3 scale{0.5f, 0.5f, 0.5f};
  eng::Vec3 tilt{0, 0, 0};
  bool shown = true;
  bool second = false;  // coloured like the blade instead of the hat
};

// Each hat fills the same two meshes; a hat of one piece marks the other as not shown.
struct Headgear {
  Piece main, extra;
};

Headgear HeadgearOf(HeroLook::Hat hat) {
  using S = eng::Shape;
  switch (hat) {
    case HeroLook::Hat::Hood:
      return {{S::Cone, {0, 1.9f, -0.05f}, {0.58f, 0.5f, 0.58f}}, {.shown = false}};
    case HeroLook::Hat::Crown:
      return {{S::Cylinder, {0, 1.78f, 0}, {0.46f, 0.2f, 0.46f}},
              {S::Sphere, {0, 1.8f, 0.23f}, {0.11f, 0.11f, 0.06f}, {}, true, true}};
    case HeroLook::Hat::Helmet:
      return {{S::Sphere, {0, 1.58f, -0.02f}, {0.7f, 0.58f, 0.7f}},
              {S::Box, {0, 1.92f, -0.05f}, {0.08f, 0.22f, 0.52f}, {}, true, true}};
    case HeroLook::Hat::Wizard:
      return {{S::Cone, {0, 2.08f, 0}, {0.52f, 0.95f, 0.52f}, {-8, 0, 0}},
              {S::Cylinder, {0, 1.73f, 0}, {0.92f, 0.05f, 0.92f}}};
    case HeroLook::Hat::Horns:
      // The horns mirror each other: x and the tilt about z change sign, here -0.24 with 28
      // degrees and 0.24 with -28.
      return {{S::Cone, {-0.24f, 1.82f, 0}, {0.13f, 0.42f, 0.13f}, {0, 0, 28}},
              {S::Cone, {0.24f, 1.82f, 0}, {0.13f, 0.42f, 0.13f}, {0, 0, -28}}};
    case HeroLook::Hat::Cap:
      return {{S::Sphere, {0, 1.66f, 0}, {0.66f, 0.42f, 0.66f}}, {S::Box, {0, 1.64f, 0.32f}, {0.42f, 0.04f, 0.3f}}};
    case HeroLook::Hat::Ears:
      return {{S::Cone, {-0.19f, 1.8f, 0}, {0.2f, 0.32f, 0.12f}, {0, 0, 14}},
              {S::Cone, {0.19f, 1.8f, 0}, {0.2f, 0.32f, 0.12f}, {0, 0, -14}}};
    case HeroLook::Hat::Halo:
      return {{S::Torus, {0, 2.02f, 0}, {0.48f, 0.12f, 0.48f}}, {.shown = false}};
    case HeroLook::Hat::Bandana:
      return {{S::Cylinder, {0, 1.58f, 0}, {0.66f, 0.13f, 0.66f}},
              {S::Box, {0.12f, 1.5f, -0.34f}, {0.1f, 0.32f, 0.05f}, {0, 0, -20}}};
    case HeroLook::Hat::Plume:
      return {{S::Cylinder, {0, 1.74f, 0}, {0.6f, 0.18f, 0.6f}},
              {S::Sphere, {0, 2.02f, -0.12f}, {0.12f, 0.42f, 0.32f}, {-25, 0, 0}, true, true}};
  }
  // Reached just for a value outside the enum; it gives two default spheres.
  return {};
}

void Place(eng::MeshRenderer* mesh, const Piece& piece, eng::Vec4 color, eng::Vec4 second) {
  if (!mesh) return;
  // Set both ways, so a mesh hidden by a hood or halo comes back with the next two-piece hat.
  mesh->gameObject().SetActive(piece.shown);
  mesh->shape = piece.shape;
  mesh->meshScale = piece.scale;
  mesh->color = piece.second ? second : color;
  // The halo glows.
  mesh->unlit = piece.shape == eng::Shape::Torus;
  eng::Transform& t = mesh->transform();
  t.SetLocalPosition(piece.position);
  t.SetLocalRotation(eng::Euler(piece.tilt));
}

}  // namespace

void HeroLook::Register(HeroLook look) {
  // The name is copied, not moved, because the stored look must keep its own for Wear to record in
  // `worn`. A look registered under an existing name replaces the earlier one.
  std::string key = look.name;
  Looks().insert_or_assign(std::move(key), std::move(look));
}

// The pointer leads into the map: it survives later registrations, since map nodes do not move,
// but not Clear.
const HeroLook* HeroLook::Find(std::string_view name) {
  auto it = Looks().find(name);
  return it == Looks().end() ? nullptr : &it->second;
}

void HeroLook::Clear() {
  Looks().clear();
}

// On failure `out` is left as it was, so a caller's default survives.
bool HeroLook::ParseHat(std::string_view text, Hat& out) {
  for (const HatName& h : kHats)
    if (h.text == text) {
      out = h.hat;
      return true;
    }
  return false;
}

void HeroSkin::Wear(std::string_view lookName) {
  if (const HeroLook* look = HeroLook::Find(lookName)) Wear(*look);
}

// Each part is optional, and a null one is skipped. The parts present are all overwritten, so
// nothing of the previous look remains on them.
void HeroSkin::Wear(const HeroLook& look) {
  worn = look.name;
  if (torso) torso->color = look.tunic;
  if (head) head->color = look.skin;
  if (cape) cape->color = look.cape;
  if (blade) blade->color = look.blade;
  const Headgear gear = HeadgearOf(look.hat);
  Place(hat, gear.main, look.hatColor, look.blade);
  Place(hatExtra, gear.extra, look.hatColor, look.blade);
  // Width serves both x and z: width 1.2 and height 0.9 give the scale (1.2, 0.9, 1.2).
  if (body) body->SetLocalScale({look.width, look.height, look.width});
}

}  // namespace game
