/*
 * Fires a fan of bullets outward from a ring around the hero, one after another with a short wait
 * between them. Damage and jump count live in static fields of StaticDirectionBullet, which the
 * spawner updates on level-ups and resets. A bullet copies the jump count when it is activated, so
 * a raised value applies from its next activation, while damage is shared at once.
 */
#include "game/skills/StaticDirectionSpawner.h"

#include "engine/render/effects.h"
#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void StaticDirectionSpawner::Awake() {
  level = 1;
  StaticDirectionBullet::damage = damage;
  timer = cooldown;
  bullets.clear();
  jumpCount = 2;
}

void StaticDirectionSpawner::Update() {
  // The volley's own sound is turned off because Volley plays one for every second shot.
  TickVolley(timer, [this] { StartCoroutine(Volley()); }, {.sound = false});
}

eng::Routine StaticDirectionSpawner::Volley() {
  const float step = RingStep();
  for (int32_t i = 0; i < count; ++i) {
    // A fan of many bullets would be one long noise: every other shot sounds.
    if (i % 2 == 0) PlaySoundFX();
    // Read again for each shot, since the skill object may have moved during the wait.
    const eng::Vec3 c = transform().position();
    if (eng::GameObject* g = SpawnShot(kPoolTag, RingPoint(step, i, 0.5f, 0.5f), eng::Identity())) {
      skills::FaceAwayFrom(g->transform(), {c.x, 0.5f, c.z});
      // The spark starts here, once the copy stands at the muzzle: in the
      // bullet's own activation its child would reset it, at the old place.
      if (auto* bullet = g->GetComponent<StaticDirectionBullet>(); bullet && bullet->effect) bullet->effect->Play();
    }
    co_await eng::Wait::Seconds(timeBetWeen);
  }
}

void StaticDirectionSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* StaticDirectionSpawner::CreatePool() {
  return CreatePoolOf(bullets);
}

void StaticDirectionSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  StaticDirectionBullet::damage = newDamage;
}

// Levels 3, 6 and 9 raise the count from 2 to 4, 6 and 8, so at level 9 a bullet passes through
// seven enemies and stops in the eighth.
void StaticDirectionSpawner::AddJumpCount() {
  jumpCount += 2;
  StaticDirectionBullet::jumpCount = jumpCount;
}

void StaticDirectionSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      cooldown -= 0.5f;
      break;
    case 3:
      AddDamage(10);
      AddJumpCount();
      break;
    case 4:
      count += 2;
      break;
    case 5:
      cooldown -= 0.5f;
      break;
    case 6:
      AddDamage(10);
      AddJumpCount();
      break;
    case 7:
      count += 2;
      break;
    case 8:
      AddDamage(15);
      cooldown -= 0.5f;
      break;
    case 9:
      count += 2;
      AddJumpCount();
      break;
    case 10:
      AddDamage(35);
      break;
    default:
      break;
  }
}

// Both jump counts go back to 2 together; a stale spawner value would return to the bullets with
// the next AddJumpCount.
void StaticDirectionSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  jumpCount = 2;
  StaticDirectionBullet::jumpCount = 2;
  StaticDirectionBullet::damage = damage;
}

}  // namespace game
