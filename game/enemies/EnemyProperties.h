// An enemy's health and contact damage, the skills' contact rules, the
// floating damage number and the death with its drops. Every enemy carries
// one: ordinary wave enemies, mini bosses and the chapter's boss.
//
// Death: an ordinary enemy bursts, counts toward the run's kills
// (EnemySpawner::enemyDestroyed), leaves the spawner's list and drops a gem
// (rarely a coin); a mini boss just disappears; the boss requests Win.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/engine.h"

namespace eng {
class Collider;
}

namespace game {

class HealthBar;
class FloatDamageText;

class EnemyProperties final : public eng::Component {
 public:
  // Fields in the game's declaration order.
  float hp = 10;      // maximum health of this copy (rewritten by the scaling)
  float baseHp = 10;  // unscaled maximum health
  float curHp = 10;
  int32_t damage = 1;  // contact damage per second while touching the hero
  int32_t baseDamage = 1;
  float timeGetDamage = 0.5f;  // seconds between lingering-damage ticks
  float timer = 0;             // countdown to the next tick, shared by every lingering source
  float resetPopUpTime = 1;    // length of the damage-number window
  float resetPopUpTimer = 1;
  int32_t damageTaken = 0;  // damage within the current window: the number shown
  bool isBoss = false;
  bool isMiniBoss = false;
  float bossHeight = 4;            // height of the number over a boss or mini boss
  HealthBar* healthBar = nullptr;  // bosses and mini bosses
  int32_t spawnerSlot = -1;        // index in the wave spawner's enemyProperties (set by the spawner)

  float _getHp() const { return hp; }
  void _setHp(float value) { hp = value; }
  float _getCurHp() const { return curHp; }
  void _setCurHp(float value) { curHp = value; }
  int32_t _getDamage() const { return damage; }
  void _setDamage(int32_t value) { damage = value; }
  int32_t _getDamageTaken() const { return damageTaken; }
  void _setDamageTaken(int32_t value) { damageTaken = value; }
  void ScaleHp(float scale) { hp = baseHp * scale; }
  void ScaleDamage(float scale) { damage = static_cast<int32_t>(static_cast<float>(baseDamage) * scale); }
  void ResetEnemy() {
    hp = baseHp;
    damage = baseDamage;
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;

  // Subtracts the damage, shows the window's running total, dies at 0.
  void _takeDamage(int32_t Damage);
  // A weapon's hit: the value of its kind's class-wide damage field, counted
  // toward that weapon in the run's damage (SkillDamage).
  void TakeSkillDamage(const int32_t& kindDamage);
  // Lingering damage on the shared tick (the soul harvester). With `kind`,
  // the field the damage comes from, a tick counts toward that weapon.
  void TakeDamageStay(int32_t damage, const int32_t* kind = nullptr);
  // An instant horizontal shift away from a projectile (not for the boss).
  void pushByBullet(eng::Vec3 bulletPos, float scale);
  void DestroyEnemy();
  // Drops at the hero's current level.
  void RandomExp(eng::Vec3 spawnPosition);
  void RandomExp(int32_t level, eng::Vec3 spawnPosition);

  // Gem grade (1..4, the pool "Exp1".."Exp4") for a kill at `level` with
  // the draw `a` (0..99).
  static int GemGradeFor(int32_t level, int32_t a);
  static std::string_view GemTag(int grade);
  // A coin drops when the draw u (0..99) is at most this.
  static constexpr float kCoinChance = 0.025f;

 private:
  // Ticks lingering damage; true when this call applied it.
  bool Linger(int32_t tickDamage, const int32_t* kind);
  void SpawnEffect(std::string_view tag, eng::Quat rotation);
  void ShowHealth();
  // The number shown for the last hit, while it may still be on screen
  // (its owner mark says whether it is still ours).
  FloatDamageText* lastPopup_ = nullptr;
};

}  // namespace game
