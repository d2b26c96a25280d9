/*
 * Sends out volleys of roaming blades. TickVolley starts the Volley coroutine, which takes blades
 * from the pool one at a time; BulletMove then steers the live ones until their timers end, while
 * OnTriggerEnter adds nothing but the sound. Damage is static and shared, but each blade stores
 * its own lifetime, so setDuration walks the pool to change it.
 */
#include "game/skills/BlobSentinelSpawner.h"

#include "engine/physics/physics.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/MusicManager.h"
#include "game/skills/SkillCommon.h"

namespace game {

// --- the blade -----------------------------------------------------------------------

void BlobSentinel::BulletMove() {
  // The order is move, age, turn: the leash is measured from the new position, and a turn of 140
  // to 180 degrees sends the blade roughly back without retracing its path exactly.
  eng::Transform& t = transform();
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
  if (timer < 0)
    gameObject().SetActive(false);  // the step still finishes this frame
  else
    timer -= eng::Time::deltaTime();
  // Not while the game stands still: a blade that cannot move back inside
  // would spin on the spot under a panel.
  if (eng::Time::deltaTime() > 0 && eng::Distance(t.position(), skills::HeroPosition()) > kLeash)
    t.Rotate({0, eng::Random::Range(140.0f, 180.0f), 0});
}

void BlobSentinel::OnTriggerEnter(eng::Collider& other) {
  // The enemy's own rule slashes it; the blade passes on through.
  if (other.gameObject().CompareTag("Enemy") && soundFX && MusicManager::Instance)
    MusicManager::Instance->PlayOneShot(soundFX, SourceAudio::Sound, 0);
}

// --- the skill -----------------------------------------------------------------------

void BlobSentinelSpawner::Awake() {
  level = 1;
  timer = cooldown;
  BlobSentinel::damage = damage;
  bullets.clear();
}

void BlobSentinelSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); }, {.belowZero = true, .sound = false});
}

eng::Routine BlobSentinelSpawner::Volley() {
  // The count and the position are read afresh on each pass, so a level gained or a step taken by
  // the hero during a volley affects its remaining blades. Three blades leave at about 0, 0.15 and
  // 0.3 s.
  for (int32_t i = 0; i < count; ++i) {
    const float yaw = eng::Random::Range(0.0f, 360.0f);
    const eng::Vec3 c = transform().position();
    if (ObjectPooler::instance)
      ObjectPooler::instance->SpawnFromPool(kPoolTag, {c.x, c.y + 0.5f, c.z}, eng::Euler(0, yaw, 0));
    co_await eng::Wait::Seconds(timeBetWeen);
  }
}

void BlobSentinelSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* BlobSentinelSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets, timeBetWeen);
  if (!queue) return nullptr;
  // ObjectPooler::instance is used untested here, so a non-null queue has to mean that a pooler
  // exists.
  ObjectPooler::instance->FindOrCreatePool(kSlashTag, BlobSentinelSlash, kSlashSize);
  return queue;
}

void BlobSentinelSpawner::setDuration(float d) {
  if (PoolQueue* queue = GetPool())
    for (eng::GameObject* g : *queue)
      if (auto* b = g->GetComponent<BlobSentinel>()) b->duration = d;
}

void BlobSentinelSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  BlobSentinel::damage = newDamage;
}

void BlobSentinelSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
    case 5:
      count += 1;
      break;
    case 3:
      AddDamage(35);
      break;
    case 4:
    case 9:
      // From the default 4 s, the two steps give 5 and 6. Raising the field alone would not reach
      // the blades, whose OnEnable reads their own copy.
      duration += 1;
      setDuration(duration);
      break;
    case 6:
      AddDamage(60);
      break;
    case 7:
      AddDamage(80);
      count += 1;
      break;
    case 8:
      AddDamage(100);
      break;
    case 10:
      AddDamage(200);
      break;
    default:
      break;
  }
}

void BlobSentinelSpawner::ResetSkill() {
  // The base reset comes first, so that the timer and the shared damage are copied from the values
  // it leaves.
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  duration = baseDuration;
  if (GetPool()) setDuration(baseDuration);
  BlobSentinel::damage = damage;
}

}  // namespace game
