/*
 * Carries an enemy from full health to death. Contacts are turned into damage through the rule
 * tables, and each path ends in _takeDamage, which lowers the health, shows the running total and
 * calls DestroyEnemy at zero. Enabling resets this state so that a pooled copy can live again. The
 * number's window is counted down by the spawner, while the lingering tick counts down here, only
 * during contact.
 */
#include "game/enemies/EnemyProperties.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/enemies/EnemyHitRules.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FloatDamageText.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/HealthBar.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/run/Settings.h"
#include "game/services/GameEvents.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SoulHarvesterSpawner.h"

namespace game {

namespace {
constexpr int32_t kSoulSkill = 19;  // the soul harvester's red skill index
}  // namespace

// --- start of life -----------------------------------------------------------------

void EnemyProperties::Awake() {
  if (isBoss || isMiniBoss) {
    timer = 0;
    damageTaken = 0;
    curHp = hp;
    ShowHealth();
  }
}

// Health is filled from hp at this moment, so scaling done while the copy lay in the pool takes
// effect now. A zero timer lets the first lingering contact hurt at once.
void EnemyProperties::OnEnable() {
  timer = 0;
  curHp = hp;
  resetPopUpTimer = resetPopUpTime;
  damageTaken = 0;
  if (isBoss || isMiniBoss) ShowHealth();
  // The spawner ignores a component that has no slot yet; its Start reads the enabled state of
  // those itself.
  if (EnemySpawner::instance) EnemySpawner::instance->MarkActive(*this, true);
}

void EnemyProperties::OnDisable() {
  if (EnemySpawner::instance) EnemySpawner::instance->MarkActive(*this, false);
}

void EnemyProperties::ShowHealth() {
  if (!healthBar) return;
  healthBar->_setMaxHealth(hp);
  healthBar->_setHealth(curHp);
}

// --- damage ------------------------------------------------------------------------

void EnemyProperties::_takeDamage(int32_t Damage) {
  curHp -= static_cast<float>(Damage);
  damageTaken += Damage;
  eng::Vec3 position = transform().position();
  bool boss = isBoss || isMiniBoss;
  if (boss && healthBar) healthBar->_setHealth(curHp);
  const eng::Vec3 lift = boss ? eng::Vec3(0, bossHeight, -1) : eng::Vec3(0, 2, -0.5f);
  if (!Settings::damageNumbers()) {
    // The player turned the numbers off: none is taken from the pool.
  } else if (FloatDamageText::Crowded() && lastPopup_ && lastPopup_->ShownFor(this)) {
    // A full field: the running total goes onto this enemy's number still
    // showing instead of stacking one more over it.
    lastPopup_->transform().SetPosition(position + lift);
    lastPopup_->Merge(damageTaken);
  } else if (eng::GameObject* popup = ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(
                                                                   "DamagePopUp", position, eng::Euler(90, 0, 0))
                                                             : nullptr) {
    popup->transform().Translate(lift);
    // Every hit shows the running total of the window, not the hit alone.
    if (auto* text = popup->GetComponent<FloatDamageText>()) {
      text->_setDamagePopUp(damageTaken);
      text->SetOwner(this);
      lastPopup_ = text;
    }
  }
  // A window that has already run out is not extended, so the spawner's next pass still closes it
  // and clears damageTaken.
  if (resetPopUpTimer > 0) resetPopUpTimer = resetPopUpTime;  // each hit extends the window
  // Comes last, since death switches the object off. With 10 health, three hits of 4 in one window
  // show 4, 8 and 12, and the third leaves -2 and kills.
  if (curHp <= 0) DestroyEnemy();
}

// The address of the argument tells SkillDamage which weapon to credit, so pass the class-wide
// field itself, never a copy or a temporary.
void EnemyProperties::TakeSkillDamage(const int32_t& kindDamage) {
  const int32_t value = kindDamage;
  SkillDamage::Record(&kindDamage, value);
  _takeDamage(value);
}

void EnemyProperties::TakeDamageStay(int32_t tickDamage, const int32_t* kind) {
  Linger(tickDamage, kind);
}

// The timer moves only when this is called, so a remainder waits for the next contact. Each call
// takes off one deltaTime: two overlapping sources drain it twice as fast, and the one that finds
// it at zero deals its own damage.
bool EnemyProperties::Linger(int32_t tickDamage, const int32_t* kind) {
  if (timer <= 0) {
    timer = timeGetDamage;
    if (kind) SkillDamage::Record(kind, tickDamage);
    _takeDamage(tickDamage);
    return true;
  }
  timer -= eng::Time::deltaTime();
  return false;
}

void EnemyProperties::OnTriggerEnter(eng::Collider& other) {
  const HitRule* rule = EnemyHitRules::FindHit(other.gameObject());
  if (!rule) return;
  eng::Vec3 from = other.transform().position();
  eng::Quat turned = other.transform().rotation();
  MusicManager::Play(Sfx::Hit);
  // A rule without damage still counts as a hit of 0: it can show the running total and extend the
  // window, but credits no weapon.
  if (rule->damage)
    TakeSkillDamage(*rule->damage);
  else
    _takeDamage(0);
  // Effects follow the damage without a check for death, so a killing hit shows them too.
  if (!rule->effect.empty()) SpawnEffect(rule->effect, eng::Identity());
  if (!rule->turnedEffect.empty()) SpawnEffect(rule->turnedEffect, turned);
  if (rule->push != 0) pushByBullet(from, rule->push);
}

void EnemyProperties::OnTriggerStay(eng::Collider& other) {
  const LingerRule* rule = EnemyHitRules::FindLinger(other.gameObject());
  if (!rule) return;
  // Linger must stay first in the condition, because it also advances the timer; the effect then
  // appears only on calls that dealt a tick.
  if (Linger(rule->damage ? *rule->damage : 0, rule->damage) && !rule->effect.empty())
    SpawnEffect(rule->effect, eng::Identity());
}

void EnemyProperties::SpawnEffect(std::string_view tag, eng::Quat rotation) {
  if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool(tag, transform().position(), rotation);
}

// Height is ignored and scale is the distance moved. An enemy at (3, 0, 4) hit from the origin
// with scale 0.2 shifts by (0.12, 0, 0.16). With almost no horizontal distance there is no
// direction to divide out, so it stays put.
void EnemyProperties::pushByBullet(eng::Vec3 bulletPos, float scale) {
  if (isBoss) return;
  eng::Vec3 p = transform().position();
  eng::Vec3 d{p.x - bulletPos.x, 0, p.z - bulletPos.z};
  float length = eng::Magnitude(d);
  if (length > 1e-5f) transform().SetPosition(p + d / length * scale);
}

// --- death and drops ---------------------------------------------------------------

void EnemyProperties::DestroyEnemy() {
  if (isBoss) {
    if (GameManager::instance) GameManager::instance->_setGameState(GameState::Win);
  } else if (!isMiniBoss) {
    // Back under the pool's parent: this also frees an enemy a black hole holds.
    if (ObjectPooler::instance && ObjectPooler::instance->pool)
      transform().SetParent(&ObjectPooler::instance->pool->transform());
    eng::Vec3 p = transform().position();
    MusicManager::Play(Sfx::EnemyBurst);
    if (ObjectPooler::instance)
      ObjectPooler::instance->SpawnFromPool("BloodExplosion", p + eng::Vec3(0, 0.5f, 0), eng::Identity());
    if (EnemySpawner* spawner = EnemySpawner::instance) {
      ++spawner->enemyDestroyed;
      if (spawner->enemyDestroyed % 100 == 0 && GameEvents::Active())
        GameEvents::Emit("kills", {GameEvents::Int("total", spawner->enemyDestroyed)});
      RandomExp({p.x, 0, p.z});
      // Leaving the list frees a place under maxEnemiesInScene. Erasing keeps the order of the
      // rest, which _getTarget relies on when the last enemy of a quadrant wins.
      auto& list = spawner->enemies;
      if (auto it = std::find(list.begin(), list.end(), &gameObject()); it != list.end()) list.erase(it);
    } else {
      RandomExp({p.x, 0, p.z});
    }
    // A dead enemy's claim is let go, so another soul may take a new one.
    if (SkillManager::instance && SkillManager::instance->LevelOf(kSoulSkill) > 0) SoulHarvester::Release(&transform());
  }
  // Shared by all three kinds; for a mini boss it is the only step.
  gameObject().SetActive(false);
}

void EnemyProperties::RandomExp(eng::Vec3 spawnPosition) {
  RandomExp(Player::instance ? Player::instance->level : 1, spawnPosition);
}

void EnemyProperties::RandomExp(int32_t level, eng::Vec3 spawnPosition) {
  if (!ObjectPooler::instance) return;
  // A coin with a chance of 0.025 in 99 (the draw is over 0..99).
  if (eng::Random::Range(0.0f, 99.0f) <= kCoinChance)
    ObjectPooler::instance->SpawnFromPool("Coin", spawnPosition + eng::Vec3(0, 1, 0), eng::Identity());
  // Drawn apart from the coin, so a coin comes on top of the gem and never replaces it.
  int32_t a = eng::Random::Range(0, 100);
  ObjectPooler::instance->SpawnFromPool(GemTag(GemGradeFor(level, a)), spawnPosition, eng::Identity());
}

// The bounds are inclusive, so a <= 94 covers 95 of the 100 draws. At level 25, draws 0 to 29 give
// grade 1, 30 to 84 grade 2 and 85 to 99 grade 3: chances of 30, 55 and 15 percent.
int EnemyProperties::GemGradeFor(int32_t level, int32_t a) {
  if (level <= 10) return a <= 94 ? 1 : 2;
  if (level <= 20) return a <= 59 ? 1 : a <= 94 ? 2 : 3;
  if (level <= 30) return a <= 29 ? 1 : a <= 84 ? 2 : 3;
  if (level <= 40) return a <= 29 ? 2 : a <= 89 ? 3 : 4;
  if (level <= 50) return a <= 59 ? 3 : 4;
  return a <= 24 ? 3 : 4;
}

// Grades out of range are pulled to the nearest end: 0 gives "Exp1" and 7 gives "Exp4". The views
// refer to string literals, so they stay valid after the return.
std::string_view EnemyProperties::GemTag(int grade) {
  static constexpr std::string_view kTags[] = {"Exp1", "Exp2", "Exp3", "Exp4"};
  return kTags[std::clamp(grade, 1, 4) - 1];
}

}  // namespace game
