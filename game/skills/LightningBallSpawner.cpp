#include "game/skills/LightningBallSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void LightningBallSpawner::Awake() {
  level = 1;
  timer = cooldown;
  LightningBall::damage = damage;
  bullets.clear();
}

void LightningBallSpawner::Update() {
  // Fires once the timer is below zero, a frame later than most families.
  TickVolley(timer, [this] { StartCoroutine(Volley()); }, {.belowZero = true});
}

eng::Routine LightningBallSpawner::Volley() {
  for (int32_t i = 0; i < count; ++i) {
    const eng::Vec3 d = skills::CrowdDirection();
    const eng::Vec3 c = transform().position();
    // Always at height 1, whatever the hero's height.
    eng::GameObject* g = ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(
                                                      kPoolTag, {c.x + d.x, 1, c.z + d.z}, eng::Identity())
                                                : nullptr;
    // Facing along d. With no enemy the ball starts at the hero and keeps
    // the heading it had.
    if (g && (d.x != 0 || d.z != 0)) skills::FaceAwayFrom(g->transform(), {c.x, 1, c.z});
    co_await eng::Wait::Seconds(timeBetWeen);
  }
}

void LightningBallSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* LightningBallSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  for (eng::GameObject* g : *queue)
    if (auto* b = g->GetComponent<LightningBall>()) b->SetRadius(radius);
  ObjectPooler::instance->FindOrCreatePool(LightningBall::kHitTag, LightningMissile, kMissileSize);
  return queue;
}

void LightningBallSpawner::_setRadius(float newRadius) {
  radius = newRadius;
  if (PoolQueue* queue = GetPool())
    for (eng::GameObject* g : *queue)
      if (auto* b = g->GetComponent<LightningBall>()) b->SetRadius(newRadius);
}

void LightningBallSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  LightningBall::damage = newDamage;
}

void LightningBallSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDamage(15);
      break;
    case 3:
      cooldown -= 1;
      _setRadius(radius + 0.2f);
      break;
    case 4:
      AddDamage(15);
      break;
    case 5:
      count += 1;
      break;
    case 6:
      _setRadius(radius + 0.2f);
      break;
    case 7:
      AddDamage(15);
      break;
    case 8:
      cooldown -= 1;
      break;
    case 9:
    case 10:
      AddDamage(20);
      break;
    default:
      break;
  }
}

void LightningBallSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  LightningBall::damage = damage;
  // The balls take the base radius at the next CreatePool.
}

}  // namespace game
