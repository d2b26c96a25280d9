/*
 * Lays pooled orbs in a circle around this object and spins them by turning the object itself.
 * CreatePool lays the first ring; later changes of count or radius go through RebuildIfActive,
 * which takes the old ring down and lays a whole new one, so the spacing stays even.
 * AroundPlayerBullets holds the orbs of the present ring, and their damage is a static kept in
 * step with the skill's field.
 */
#include "game/skills/AroundPlayerBulletSpawn.h"

#include <cmath>

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void AroundPlayerBulletSpawn::Awake() {
  level = 1;
  AroundPlayerBullet::damage = damage;
  AroundPlayerBullets.clear();
}

void AroundPlayerBulletSpawn::OnEnable() {
  PlaySoundFX();
}

void AroundPlayerBulletSpawn::Update() {
  // The orbs are children of this object, so turning it circles them.
  transform().Rotate({0, speed * eng::Time::deltaTime(), 0});
}

void AroundPlayerBulletSpawn::_createBullets() {
  if (!ObjectPooler::instance) return;
  const eng::Vec3 c = transform().position();
  for (int32_t i = 0; i < count; ++i) {
    // Even spacing from the world's x axis: a count of 3 puts orbs at 0, 120 and 240 degrees. A
    // count of 0 never gets to the division.
    const float theta = 2 * eng::kPi / static_cast<float>(count) * static_cast<float>(i);
    const eng::Vec3 p{c.x + std::cos(theta) * radius, c.y, c.z + std::sin(theta) * radius};
    eng::GameObject* orb = ObjectPooler::instance->SpawnFromPool(kPoolTag, p, eng::Identity());
    // When the pool gives nothing the ring stops short, and the orbs already placed stay in it.
    if (!orb) return;
    skills::FaceAwayFrom(orb->transform(), c);
    AroundPlayerBullets.push_back(orb);
    orb->transform().SetParent(&transform());
  }
}

void AroundPlayerBulletSpawn::_destroyBullets() {
  // Orbs are switched off and not freed, because they are the pool's copies and will be spawned
  // again.
  for (eng::GameObject* orb : AroundPlayerBullets) orb->SetActive(false);
  AroundPlayerBullets.clear();
}

void AroundPlayerBulletSpawn::RebuildIfActive() {
  if (!gameObject().activeInHierarchy()) return;
  _destroyBullets();
  _createBullets();
}

PoolQueue* AroundPlayerBulletSpawn::CreatePool() {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  AroundPlayerBullets.reserve(queue->size());
  _createBullets();
  return queue;
}

void AroundPlayerBulletSpawn::ScalePool(float scale) {
  // The scale goes to the whole pool and not just the live ring, so it does not matter whether a
  // rebuild comes before or after.
  if (PoolQueue* queue = GetPool())
    for (eng::GameObject* g : *queue) g->transform().SetLocalScale({scale, scale, scale});
}

void AroundPlayerBulletSpawn::ScaleBullet() {
  ScalePool(1.25f);
}

void AroundPlayerBulletSpawn::_setRadius(float r) {
  // The argument is an increment taken at a fifteenth: with a radius of 2, passing 3 gives 2.2,
  // and repeated calls add up.
  radius = r / 15 + radius;
  RebuildIfActive();
}

void AroundPlayerBulletSpawn::_setDamage(int32_t newDamage) {
  damage = newDamage;
  AroundPlayerBullet::damage = newDamage;
}

void AroundPlayerBulletSpawn::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      count += 1;
      radius += 0.1f;
      RebuildIfActive();
      break;
    case 3:
      speed += 30;
      AddDamage(20);
      break;
    case 4:
      radius += 0.15f;
      count += 1;
      RebuildIfActive();
      break;
    case 5:
      AddDamage(25);
      break;
    case 6:
      count += 1;
      RebuildIfActive();
      break;
    case 7:
      AddDamage(50);
      break;
    case 8:
      ScaleBullet();
      radius += 0.15f;
      count += 1;
      RebuildIfActive();
      break;
    case 9:
      // From 120, level 3 makes 150 and this makes 200 degrees per second; Update reads the speed
      // each frame, so no rebuild is needed.
      speed += 50;
      AddDamage(50);
      break;
    case 10:
      AddDamage(70);
      break;
    default:
      break;
  }
}

void AroundPlayerBulletSpawn::ResetSkill() {
  ProjectileSkill::ResetSkill();
  AroundPlayerBullet::damage = damage;
  speed = baseSpeed;
  if (gameObject().activeInHierarchy()) _destroyBullets();
  ScalePool(1);
}

}  // namespace game
