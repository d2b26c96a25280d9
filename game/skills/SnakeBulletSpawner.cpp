#include "game/skills/SnakeBulletSpawner.h"

#include <cmath>

#include "engine/render/effects.h"
#include "game/enemies/ObjectPooler.h"

namespace game {

void SnakeBulletSpawner::Awake() {
  level = 1;
  SnakeBullet::damage = damage;
  timer = cooldown;
  bullets.clear();
}

void SnakeBulletSpawner::Update() {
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

float SnakeBulletSpawner::SnakeYaw(int32_t i, int32_t count) {
  return static_cast<float>(270 - (360 / count) * i);
}

eng::Routine SnakeBulletSpawner::Volley() {
  const float step = 2 * eng::kPi / static_cast<float>(count);
  for (int32_t i = 0; i < count; ++i) {
    const eng::Vec3 c = transform().position();
    const float a = step * static_cast<float>(i);
    const eng::Vec3 p{c.x + std::cos(a), 0.3f, c.z + std::sin(a)};
    eng::GameObject* g = ObjectPooler::instance
                             ? ObjectPooler::instance->SpawnFromPool(kPoolTag, p, eng::Euler(0, SnakeYaw(i, count), 0))
                             : nullptr;
    // The spark starts once the copy stands at the muzzle (see the fan).
    if (auto* snake = g ? g->GetComponent<SnakeBullet>() : nullptr; snake && snake->effect) snake->effect->Play();
    co_await eng::Wait::Seconds(timeBetween);
  }
}

void SnakeBulletSpawner::BulletMove() {
  for (SnakeBullet* b : bullets)
    if (b->gameObject().activeInHierarchy()) b->BulletMove();
}

PoolQueue* SnakeBulletSpawner::CreatePool() {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  if (!isExist) {
    bullets.reserve(queue->size());
    for (eng::GameObject* g : *queue)
      if (auto* b = g->GetComponent<SnakeBullet>()) bullets.push_back(b);
    isExist = true;
  }
  return queue;
}

void SnakeBulletSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  SnakeBullet::damage = newDamage;
}

void SnakeBulletSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDamage(10);
      break;
    case 3:
      SnakeBullet::existTime += 0.5f;
      break;
    case 4:
      count += 2;
      cooldown -= 0.5f;
      break;
    case 5:
      AddDamage(10);
      break;
    case 6:
      AddDamage(15);
      SnakeBullet::existTime += 0.5f;
      break;
    case 7:
      count += 2;
      break;
    case 8:
      AddDamage(20);
      break;
    case 9:
      count += 3;
      SnakeBullet::existTime += 1;
      break;
    case 10:
      AddDamage(30);
      break;
    default:
      break;
  }
}

void SnakeBulletSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  SnakeBullet::damage = damage;
  timer = cooldown;
  SnakeBullet::existTime = kExistTime;
}

}  // namespace game
