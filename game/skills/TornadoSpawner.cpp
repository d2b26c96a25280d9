/*
 * A volley takes tornadoes from the pool one at a time, and BulletMove steps the live ones through
 * bullets, the list handed to CreatePoolOf. The radius serves twice, as a tornado's scale and as
 * its starting distance from the spawner. Damage and lifetime are statics of Tornado, so they are
 * set here for the whole kind.
 */
#include "game/skills/TornadoSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void TornadoSpawner::Awake() {
  level = 1;
  Tornado::damage = damage;
  timer = cooldown;
  bullets.clear();
}

void TornadoSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); });
}

eng::Routine TornadoSpawner::Volley() {
  for (int32_t i = 0; i < count; ++i) {
    const eng::Vec3 d = skills::CrowdDirection();
    // Read again for each tornado, since the spawner may have moved during the wait.
    const eng::Vec3 c = transform().position();
    if (ObjectPooler::instance)
      ObjectPooler::instance->SpawnFromPool(kPoolTag, {c.x + d.x * radius, d.y * radius + 1.5f, c.z + d.z * radius},
                                            eng::Identity());
    co_await eng::Wait::Seconds(timeBetween);
  }
}

void TornadoSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* TornadoSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  for (Tornado* b : bullets) b->_transformScale(radius);
  return queue;
}

void TornadoSpawner::_setRadius(float newRadius) {
  radius = newRadius;
  if (GetPool())
    for (Tornado* b : bullets) b->_transformScale(newRadius);
}

void TornadoSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  Tornado::damage = newDamage;
}

void TornadoSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  // Levels 2 to 10 together add 90 damage, one tornado, 0.15 radius and 2 seconds of life, and cut
  // the cooldown by 4.
  switch (level) {
    case 2:
      AddDamage(10);
      break;
    case 3:
    case 7:
      cooldown -= 1;
      break;
    case 4:
    case 8:
      AddDamage(20);
      Tornado::existTime += 1;
      break;
    case 5:
      cooldown -= 1;
      count += 1;
      break;
    case 6:
      AddDamage(20);
      _setRadius(radius + 0.05f);
      break;
    case 9:
      _setRadius(radius + 0.1f);
      break;
    case 10:
      AddDamage(20);
      cooldown -= 1;
      break;
    default:
      break;
  }
}

void TornadoSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  Tornado::damage = damage;
  timer = cooldown;
  // A static outlives the run: without this, a lifetime raised to 5 seconds would carry over into
  // the next.
  Tornado::existTime = Tornado::kExistTime;
}

}  // namespace game
