/*
 * Spawns the pooled black holes, drives them and keeps their numbers in step with the skill.
 * Update leaves the timing to TickVolley, whose callback Fire places a hole, and BulletMove hands
 * the list of holes to MoveLive. That list is filled when CreatePool runs, so the radius can be
 * written to the holes only from then on. Damage is a static of BlackHole, copied from the skill's
 * field in Awake, _setDamage and ResetSkill.
 */
#include "game/skills/BlackHoleSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void BlackHoleSpawner::Awake() {
  level = 1;
  BlackHole::damage = damage;
  timer = cooldown;
  bullets.clear();
}

void BlackHoleSpawner::Update() {
  TickVolley(timer, [this] { Fire(); });
}

void BlackHoleSpawner::Fire() {
  // One hole per volley: the count plays no part.
  const eng::Vec3 d = skills::CrowdDirection();
  // Half of d offsets the start: a d of (0.6, 0, 0.8) puts the hole 0.3 along x and 0.4 along z
  // from here.
  const eng::Vec3 c = transform().position();
  // The height is absolute: the hole floats at 1.5 whatever the hero's height.
  eng::GameObject* g = ObjectPooler::instance
                           ? ObjectPooler::instance->SpawnFromPool(
                                 kPoolTag, {c.x + d.x * 0.5f, d.y * 0.5f + 1.5f, c.z + d.z * 0.5f}, eng::Identity())
                           : nullptr;
  // Facing along d; with no enemy it starts at the hero and keeps its heading.
  if (g && (d.x != 0 || d.z != 0)) skills::FaceAwayFrom(g->transform(), {c.x, 1.5f, c.z});
}

void BlackHoleSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* BlackHoleSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  for (BlackHole* b : bullets) b->_transformScale(radius);
  return queue;
}

void BlackHoleSpawner::_setRadius(float newRadius) {
  radius = newRadius;
  // Without a pool just the field changes, and CreatePool passes it on to the holes later.
  if (GetPool())
    for (BlackHole* b : bullets) b->_transformScale(newRadius);
}

void BlackHoleSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  BlackHole::damage = newDamage;
}

void BlackHoleSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  // Levels 2 to 10 together ask for 55 more damage, add 0.1 to the radius and take 2.5 off the
  // cooldown.
  switch (level) {
    case 2:
      cooldown -= 1;
      AddDamage(1);
      break;
    case 3:
      AddDamage(3);
      break;
    case 4:
      cooldown -= 0.5f;
      _setRadius(radius + 0.05f);
      break;
    case 5:
      AddDamage(5);
      break;
    case 6:
      AddDamage(8);
      break;
    case 7:
      AddDamage(8);
      cooldown -= 0.5f;
      break;
    case 8:
      AddDamage(10);
      break;
    case 9:
      cooldown -= 0.5f;
      _setRadius(radius + 0.05f);
      break;
    case 10:
      AddDamage(20);
      break;
    default:
      break;
  }
}

void BlackHoleSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  BlackHole::damage = damage;
  timer = cooldown;
}

}  // namespace game
