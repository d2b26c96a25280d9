// The common part of every chapter boss: its speed and damage, taken from
// the hero when the boss appears, the rule that brings a stray boss back
// next to the hero, and the two steering steps most bosses share.
//
// What every boss does when it appears is done here: OnEnable reads the
// hero's base move speed and maximum health of that moment into `speed`
// and `damage` (by the kind's two factors, so a boss follows the hero's
// upgrades), shows the boss warning unless the kind is a follower (the
// mini spiders), then calls Appear() for the kind's own set-up.
//
// A chapter boss kind derives from BossKind<Kind>, which publishes it in
// its own class-wide `instance` when created and registers that instance
// with BossContacts under Kind::kName, the boss object's name; the hero's
// bubble finds a boss it touches that way and reads ContactDamage().
//
// Steering: each kind keeps its own orientation cache and turning rate.
//   TurnToward  turns the cache toward a point by at most rotateSpeed x dt
//               degrees and sets the boss's rotation to it ("look");
//   Advance     sets the body's velocity along the cache at `speed`;
//   MoveToward  both ("move").
#pragma once

#include "engine/core/engine.h"
#include "game/player/BossContact.h"

#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class AudioClip;
class Rigidbody;
}  // namespace eng

namespace game {

// A place the hero had better not be now: within `radius` of the segment
// from `a` to `b` on the ground (a circle when they are the same point).
struct BossHazard {
  eng::Vec3 a{0, 0, 0};
  eng::Vec3 b{0, 0, 0};
  float radius = 0;
};

// The values a kind sets on every activation.
struct BossActivation {
  float speedFactor = 1;   // speed = this x the hero's base move speed
  float damageFactor = 0;  // damage = this x the hero's maximum health
  bool warns = true;       // shows the interface's boss warning
};

class Boss : public eng::Component, public BossContact {
 public:
  explicit Boss(BossActivation activation = {}) : activation_(activation) {}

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
  // Room a careful player leaves round a boss's body.
  static constexpr float kBodyHazard = 4;

  // The base per-frame step: the stray rule. Kinds that override it call
  // it first unless they have a stray rule of their own.
  void Update() override;
  // Speed and damage from the hero, the warning, then Appear().
  void OnEnable() override;
  // One movement step of the kind; nothing in the base.
  virtual void _move() {}

  float ContactDamage() const override { return damage; }

  // Appends what the boss threatens now, as a careful player reads it: its
  // body, and in the kinds that have one the attack being telegraphed (a
  // laser's reach, a charge's lane, a leap's line, the brood). The attacks'
  // own marks ("Crosshair", bullets) are left to whoever reads the pools.
  virtual void Hazards(std::vector<BossHazard>& out) const;

  // A strike on `spot`: the hero takes `damage` once if any solid collider
  // of `layerMask` lies within `radius` of it (triggers do not count).
  void StrikeHero(eng::Vec3 spot, float radius, int layerMask) const;

  // Puts the boss back at spawnRadius from the hero, on the ground, facing
  // the default direction, if it has strayed. True when it did.
  bool PutBackIfStray();

  // The hero's base move speed now (during a knock-back, the one it
  // returns to), or 0 without a hero.
  static float HeroMoveSpeed();
  // The hero's position (the boss's own when there is no hero).
  eng::Vec3 HeroPosition() const;
  // The spot `distance` ahead of where the hero is heading.
  eng::Vec3 SpotAheadOfHero(float distance) const;

 protected:
  // The kind's further set-up on activation, after speed, damage and the
  // warning; nothing in the base.
  virtual void Appear() {}
  // speed = speedFactor x the hero's base move speed, damage = damageFactor
  // x the hero's maximum health, both read now.
  void SetUpFromHero(float speedFactor, float damageFactor);
  // Shows the interface's boss warning (nothing hides it here).
  static void ShowBossWarning();
  // Sound on the game's sound channel.
  static void PlaySound(const std::shared_ptr<const eng::AudioClip>& clip);
  // A copy from the scene's pool of `tag`, or null (no pooler, no pool).
  static eng::GameObject* Spawn(std::string_view tag, eng::Vec3 position, eng::Quat rotation = {1, 0, 0, 0});

  void TurnToward(eng::Vec3 point, eng::Quat& cache, float rotateSpeed);
  // As TurnToward, but along the full three-axis direction to `point`.
  void TurnFully(eng::Vec3 point, eng::Quat& cache, float rotateSpeed);
  void Advance(const eng::Quat& cache);
  void MoveToward(eng::Vec3 point, eng::Quat& cache, float rotateSpeed) {
    TurnToward(point, cache, rotateSpeed);
    Advance(cache);
  }

  // The walkers' step (Golem, Rainbow, Wither): turn about the vertical
  // axis toward the hero by the fixed fraction 0.3 of the way, and move the
  // body toward the hero by speed x the physics step, whatever the frame
  // time. Once per frame.
  void WalkTowardHero();
  // Turns the boss at once to face `point` on its own level.
  void FacePoint(eng::Vec3 point);
  // Puts the boss at the hero's position + a random horizontal direction x
  // `distance`, keeping its own height.
  void PlaceAroundHero(float distance);

 private:
  BossActivation activation_;
};

// A chapter boss kind: `instance` is the kind's live object, set on
// creation and cleared when that object is destroyed; the hero's bubble
// reaches it under the object name Kind::kName. A kind that overrides
// Awake or OnDestroy calls these first.
template <class Kind>
class BossKind : public Boss {
 public:
  static inline Kind* instance = nullptr;

  explicit BossKind(BossActivation activation) : Boss(activation) {}

  void Awake() override {
    instance = static_cast<Kind*>(this);
    BossContacts::SetLookup(Kind::kName, []() -> BossContact* { return Kind::instance; });
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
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
