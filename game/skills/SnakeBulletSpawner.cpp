/*
 * Fires volleys of snakes from a ring around the hero, one every timeBetween seconds, and moves
 * the live ones through the pooled list in bullets. Damage and lifetime sit in static fields of
 * SnakeBullet, so the spawner copies its damage there whenever it changes.
 */
#include "game/skills/SnakeBulletSpawner.h"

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
  TickVolley(timer, [this] { StartCoroutine(Volley()); });
}

// For a count of 4 the yaws are 270, 180, 90 and 0; for 7 the step is cut from 51.4 to 51. The
// count must not be 0, which holds inside the loop of Volley.
float SnakeBulletSpawner::SnakeYaw(int32_t i, int32_t count) {
  return static_cast<float>(270 - (360 / count) * i);
}

eng::Routine SnakeBulletSpawner::Volley() {
  const float step = RingStep();
  for (int32_t i = 0; i < count; ++i) {
    eng::GameObject* g = SpawnShot(kPoolTag, RingPoint(step, i, 1, 0.3f), eng::Euler(0, SnakeYaw(i, count), 0));
    // The spark starts once the copy stands at the muzzle (see the fan).
    if (auto* snake = g ? g->GetComponent<SnakeBullet>() : nullptr; snake && snake->effect) snake->effect->Play();
    co_await eng::Wait::Seconds(timeBetween);
  }
}

void SnakeBulletSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* SnakeBulletSpawner::CreatePool() {
  return CreatePoolOf(bullets);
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

// The base reset comes first, because the shared damage and the timer are copied from the fields
// it resets.
void SnakeBulletSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  SnakeBullet::damage = damage;
  timer = cooldown;
  SnakeBullet::existTime = kExistTime;
}

}  // namespace game
