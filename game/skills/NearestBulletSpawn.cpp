#include "game/skills/NearestBulletSpawn.h"

#include <cmath>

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
  if (timer <= 0) {
    PlaySoundFX();
    StartCoroutine(Volley());
    timer = cooldown;
  } else {
    timer -= eng::Time::deltaTime();
  }
  setCooldownImage();
  BulletMove();
}

eng::Routine NearestBulletSpawn::Volley() {
  const float step = 2 * eng::kPi / static_cast<float>(count);
  for (int32_t i = 0; i < count; ++i) {
    const eng::Vec3 c = transform().position();
    const float a = step * static_cast<float>(i);
    const eng::Vec3 p{c.x + std::cos(a) * 0.5f, 0.8f, c.z + std::sin(a) * 0.5f};
    eng::GameObject* g =
        ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(kPoolTag, p, eng::Identity()) : nullptr;
    if (g) {
      auto* bullet = g->GetComponent<NearestBullet>();
      if (bullet && bullet->effect) bullet->effect->Play();
      skills::FaceAwayFrom(g->transform(), {c.x, 0.8f, c.z});
      if (bullet) bullet->FindTarget();
    }
    co_await eng::Wait::Seconds(timeBetween);
  }
}

void NearestBulletSpawn::BulletMove() {
  for (NearestBullet* b : bullets)
    if (b->gameObject().activeInHierarchy()) b->BulletMove();
}

PoolQueue* NearestBulletSpawn::CreatePool() {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  if (!isExist) {
    bullets.reserve(queue->size());
    for (eng::GameObject* g : *queue)
      if (auto* b = g->GetComponent<NearestBullet>()) bullets.push_back(b);
    isExist = true;
  }
  ObjectPooler::instance->CreatePool(kExplodeTag, homingExplode, kExplodeSize);
  return queue;
}

void NearestBulletSpawn::_setDamage(int32_t newDamage) {
  damage = newDamage;
  NearestBullet::damage = newDamage;
}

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
  NearestBullet::damage = damage;
  timer = cooldown;
}

}  // namespace game
