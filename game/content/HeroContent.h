// The hero in a chapter scene: its body and physics, the contact, magnet
// and push triggers, the health bar over its head, its animations, the
// joystick it walks with, the chest arrow, and the camera that glides in
// at the start and then follows it.
#pragma once

#include "engine/core/engine.h"

namespace game {

class HeroSkin;

struct HeroParts {
  eng::GameObject* player = nullptr;    // carries Player and Move
  eng::GameObject* camera = nullptr;    // "Main Camera", carries CameraControl
  eng::GameObject* canvas = nullptr;    // the play screen
  eng::GameObject* joystick = nullptr;  // the joystick widget (base with a handle child)
  // A full-canvas layer under every panel for the field's markers (the chest
  // pointer); the canvas itself when unset.
  eng::GameObject* markers = nullptr;
};

// Camera placement in play, relative to the hero: high behind it, looking
// down at 55 degrees, so the hero stands in the lower middle of the portrait
// screen with the field ahead of it in view.
inline constexpr eng::Vec3 kCameraOffset{0, 14, -7};
inline constexpr eng::Vec3 kCameraPitch{55, 0, 0};

void BuildHero(eng::Engine& engine, const HeroParts& parts);

// The hero's body under `parent` (the "Body" child), wearing the first look;
// the hero and the shop's preview are both made with it.
HeroSkin& BuildHeroModel(eng::GameObject& parent);

}  // namespace game
