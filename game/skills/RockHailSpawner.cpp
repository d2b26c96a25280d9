/*
 * Fires volleys of rock strikes along the line toward the crowd. Update starts Volley when the
 * timer runs out, and each pass draws a random offset, places a pooled rock there and makes it
 * explode. The strike radius lives in RockHail and follows the skill's radius only at radius
 * levels.
 */
#include "game/skills/RockHailSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void RockHailSpawner::Awake() {
  level = 1;
  timer = cooldown;
  RockHail::damage = damage;
}

void RockHailSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); });
}

// The offsets belong to the spawner, not to the volley, so one volley has to end before the next
// refills the list. Six strikes take 6 x 0.15 = 0.9 seconds.
eng::Routine RockHailSpawner::Volley() {
  // Each volley strikes every point at most once: six strikes at most,
  // whatever the count.
  offsets.assign(std::begin(kOffsets), std::end(kOffsets));
  for (int32_t i = 0; i < count && !offsets.empty(); ++i) {
    const size_t pick = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(offsets.size())));
    const float o = static_cast<float>(offsets[pick]);
    offsets.erase(offsets.begin() + static_cast<std::ptrdiff_t>(pick));
    // The direction is read again for each strike, so a volley follows a moving crowd. With
    // direction (1, 0, 0), offset -4 lands 4 units behind the hero; with no enemy the direction is
    // zero and the rock lands on the spawner itself.
    const eng::Vec3 d = skills::CrowdDirection();
    eng::GameObject* g = ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(
                                                      kPoolTag, transform().position() + d * o, eng::Identity())
                                                : nullptr;
    if (g)
      if (auto* rock = g->GetComponent<RockHail>()) rock->Explode();
    co_await eng::Wait::Seconds(timeBetween);
  }
}

void RockHailSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  RockHail::damage = newDamage;
}

void RockHailSpawner::RadiusLevel() {
  // The passive radius skill changes `radius` only; the strike takes it here.
  radius += 0.2f;
  // If a passive has raised the radius from 2 to 2.5, strikes stay at 2 until this step, which
  // then makes them 2.7.
  RockHail::setRadius(radius);
}

void RockHailSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      cooldown -= 1;
      break;
    case 3:
      AddDamage(5);
      RadiusLevel();
      break;
    case 4:
      count += 1;
      break;
    case 5:
      AddDamage(10);
      cooldown -= 0.5f;
      break;
    case 6:
      RadiusLevel();
      break;
    case 7:
      AddDamage(15);
      break;
    case 8:
      cooldown -= 0.5f;
      break;
    case 9:
      AddDamage(15);
      count += 1;
      break;
    case 10:
      AddDamage(25);
      RadiusLevel();
      break;
    default:
      break;
  }
}

void RockHailSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  RockHail::damage = damage;
  // This takes the constant, not the radius the base has just restored.
  RockHail::effectRadius = RockHail::kEffectRadius;
}

}  // namespace game
