/*
 * Launches volleys of chain bolts and holds the numbers they share. Update starts the Volley
 * coroutine, which places each bolt beside the hero on the side of the crowd; from there the bolt
 * picks its own targets. Damage and jump count are kept twice, as fields of the skill and as
 * statics the bolts read, so a change has to write both.
 */
#include "game/skills/ChainLightningSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void ChainLightningSpawner::Awake() {
  level = 1;
  timer = cooldown;
  ChainLightning::damage = damage;
  bullets.clear();
}

void ChainLightningSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); });
}

eng::Routine ChainLightningSpawner::Volley() {
  for (int32_t i = 0; i < count; ++i) {
    // The spawn needs no rotation: OnEnable clears the bolt's target, so its first BulletMove
    // searches for an enemy and turns toward it.
    const eng::Vec3 d = skills::CrowdDirection();
    const eng::Vec3 c = transform().position();
    if (ObjectPooler::instance)
      ObjectPooler::instance->SpawnFromPool(kPoolTag, {c.x + d.x, c.y + d.y + 0.5f, c.z + d.z}, eng::Identity());
    co_await eng::Wait::Seconds(cooldownOneTimeSpawn);
  }
}

void ChainLightningSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* ChainLightningSpawner::CreatePool() {
  // Constructing bolts sets the shared jump count back to kJumpCount; the next AddJumps writes the
  // skill's full total over it.
  return CreatePoolOf(bullets);
}

void ChainLightningSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  ChainLightning::damage = newDamage;
}

void ChainLightningSpawner::AddJumps(int32_t n) {
  // Bolts take the new count at their next activation.
  jumpCount += n;
  ChainLightning::jumpCount = jumpCount;
}

void ChainLightningSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDamage(12);
      cooldown -= 0.5f;
      break;
    case 3:
    case 5:
    case 7:
      // From the default 3, levels 3, 5 and 7 give 4, 5 and 6 jumps, level 8 gives 7 and level 10
      // gives 9.
      AddJumps(1);
      break;
    case 4:
      AddDamage(20);
      break;
    case 6:
      cooldown -= 0.5f;
      AddDamage(20);
      break;
    case 8:
      AddJumps(1);
      AddDamage(30);
      break;
    case 9:
      cooldown -= 0.5f;
      AddDamage(35);
      break;
    case 10:
      AddJumps(2);
      AddDamage(35);
      break;
    default:
      break;
  }
}

void ChainLightningSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  ChainLightning::damage = damage;
  timer = cooldown;
  jumpCount = baseJumpCount;
  ChainLightning::jumpCount = ChainLightning::kJumpCount;
}

}  // namespace game
