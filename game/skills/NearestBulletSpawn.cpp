/*
 * Runs the firing cycle of a weapon that aims at the enemy nearest to the hero. When the timer
 * runs out, Update starts Volley as a coroutine, which places the bullets one by one while Update
 * goes on moving those already in flight. CreatePool has to come after Awake, because Awake
 * empties the list that CreatePool fills just once.
 */
#include "game/skills/NearestBulletSpawn.h"

#include "engine/render/effects.h"
#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void NearestBulletSpawn::Awake() {
  level = 1;
  NearestBullet::damage = damage;
  timer = cooldown;
  bullets.clear();
}

void NearestBulletSpawn::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); });
}

eng::Routine NearestBulletSpawn::Volley() {
  const float step = RingStep();
  for (int32_t i = 0; i < count; ++i) {
    const eng::Vec3 c = transform().position();
    if (eng::GameObject* g = SpawnShot(kPoolTag, RingPoint(step, i, 0.5f, 0.8f), eng::Identity())) {
      auto* bullet = g->GetComponent<NearestBullet>();
      if (bullet && bullet->effect) bullet->effect->Play();
      // The centre is taken at the bullet's own height of 0.8, so the bullet faces level and
      // outward before FindTarget turns it.
      skills::FaceAwayFrom(g->transform(), {c.x, 0.8f, c.z});
      if (bullet) bullet->FindTarget();
    }
    co_await eng::Wait::Seconds(timeBetween);
  }
}

void NearestBulletSpawn::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* NearestBulletSpawn::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  // A queue came back, so the pooler exists and needs no second check here.
  ObjectPooler::instance->FindOrCreatePool(kExplodeTag, homingExplode, kExplodeSize);
  return queue;
}

void NearestBulletSpawn::_setDamage(int32_t newDamage) {
  damage = newDamage;
  NearestBullet::damage = newDamage;
}

// The base raises the level first, so each case is the level just reached. By level 10 the table
// has taken 0.75 seconds off the cooldown and added three bullets.
void NearestBulletSpawn::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      count += 1;
      break;
    case 3:
      cooldown -= 0.25f;
      AddDamage(15);
      break;
    case 4:
      AddDamage(25);
      break;
    case 5:
      count += 1;
      cooldown -= 0.25f;
      break;
    case 6:
      AddDamage(50);
      break;
    case 7:
      cooldown -= 0.1f;
      AddDamage(50);
      break;
    case 8:
      count += 1;
      break;
    case 9:
      cooldown -= 0.15f;
      AddDamage(50);
      break;
    case 10:
      AddDamage(100);
      break;
    default:
      break;
  }
}

void NearestBulletSpawn::ResetSkill() {
  ProjectileSkill::ResetSkill();
  // The base writes the damage field directly, not through _setDamage, so the shared value has to
  // be copied again.
  NearestBullet::damage = damage;
  timer = cooldown;
}

}  // namespace game
