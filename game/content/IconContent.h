// The game's icons, drawn at start-up as anti-aliased RGBA pictures (the
// game ships no image files) and registered in the shared sprite atlas.
//
// Sprite ids:
//   "Skill0" .. "Skill30"   one per skill record of data/skills.json (its
//                           skillImage): weapons on a warm tile, passive
//                           bonuses on a cool one, the coin choice in gold
//   "coin" "ticket" "heart" "magnet" "bomb" "chest" "gem" "lock"
//   "pause" "settings" "sound_on" "sound_off" "vibration_on" "vibration_off"
//   "ad" "revive" "joystick_base" "joystick_handle"
//   "arrow"                 the off-screen chest pointer (points up)
//
// Every picture is kGameIconSize square.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct HeroLook;

inline constexpr int kGameIconSize = 128;

// Registers every icon in eng::SpriteAtlas::Shared(). Safe to call again:
// once the icons are in the atlas it returns at once.
void RegisterGameSprites();

// The ids RegisterGameSprites adds, in drawing order.
std::span<const std::string> GameSpriteIds();

// One icon's pixels (kGameIconSize x kGameIconSize RGBA, rows from the top), or an
// empty vector for an id that is not one of GameSpriteIds().
std::vector<uint8_t> DrawGameSprite(const std::string& id);

// Draws a hero's portrait for the shop (its head and shoulders in its own
// colours and headgear, on `background`) and registers it under `id`.
void RegisterHeroPortrait(const std::string& id, const HeroLook& look, eng::Vec4 background);

}  // namespace game
