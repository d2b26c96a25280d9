/*
 * Raises a shield on a timer and counts the damage it keeps off the hero. The spawner only
 * activates the shield's object; the shield then sets the hero's block flag, runs its own time
 * down and deactivates itself, which clears the flag.
 */
#include "game/skills/ShieldSpawner.h"

#include "game/player/Player.h"
#include "game/skills/SkillDamage.h"

namespace game {

// --- the shield ----------------------------------------------------------------------

void Shield::OnEnable() {
  timer = duration;
  raised = this;
  if (Player::instance) Player::instance->blockDamage = true;
}

void Shield::OnDisable() {
  // Only the shield on record clears the record, so another one raised since keeps its place.
  if (raised == this) raised = nullptr;
  if (Player::instance) Player::instance->blockDamage = false;
}

// With 0.75 carried, an amount of 0.5 makes 1.25: one point is counted and 0.25 is kept for the
// next call.
void Shield::Prevent(float amount) {
  // The hero's contact damage comes in fractions of a point per step.
  carry_ += amount;
  const auto whole = static_cast<int64_t>(carry_);
  carry_ -= static_cast<double>(whole);
  SkillDamage::Add(skillTag, whole);
}

void Shield::Update() {
  if (timer < 0)
    gameObject().SetActive(false);
  else
    timer -= eng::Time::deltaTime();
}

// --- the skill -----------------------------------------------------------------------

void ShieldSpawner::Awake() {
  level = 1;
  timer = cooldown;
  if (!shield) shield = gameObject().GetComponentInChildren<Shield>(true);
  if (shield) shield->skillTag = skillIndex;
}

void ShieldSpawner::Update() {
  TickVolley(timer,
             [this] {
               if (shield) shield->gameObject().SetActive(true);  // one already up is left as it is
             },
             {.belowZero = true});
}

// The shield copies its duration when it is raised, so one already up keeps its old time. The
// table adds 1.5 seconds in all, taking 3 to 4.5 at level 10.
void ShieldSpawner::AddDuration(float s) {
  shieldDuration += s;
  if (shield) shield->duration = shieldDuration;
}

void ShieldSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
    case 4:
    case 6:
    case 9:
      cooldown -= 0.5f;
      break;
    case 3:
      AddDuration(0.5f);
      break;
    case 5:
    case 7:
    case 8:
    case 10:
      AddDuration(0.25f);
      break;
    default:
      break;
  }
}

void ShieldSpawner::ResetSkill() {
  // The timer runs on across a restart.
  ProjectileSkill::ResetSkill();
  // The base knows nothing of the duration, so both copies of it are put back here.
  shieldDuration = baseDuration;
  if (shield) shield->duration = baseDuration;
}

}  // namespace game
