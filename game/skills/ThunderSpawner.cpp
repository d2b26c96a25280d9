/*
 * Runs the strikes as two layers of coroutines: the cooldown starts Volley, which picks a point
 * and shows a marker per strike, then hands the point to its own SpawnThunder. At the default 0.2
 * seconds between strikes and 0.45 from marker to damage, several are under way at once. Damage is
 * one static shared by the bolts, while the radius is written into each pooled bolt and marker, so
 * a radius change has to walk both pools.
 */
#include "game/skills/ThunderSpawner.h"

#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/ObjectPooler.h"

namespace game {

namespace {
// A bolt's query results, reused; room made when the skill is chosen.
std::vector<eng::Collider*> gStruck;
constexpr size_t kQueryRoom = 512;
}  // namespace

void Thunder::Explode() {
  // gStruck is refilled by each blast, so nothing reached from TakeSkillDamage may call Explode
  // while the loop walks it.
  eng::Physics::OverlapSphere(transform().position(), effectRadius, layer, gStruck);
  for (eng::Collider* c : gStruck)
    if (auto* enemy = c->gameObject().GetComponentInParent<EnemyProperties>())
      if (enemy->gameObject().activeInHierarchy()) enemy->TakeSkillDamage(damage);
}

void ThunderSpawner::Awake() {
  level = 1;
  timer = cooldown;
  Thunder::damage = damage;
}

void ThunderSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); }, {.belowZero = true, .sound = false});
}

eng::Vec3 ThunderSpawner::TargetPoint() {
  const eng::Vec3 c = transform().position();
  eng::Physics::OverlapSphere(c, kSearchRadius, enemyLayer, found_);
  if (!found_.empty()) {
    const eng::Vec3 e =
        found_[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(found_.size())))]->transform().position();
    // The strike is laid at height 0, whatever the enemy's own height; the fallback below starts
    // from the spawner's position instead.
    return {e.x, 0, e.z};
  }
  const eng::Vec3 direction = eng::Random::HorizontalDirection();
  const float r = eng::Random::Range(1.0f, 6.0f);
  return c + direction * r;
}

eng::Routine ThunderSpawner::Volley() {
  for (int32_t i = 0; i < count; ++i) {
    // Sound on strikes 0, 2, 4 and so on: a volley of three plays it twice.
    if (i % 2 == 0) PlaySoundFX();
    const eng::Vec3 p = TargetPoint();
    if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool(kCrosshairTag, p, eng::Identity());
    StartCoroutine(SpawnThunder(p));
    co_await eng::Wait::Seconds(timeBetween);
  }
}

// The point comes by value because the routine outlives the loop pass in Volley that chose it.
eng::Routine ThunderSpawner::SpawnThunder(eng::Vec3 p) {
  co_await eng::Wait::Seconds(kMarkToBolt);
  eng::GameObject* bolt =
      ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(kPoolTag, p, eng::Identity()) : nullptr;
  co_await eng::Wait::Seconds(kBoltToHit);
  if (bolt)
    if (auto* thunder = bolt->GetComponent<Thunder>()) thunder->Explode();
  if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool(kExplodeTag, p, eng::Identity());
}

void ThunderSpawner::ApplyRadius() {
  if (PoolQueue* bolts = GetPool())
    for (eng::GameObject* g : *bolts)
      if (auto* t = g->GetComponent<Thunder>()) t->setEffectRadius(radius);
  if (!ObjectPooler::instance) return;
  if (const PoolQueue* markers = ObjectPooler::instance->Find(kCrosshairTag))
    for (eng::GameObject* g : *markers) g->transform().SetLocalScale({radius, radius, radius});
}

PoolQueue* ThunderSpawner::CreatePool() {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  ObjectPooler::instance->FindOrCreatePool(kCrosshairTag, thunderCrosshair, kEffectSize);
  ObjectPooler::instance->FindOrCreatePool(kExplodeTag, thunderExplode, kEffectSize);
  // Comes after both effect pools are made, so the markers get their scale along with the bolts.
  ApplyRadius();
  if (gStruck.capacity() < kQueryRoom) gStruck.reserve(kQueryRoom);
  if (found_.capacity() < kQueryRoom) found_.reserve(kQueryRoom);
  // The shared waits made now, not in play.
  for (float s : {timeBetween, kMarkToBolt, kBoltToHit}) (void)eng::Wait::Seconds(s);
  return queue;
}

void ThunderSpawner::_setRadius(float r) {
  radius = r;
  // Before the pool exists only the value is kept; CreatePool applies it later.
  if (GetPool()) ApplyRadius();
}

void ThunderSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  Thunder::damage = newDamage;
}

void ThunderSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  // Levels 2 to 10 together add 105 damage, three strikes and 0.25 radius, and take 2 seconds off
  // the cooldown.
  switch (level) {
    case 2:
      AddDamage(15);
      break;
    case 3:
      cooldown -= 1;
      _setRadius(radius + 0.1f);
      break;
    case 4:
      AddDamage(20);
      count += 1;
      break;
    case 5:
      cooldown -= 0.5f;
      break;
    case 6:
      AddDamage(25);
      _setRadius(radius + 0.15f);
      break;
    case 7:
      count += 1;
      break;
    case 8:
      cooldown -= 0.5f;
      break;
    case 9:
      count += 1;
      break;
    case 10:
      AddDamage(45);
      break;
    default:
      break;
  }
}

void ThunderSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  // Both copies follow the base reset, so they take the values it leaves.
  Thunder::damage = damage;
  timer = cooldown;
}

}  // namespace game
