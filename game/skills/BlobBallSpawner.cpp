/*
 * Launches volleys of pooled blob balls and keeps the numbers they share in step with the skill.
 * Update starts the coroutine Volley when TickVolley calls back, and BulletMove hands the balls to
 * MoveLive. Damage and burst radius are statics of BlobBall, so a change also counts for balls
 * already in flight.
 */
#include "game/skills/BlobBallSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void BlobBallSpawner::Awake() {
  level = 1;
  timer = cooldown;
  BlobBall::damage = damage;
  bullets.clear();
}

void BlobBallSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); });
}

eng::Routine BlobBallSpawner::Volley() {
  for (int32_t i = 0; i < count; ++i) {
    // Position and crowd are read anew for each ball, since both can move during the waits.
    const eng::Vec3 c = transform().position();
    eng::GameObject* g =
        ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(kPoolTag, c, eng::Identity()) : nullptr;
    eng::Vec3 v = skills::CrowdTarget();
    // With no enemy the balls go off diagonally.
    if (v.x == 0 && v.y == 0 && v.z == 0) v = {1, 0, 1};
    const eng::Vec3 d = skills::UnitOrZero(v);
    if (g) {
      eng::Transform& t = g->transform();
      // This offset decides the ball's course, because BlobBall::BulletMove heads straight away
      // from the hero; the turns below do not steer it.
      t.SetPosition({c.x + d.x, c.y + d.y + 0.5f, c.z + d.z});
      t.LookAt({c.x, 0.5f, c.z});
      t.Rotate({0, -90, 0});
    }
    // With a count of 3 and a gap of 0.2 the balls leave at about 0, 0.2 and 0.4 seconds.
    co_await eng::Wait::Seconds(cooldownOneTimeSpawn);
  }
}

void BlobBallSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* BlobBallSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  BlobBall::explosionRadius = radius;
  // The bursts need a pool of their own, as a ball spawns one by this tag when it hits.
  ObjectPooler::instance->FindOrCreatePool(BlobBall::kExplodeTag, blobBallExplode, kExplodeSize);
  return queue;
}

void BlobBallSpawner::_setRadius(float newRadius) {
  radius = newRadius;
  BlobBall::explosionRadius = newRadius;
}

void BlobBallSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  BlobBall::damage = newDamage;
}

void BlobBallSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
    case 6:
    case 9:
      AddDamage(15);
      break;
    case 3:
      cooldown -= 1;
      break;
    case 4:
      AddDamage(15);
      _setRadius(radius + 0.1f);
      break;
    case 5:
      count += 1;
      break;
    case 7:
      cooldown -= 0.5f;
      break;
    case 8:
      _setRadius(radius + 0.15f);
      count += 1;
      break;
    case 10:
      AddDamage(25);
      count += 1;
      break;
    default:
      break;
  }
}

void BlobBallSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  BlobBall::damage = damage;
  BlobBall::explosionRadius = radius;
  timer = cooldown;
}

}  // namespace game
