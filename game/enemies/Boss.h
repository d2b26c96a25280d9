// The common part of every chapter boss: its speed and damage, taken from
// the hero when the boss appears, the rule that brings a stray boss back
// next to the hero, and the two steering steps most bosses share.
//
// A boss kind derives from Boss, publishes itself in its own class-wide
// `instance` when created and sets `speed` and `damage` in OnEnable from
// the hero's numbers of that moment (SetUpFromHero), so a boss follows the
// hero's upgrades. The hero's bubble finds a boss it touches through
// BossContacts (by object name) and reads ContactDamage().
//
// Steering: each kind keeps its own orientation cache and turning rate.
//   TurnToward  turns the cache toward a point by at most rotateSpeed x dt
//               degrees and sets the boss's rotation to it ("look");
//   Advance     sets the body's velocity along the cache at `speed`;
//   MoveToward  both ("move").
#pragma once

#include "engine/core/engine.h"
#include "game/player/BossContact.h"

namespace eng {
class Rigidbody;
}

namespace game {

class Boss : public eng::Component, public BossContact {
 public:
  eng::GameObject* player = nullptr;  // the hero (scene)
  float damage = 0;                   // contact and attack damage, from the hero's maximum health
  float speed = 0;                    // units per second, from the hero's base move speed
  eng::Rigidbody* rb = nullptr;
  float spawnRadius = 10;  // distance from the hero at which a stray boss is put back (scene)

  // A boss below this height, above the other or farther than kMaxDistance
  // from the hero has strayed (fell off, flew off, was left behind).
  static constexpr float kLowestHeight = -5;
  static constexpr float kHighestHeight = 5;
  static constexpr float kMaxDistance = 20;
  // Cosine above which two rotations count as the same.
  static constexpr float kSameRotationCosine = 0.999999f;

  // The base per-frame step: the stray rule. Kinds that override it call
  // it first unless they have a stray rule of their own.
  void Update() override;
  // One movement step of the kind; nothing in the base.
  virtual void _move() {}

  float ContactDamage() const override { return damage; }

  // Puts the boss back at spawnRadius from the hero, on the ground, facing
  // the default direction, if it has strayed. True when it did.
  bool PutBackIfStray();

  // The hero's position (the boss's own when there is no hero).
  eng::Vec3 HeroPosition() const;
  // The spot `distance` ahead of where the hero is heading.
  eng::Vec3 SpotAheadOfHero(float distance) const;

 protected:
  // speed = speedFactor x the hero's base move speed, damage = damageFactor
  // x the hero's maximum health, both read now.
  void SetUpFromHero(float speedFactor, float damageFactor);
  // Shows the interface's boss warning (nothing hides it here).
  static void ShowBossWarning();

  void TurnToward(eng::Vec3 point, eng::Quat& cache, float rotateSpeed);
  void Advance(const eng::Quat& cache);
  void MoveToward(eng::Vec3 point, eng::Quat& cache, float rotateSpeed) {
    TurnToward(point, cache, rotateSpeed);
    Advance(cache);
  }

  // A strike on `spot`: the hero takes `damage` once if any solid collider
  // of `layerMask` lies within `radius` of it (triggers do not count).
  void StrikeHero(eng::Vec3 spot, float radius, int layerMask) const;
};

// A wait of a drawn length, exact and made on the spot: drawn lengths are
// many, and the shared wait cache would grow by one entry for each.
inline eng::WaitForSeconds WaitDrawn(float seconds) {
  eng::WaitForSeconds w;
  w.seconds = seconds;
  return w;
}

// The bounded rotate-toward of the turn step: by at most maxDegrees, and
// exactly onto `to` once the rest of the turn is within the limit or too
// small to measure.
eng::Quat TurnTowardBounded(eng::Quat from, eng::Quat to, float maxDegrees);

}  // namespace game
