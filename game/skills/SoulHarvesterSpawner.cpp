/*
 * Drops souls around the hero and runs each through two phases, switched by moveToEnemy. On the
 * way out a soul claims a target in the shared TargetList, follows it and damages it on contact;
 * once the enemy is nearly dead it deals a last blow and flies home to heal the hero. Damage and
 * heal are static, so a level-up also reaches souls already in flight. Claims are kept apart from
 * the souls' own state and stay when a soul is switched off.
 */
#include "game/skills/SoulHarvesterSpawner.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/skills/SkillCommon.h"

namespace game {

namespace {
// Claims outlive souls (a claimed enemy waits for its death), so the list
// gets room for a full field of them before the first soul flies.
constexpr size_t kClaimRoom = 1024;
}  // namespace

// --- a soul --------------------------------------------------------------------------

void SoulHarvester::OnEnable() {
  // Pooled souls are used again, so a target or homeward phase left from the last flight has to be
  // cleared.
  target = nullptr;
  moveToEnemy = true;
}

void SoulHarvester::Release(eng::Transform* enemy) {
  if (auto it = std::find(TargetList.begin(), TargetList.end(), enemy); it != TargetList.end()) TargetList.erase(it);
}

void SoulHarvester::FindTarget() {
  target = nullptr;
  if (!EnemySpawner::instance) return;
  const eng::Vec3 self = transform().position();
  float best = kSearchRange;
  for (eng::GameObject* e : EnemySpawner::instance->enemies) {
    const float d = eng::Distance(self, e->transform().position());
    // Distance is tested first, so the claim list is searched only for enemies that would beat the
    // best so far. On equal distances the earlier enemy stays chosen.
    if (d < best && std::find(TargetList.begin(), TargetList.end(), &e->transform()) == TargetList.end()) {
      target = &e->transform();
      best = d;
    }
  }
  if (!target) return;
  TargetList.push_back(target);
  transform().LookAt(target->position());
}

void SoulHarvester::BulletMove() {
  eng::Transform& t = transform();
  const float step = speed * eng::Time::deltaTime();
  if (moveToEnemy) {
    // A target that has been switched off is replaced within the same frame; with no free enemy in
    // range the soul keeps flying straight ahead.
    if (!target || !target->gameObject().activeInHierarchy()) FindTarget();
    if (target)
      t.SetPosition(eng::MoveTowards(t.position(), target->position(), step));
    else
      t.Translate(t.forward() * step);
    return;
  }
  const eng::Vec3 hero = skills::HeroPosition();
  t.SetPosition(eng::MoveTowards(t.position(), hero, step));
  if (eng::Distance(t.position(), hero) < kHomeDistance) {
    if (Player::instance) Player::instance->AddHp(heal);
    gameObject().SetActive(false);
  }
}

void SoulHarvester::OnTriggerStay(eng::Collider& other) {
  eng::GameObject& g = other.gameObject();
  if (!moveToEnemy || !target || &g.transform() != target || !g.CompareTag("Enemy")) return;
  auto* enemy = g.GetComponent<EnemyProperties>();
  if (!enemy) return;
  enemy->TakeDamageStay(damage, &damage);
  // The last blow comes once less than one hit of health is left: at damage 12, an enemy with 11
  // is finished, while one with exactly 12 takes another contact first. Turning homeward makes
  // later contacts stop at the check above.
  if (enemy->curHp < static_cast<float>(damage)) {
    moveToEnemy = false;
    enemy->TakeSkillDamage(damage);  // the finishing blow
  }
}

// --- the skill -----------------------------------------------------------------------

void SoulHarvesterSpawner::Awake() {
  level = 1;
  timer = cooldown;
  SoulHarvester::damage = damage;
  bullets.clear();
  if (SoulHarvester::TargetList.capacity() < kClaimRoom) SoulHarvester::TargetList.reserve(kClaimRoom);
}

void SoulHarvesterSpawner::Update() {
  TickVolley(timer, [this] { StartCoroutine(Volley()); }, {.belowZero = true});
}

eng::Routine SoulHarvesterSpawner::Volley() {
  for (int32_t i = 0; i < count; ++i) {
    const float rx = eng::Random::Range(-2.0f, 2.0f);
    const float rz = eng::Random::Range(-2.0f, 2.0f);
    const eng::Vec3 c = transform().position();
    // The drop point lies in a square of 4 by 4 units centred on the skill object, whose position
    // is read anew for each soul.
    if (ObjectPooler::instance)
      ObjectPooler::instance->SpawnFromPool(kPoolTag, {c.x + rx, c.y + kDropHeight, c.z + rz}, eng::Identity());
    co_await eng::Wait::Seconds(timeBetWeen);
  }
}

void SoulHarvesterSpawner::BulletMove() {
  MoveLive(bullets);
}

PoolQueue* SoulHarvesterSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets, timeBetWeen);
  if (!queue) return nullptr;
  ObjectPooler::instance->FindOrCreatePool(kCurseRainTag, curseRain, kCurseRainSize);
  return queue;
}

void SoulHarvesterSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  SoulHarvester::damage = newDamage;
}

void SoulHarvesterSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDamage(8);
      break;
    case 3:
    case 7:
      cooldown -= 1;
      break;
    case 4:
      // Levels 4 and 9 each add 1 to the heal, which takes it from 1 to 3 percent; ResetSkill puts
      // the shared value back.
      SoulHarvester::heal += 1;
      AddDamage(12);
      break;
    case 5:
      count += 1;
      break;
    case 6:
    case 8:
    case 10:
      AddDamage(12);
      break;
    case 9:
      SoulHarvester::heal += 1;
      count += 1;
      break;
    default:
      break;
  }
}

void SoulHarvesterSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  timer = cooldown;
  SoulHarvester::damage = damage;
  SoulHarvester::heal = SoulHarvester::kStartHeal;
}

}  // namespace game
