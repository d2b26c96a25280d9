// The damage each weapon has dealt in the current run, by red skill tag, so
// a run's summary shows which weapons did the work.
//
// A weapon's hits are known by its kind's class-wide damage field
// (NearestBullet::damage, ...): the enemies' contact rules already point at
// that field, and a projectile that finds enemies itself passes the same
// field to EnemyProperties::TakeSkillDamage. The families table binds each
// field to the red skill index its family sits at, so the families file,
// not the code, decides which tag a kind reports under. Sources that are
// not a hit (the shield's prevented damage) add to their tag directly.
//
// Fixed storage, no allocation: a hit costs a walk over a few bound fields.
#pragma once

#include <cstdint>

#include "game/types.h"

namespace game {

class SkillDamage {
 public:
  // Hits read from `kindDamage` count toward red skill `skillTag` from now on.
  static void Bind(const int32_t* kindDamage, int32_t skillTag);
  // The tag bound to `kindDamage`, or SkillTag::kNone.
  static int32_t TagOf(const int32_t* kindDamage);
  // Adds to a red skill's total; anything else (kNone, a blue tag) is ignored.
  static void Add(int32_t skillTag, int64_t amount);
  // Adds to the tag bound to `kindDamage` (nothing when it is unbound).
  static void Record(const int32_t* kindDamage, int64_t amount) { Add(TagOf(kindDamage), amount); }
  // Damage dealt by red skill `skillTag` in this run.
  static int64_t Total(int32_t skillTag);
  // A new run: every total back to 0 (the bindings stay).
  static void Reset();
};

}  // namespace game
