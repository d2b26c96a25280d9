/*
 * Drops mines from a pool and settles their blasts. TickVolley in Update decides when a mine is
 * laid, BulletMove steps the live ones, and a mine's fuse and its trigger both end in Explode,
 * which hurts the enemies in range and switches the mine off. Damage is one static value shared by
 * the mines, while each mine holds its own radius, so the skill has to pass on both when they
 * change.
 */
#include "game/skills/BlobMineSpawner.h"

#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/ObjectPooler.h"

namespace game {

namespace {
// A blast's query results, reused; room made when the skill is chosen.
std::vector<eng::Collider*> gCaught;
constexpr size_t kQueryRoom = 256;
}  // namespace

// --- the mine ------------------------------------------------------------------------

void BlobMine::BulletMove() {
  // Zero still counts down: with frames of 0.5 s, a 6 s fuse reaches 0 on step 12 and -0.5 on step
  // 13, and the mine explodes on step 14.
  if (timer < 0)
    Explode();
  else
    timer -= eng::Time::deltaTime();
}

void BlobMine::OnTriggerEnter(eng::Collider& other) {
  // Explode switches the mine off, so the active test keeps a second enemy met in the same physics
  // step from setting it off again.
  if (other.gameObject().CompareTag("Enemy") && gameObject().activeInHierarchy()) Explode();
}

void BlobMine::Explode() {
  const eng::Vec3 p = transform().position();
  eng::Physics::OverlapSphere(p, explosionRadius, enemyLayer, gCaught);
  // The collider may sit on a child of the enemy, hence the search through its parents; enemies
  // already inactive are passed over.
  for (eng::Collider* c : gCaught)
    if (auto* enemy = c->gameObject().GetComponentInParent<EnemyProperties>())
      if (enemy->gameObject().activeInHierarchy()) enemy->TakeSkillDamage(damage);
  if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool(kBlastTag, p, eng::Identity());
  gameObject().SetActive(false);
}

// --- the skill -----------------------------------------------------------------------

void BlobMineSpawner::Awake() {
  level = 1;
  timer = cooldown;
  BlobMine::damage = damage;
  bullets.clear();
}

void BlobMineSpawner::Update() {
  TickVolley(timer,
             [this] {
               const eng::Vec3 c = transform().position();
               SpawnShot(kPoolTag, {c.x, c.y + 0.5f, c.z}, eng::Identity());
             },
             {.belowZero = true});
}

void BlobMineSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* BlobMineSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  for (BlobMine* m : bullets) m->explosionRadius = effectRadius;
  if (gCaught.capacity() < kQueryRoom) gCaught.reserve(kQueryRoom);
  return queue;
}

void BlobMineSpawner::_setRadius(float r) {
  // Nothing is kept on the skill: the mines take the value until the next
  // radius level.
  if (GetPool())
    for (BlobMine* m : bullets) m->explosionRadius = r;
}

void BlobMineSpawner::AddEffectRadius(float step) {
  // From the default 1.5, the steps at levels 3, 6 and 9 give 2.0, 2.5 and 3.5.
  effectRadius += step;
  _setRadius(effectRadius);
}

void BlobMineSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  BlobMine::damage = newDamage;
}

void BlobMineSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDamage(25);
      break;
    case 3:
      cooldown -= 2;
      AddEffectRadius(0.5f);
      break;
    case 4:
      AddDamage(50);
      break;
    case 5:
      cooldown -= 1;
      break;
    case 6:
      AddDamage(100);
      AddEffectRadius(0.5f);
      break;
    case 7:
      cooldown -= 1;
      break;
    case 8:
      AddDamage(200);
      break;
    case 9:
      AddEffectRadius(1);
      break;
    case 10:
      AddDamage(250);
      cooldown -= 2;
      break;
    default:
      break;
  }
}

void BlobMineSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  BlobMine::damage = damage;
  // Only the field changes on this line; the mines take it in CreatePool or at the next radius
  // step.
  effectRadius = baseEffectRadius;
}

}  // namespace game
