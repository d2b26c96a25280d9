/*
 * Decides what another object does to an enemy it touches, by looking up a rule that holds damage,
 * effects and push. The game's two rule lists are built on first use. A shared record can put
 * another pair in their place, and both lookups walk whichever pair is current from front to back
 * until a rule matches.
 */
#include "game/enemies/EnemyHitRules.h"

#include <vector>

#include "game/skills/AirBlastSpawner.h"
#include "game/skills/AroundPlayerBullet.h"
#include "game/skills/BlackHole.h"
#include "game/skills/BlobBall.h"
#include "game/skills/BlobSentinelSpawner.h"
#include "game/skills/ChainLightning.h"
#include "game/skills/MeteorSpawner.h"
#include "game/skills/NearestBullet.h"
#include "game/skills/QuakeSpawner.h"
#include "game/skills/SnakeBullet.h"
#include "game/skills/StaticDirectionBullet.h"
#include "game/skills/Tornado.h"

namespace game {

namespace {

// Hits, in the order they are tested. Each skill kind joins at its row:
//   tag "AroundPlayerBullet"     -> "BulletExplosion"
//   tag "NearestBullet"          -> "HomingExplode", push 0.08
//   tag "StaticDirectionBullet"  -> "BulletExplosion"
//   tag "SnakeBullet"            -> "BulletExplosion", push 0.2
//   tag "Meteor"                 -> nothing more
//   tag "Quake"                  -> "BulletExplosion"
//   tag "ChainLightning"         -> "BulletExplosion", push 0.08
//   tag "BlobBall"               -> push 0.08
//   a BlobSentinel component     -> "BulletExplosion", "BlobSentinelSlash" turned, push 0.08
//   an AirBlast component        -> "BulletExplosion"
const std::vector<HitRule>& GameHitTable() {
  // Built on the first call and kept until the program ends, so spans and rule pointers into it
  // stay valid. An entry stores the address of a damage field, not its value: if a skill raises
  // its damage from 3 to 5, the next hit reads 5 with the table untouched.
  static const std::vector<HitRule> rules = {
      {.tag = "AroundPlayerBullet", .damage = &AroundPlayerBullet::damage, .effect = "BulletExplosion"},
      {.tag = "NearestBullet", .damage = &NearestBullet::damage, .effect = "HomingExplode", .push = 0.08f},
      {.tag = "StaticDirectionBullet", .damage = &StaticDirectionBullet::damage, .effect = "BulletExplosion"},
      {.tag = "SnakeBullet", .damage = &SnakeBullet::damage, .effect = "BulletExplosion", .push = 0.2f},
      {.tag = "Meteor", .damage = &Meteor::damage},
      {.tag = "Quake", .damage = &Quake::damage, .effect = "BulletExplosion"},
      {.tag = "ChainLightning", .damage = &ChainLightning::damage, .effect = "BulletExplosion", .push = 0.08f},
      {.tag = "BlobBall", .damage = &BlobBall::damage, .push = 0.08f},
      {.carries = [](const eng::GameObject& g) { return g.GetComponent<BlobSentinel>() != nullptr; },
       .damage = &BlobSentinel::damage,
       .effect = "BulletExplosion",
       .turnedEffect = "BlobSentinelSlash",
       .push = 0.08f},
      {.carries = [](const eng::GameObject& g) { return g.GetComponent<AirBlast>() != nullptr; },
       .damage = &AirBlast::damage,
       .effect = "BulletExplosion"},
  };
  return rules;
}

// Lingering damage by tag:
//   "BlackHole"       -> "BulletExplosion"
//   "ContinuousQuake" -> "BulletExplosion"
//   "MediumFlames"    -> the damage of MediumFlamesController::projectileDamage
//   "Tornado"         -> nothing more
const std::vector<LingerRule>& GameLingerTable() {
  static const std::vector<LingerRule> rules = {
      {.tag = "BlackHole", .damage = &BlackHole::damage, .effect = "BulletExplosion"},
      {.tag = "ContinuousQuake", .damage = &ContinuousQuake::damage, .effect = "BulletExplosion"},
      {.tag = "MediumFlames", .damage = &MediumFlamesController::projectileDamage.damage},
      {.tag = "Tornado", .damage = &Tornado::damage},
  };
  return rules;
}

struct Tables {
  std::span<const HitRule> hits;
  std::span<const LingerRule> lingers;
  // Kept apart from the spans because empty lists are a valid replacement: they make nothing
  // match, rather than bringing the game's tables back.
  bool replaced = false;
};

// A local static is ready at the first call, whatever order the globals of other files are set up
// in.
Tables& Current() {
  static Tables t;
  return t;
}

}  // namespace

namespace EnemyHitRules {

std::span<const HitRule> GameHits() { return GameHitTable(); }
std::span<const LingerRule> GameLingers() { return GameLingerTable(); }

std::span<const HitRule> Hits() { return Current().replaced ? Current().hits : GameHits(); }
std::span<const LingerRule> Lingers() { return Current().replaced ? Current().lingers : GameLingers(); }

// Stores views, not copies of the rules, so the caller's arrays must live until the next Use or
// UseGameTables. One flag covers both lists: an empty linger list turns lingering damage off.
void Use(std::span<const HitRule> hits, std::span<const LingerRule> lingers) { Current() = {hits, lingers, true}; }
void UseGameTables() { Current() = {}; }

// Row order settles overlaps: an object tagged "NearestBullet" that also carries a BlobSentinel
// gets the "NearestBullet" row. The result points into the current table, so it lasts no longer
// than that table does.
const HitRule* FindHit(const eng::GameObject& other) {
  for (const HitRule& r : Hits())
    if (r.Matches(other)) return &r;
  return nullptr;
}

const LingerRule* FindLinger(const eng::GameObject& other) {
  for (const LingerRule& r : Lingers())
    if (r.Matches(other)) return &r;
  return nullptr;
}

}  // namespace EnemyHitRules

}  // namespace game
