/*
 * Plays a rock's effect and damages the enemies found in a sphere around it, all within one call.
 */
#include "game/skills/RockHail.h"

#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "game/skills/SkillCommon.h"

namespace game {

void RockHail::Explode() {
  if (effect) effect->Play();
  // The list is shared by all rocks, so the space is reserved once.
  if (found_.capacity() < 512) found_.reserve(512);
  eng::Physics::OverlapSphere(transform().position(), effectRadius, layer, found_);
  for (eng::Collider* c : found_)
    if (EnemyProperties* e = skills::EnemyOf(*c)) e->TakeSkillDamage(damage);
}

}  // namespace game
