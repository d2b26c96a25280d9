// How the skills' projectiles hurt an enemy: two tables that the enemy's
// contact handlers read (EnemyProperties::OnTriggerEnter / OnTriggerStay).
//
// Every skill kind keeps its damage in a class-wide field that its skill
// writes (NearestBullet::damage, ...); a rule points at that field, so a
// hit reads the current value with no lookup of the skill that fired.
//
// Adding a skill kind is one entry in EnemyHitRules.cpp, in the place its
// row has in the game's order (the first rule that matches wins):
//
//   {.tag = "NearestBullet", .damage = &NearestBullet::damage,
//    .effect = "HomingExplode", .push = 0.08f},
//   {.carries = [](const eng::GameObject& g) { return g.GetComponent<BlobSentinel>() != nullptr; },
//    .damage = &BlobSentinel::damage, .effect = "BulletExplosion",
//    .turnedEffect = "BlobSentinelSlash", .push = 0.08f},
//   lingering: {.tag = "Tornado", .damage = &Tornado::damage},
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/engine.h"

namespace game {

// A hit, applied once when a trigger enters the enemy's collider.
struct HitRule {
  std::string_view tag;  // the other object's engine tag (when `carries` is null)
  // Matches by a component on the other object instead of its tag.
  bool (*carries)(const eng::GameObject& other) = nullptr;
  const int32_t* damage = nullptr;  // the kind's class-wide damage
  std::string_view effect;          // pool tag spawned at the enemy (none if empty)
  std::string_view turnedEffect;    // pool tag spawned at the enemy turned to the other's rotation
  float push = 0;                   // pushByBullet scale (0: no push)

  bool Matches(const eng::GameObject& other) const { return carries ? carries(other) : other.CompareTag(tag); }
};

// Lingering damage, applied on the enemy's shared tick while a trigger stays.
struct LingerRule {
  std::string_view tag;             // the other object's engine tag
  const int32_t* damage = nullptr;  // damage per tick
  std::string_view effect;          // pool tag spawned at the enemy per tick (none if empty)

  bool Matches(const eng::GameObject& other) const { return other.CompareTag(tag); }
};

namespace EnemyHitRules {
// The tables the contacts read now.
std::span<const HitRule> Hits();
std::span<const LingerRule> Lingers();
// The game's own tables.
std::span<const HitRule> GameHits();
std::span<const LingerRule> GameLingers();
// Replaces the tables (tests with their own kinds); UseGameTables undoes it.
void Use(std::span<const HitRule> hits, std::span<const LingerRule> lingers);
void UseGameTables();

// The first rule matching `other`, or null.
const HitRule* FindHit(const eng::GameObject& other);
const LingerRule* FindLinger(const eng::GameObject& other);
}  // namespace EnemyHitRules

}  // namespace game
