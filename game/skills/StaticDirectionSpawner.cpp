#include "game/skills/StaticDirectionSpawner.h"

#include <cmath>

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
  if (timer <= 0) {
    StartCoroutine(Volley());
    timer = cooldown;
  } else {
    timer -= eng::Time::deltaTime();
  }
  setCooldownImage();
  BulletMove();
}

eng::Routine StaticDirectionSpawner::Volley() {
  const float step = 2 * eng::kPi / static_cast<float>(count);
  for (int32_t i = 0; i < count; ++i) {
    // A fan of many bullets would be one long noise: every other shot sounds.
    if (i % 2 == 0) PlaySoundFX();
    const eng::Vec3 c = transform().position();
    const float a = step * static_cast<float>(i);
    const eng::Vec3 p{c.x + std::cos(a) * 0.5f, 0.5f, c.z + std::sin(a) * 0.5f};
    if (eng::GameObject* g =
            ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(kPoolTag, p, eng::Identity()) : nullptr) {
      skills::FaceAwayFrom(g->transform(), {c.x, 0.5f, c.z});
      // The spark starts here, once the copy stands at the muzzle: in the
      // bullet's own activation its child would reset it, at the old place.
      if (auto* bullet = g->GetComponent<StaticDirectionBullet>(); bullet && bullet->effect) bullet->effect->Play();
    }
    co_await eng::Wait::Seconds(timeBetWeen);
  }
}

void StaticDirectionSpawner::BulletMove() {
  for (StaticDirectionBullet* b : bullets)
    if (b->gameObject().activeInHierarchy()) b->BulletMove();
}

PoolQueue* StaticDirectionSpawner::CreatePool() {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  if (!isExist) {
    bullets.reserve(queue->size());
    for (eng::GameObject* g : *queue)
      if (auto* b = g->GetComponent<StaticDirectionBullet>()) bullets.push_back(b);
    isExist = true;
  }
  return queue;
}

void StaticDirectionSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  StaticDirectionBullet::damage = newDamage;
}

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

void StaticDirectionSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  jumpCount = 2;
  StaticDirectionBullet::jumpCount = 2;
  StaticDirectionBullet::damage = damage;
}

}  // namespace game
