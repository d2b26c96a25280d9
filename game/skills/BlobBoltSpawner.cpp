/*
 * Fires bolts from the hero and lets the balls they carry do the hurting. Volley takes bolts from
 * the pool; being enabled re-arms a reused bolt and its balls, BulletMove flies and rolls the
 * bolt, and a spent ball lowers the bolt's childCount, which ends the bolt at zero. Damage and
 * hits per ball are statics shared by all bolts, raised by levelling and put back by ResetSkill.
 */
#include "game/skills/BlobBoltSpawner.h"

#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/skills/SkillCommon.h"

namespace game {

// --- the bolt and its balls ----------------------------------------------------------

void BlobBoltChild::OnEnable() {
  // The hits are copied when the ball is enabled, so a level gained in flight counts from its next
  // use.
  jumpCount = BlobBolt::jumpCount;
}

void BlobBoltChild::OnTriggerEnter(eng::Collider& other) {
  // A ball already spent can still be sent a contact; without the activity test it would lower the
  // bolt's childCount twice.
  if (!other.gameObject().CompareTag("Enemy") || !gameObject().activeInHierarchy()) return;
  jumpCount -= 1;
  if (auto* enemy = other.gameObject().GetComponentInParent<EnemyProperties>())
    enemy->TakeSkillDamage(BlobBolt::damage);
  if (jumpCount <= 0) {
    if (parent) parent->childCount -= 1;
    gameObject().SetActive(false);
  }
}

void BlobBolt::OnEnable() {
  // A ball spent in an earlier use was switched off itself, so enabling the bolt alone would not
  // bring it back.
  if (fireBall) fireBall->SetActive(true);
  if (waterBall) waterBall->SetActive(true);
  childCount = 2;
}

void BlobBolt::BulletMove() {
  eng::Transform& t = transform();
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
  // The roll is about the bolt's own forward axis, so the balls circle while the course stays
  // straight. At speed 8 a bolt passes the range of 20 after about 2.5 seconds if the hero stands
  // still.
  t.Rotate({0, 0, rotateSpeed * eng::Time::deltaTime()});
  if (childCount <= 0 || eng::Distance(t.position(), skills::HeroPosition()) > kRange) gameObject().SetActive(false);
}

// --- the skill -----------------------------------------------------------------------

void BlobBoltSpawner::Awake() {
  level = 1;
  timer = cooldown;
  BlobBolt::damage = damage;
  bullets.clear();
  if (!playerBody && Player::instance) playerBody = Player::instance->body;
}

void BlobBoltSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); }, {.belowZero = true});
}

eng::Routine BlobBoltSpawner::Volley() {
  // The count is in balls, two to a bolt: 5 gives two full bolts and then one with a single ball.
  const int32_t n = count / 2;
  for (int32_t i = 0; i < n; ++i) {
    const eng::Vec3 c = transform().position();
    const eng::Quat facing = playerBody ? playerBody->rotation() : eng::Identity();
    if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool(kPoolTag, {c.x, c.y + 0.5f, c.z}, facing);
    co_await eng::Wait::Seconds(timeBetWeen);
  }
  if (count % 2 == 1) {
    // The odd one out flies along the world's forward axis with one ball.
    const eng::Vec3 c = transform().position();
    eng::GameObject* bolt = ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(
                                                         kPoolTag, {c.x, c.y + 0.5f, c.z}, eng::Identity())
                                                   : nullptr;
    if (bolt && bolt->transform().childCount() > 0) bolt->transform().GetChild(0).gameObject().SetActive(false);
  }
}

void BlobBoltSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* BlobBoltSpawner::CreatePool() {
  return CreatePoolOf(bullets, timeBetWeen);
}

void BlobBoltSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  BlobBolt::damage = newDamage;
}

void BlobBoltSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  // Levels 2 to 10 together ask for 85 more damage, take 1 off the cooldown, add 2 balls and raise
  // the hits per ball from 2 to 7.
  switch (level) {
    case 2:
      AddDamage(10);
      cooldown -= 0.2f;
      break;
    case 3:
      AddDamage(10);
      BlobBolt::jumpCount += 1;
      break;
    case 4:
      cooldown -= 0.2f;
      BlobBolt::jumpCount += 1;
      count += 1;
      break;
    case 5:
      AddDamage(15);
      break;
    case 6:
      AddDamage(20);
      cooldown -= 0.2f;
      break;
    case 7:
      BlobBolt::jumpCount += 1;
      break;
    case 8:
      count += 1;
      cooldown -= 0.2f;
      BlobBolt::jumpCount += 1;
      break;
    case 9:
      AddDamage(30);
      BlobBolt::jumpCount += 1;
      break;
    case 10:
      cooldown -= 0.2f;
      break;
    default:
      break;
  }
}

void BlobBoltSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  BlobBolt::damage = damage;
  // The hits per ball have no field in the skill to copy from, so they go back to the starting
  // constant.
  BlobBolt::jumpCount = BlobBolt::kStartJumpCount;
}

}  // namespace game
