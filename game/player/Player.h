// The hero's own numbers: health, armour, regeneration, level and
// experience, the magnet radius, coins and tickets. Damage, heals and
// experience all come through here; a level-up is handed to the run
// controller, and a death opens the single revive offer or ends the run.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class Collider;
class SphereCollider;
}  // namespace eng

namespace game {

class HealthBar;
class ExpBar;

class Player : public eng::Component {
 public:
  static inline Player* instance = nullptr;

  // Fields in the game's order; "scene" values are set by the scene builder.
  eng::Transform* body = nullptr;  // the visible body; its forward is the hero's facing
  int32_t coin = 0;
  float coinRate = 1;
  int32_t ticket = 0;
  float baseHp = 100;  // scene; replaced at run start by the permanent upgrade
  float hp = 100;
  float curHp = 100;  // not clamped at 0
  HealthBar* healthBar = nullptr;
  float def = 0;           // armour in percent
  float heal = 0;          // regeneration: percent of hp per tick
  float healCooldown = 5;  // scene; seconds between ticks
  float healCooldownTimer = 0;
  int32_t level = 1;
  int32_t exp = 0;
  ExpBar* expBar = nullptr;
  int32_t maxExpInLevel = 5;
  eng::GameObject* levelUpEffect = nullptr;
  eng::SphereCollider* expRadius = nullptr;  // the magnet trigger
  float expRadiusBase = 3;  // scene; the magnet's radius at the start of every run
  bool blockDamage = false;
  // The hero takes no damage at all (--god: soak runs and demos).
  static inline bool godMode = false;
  bool canRevive = false;  // a revive offer is open
  int32_t reviveCnt = 0;
  int enemyLayer = 0;  // layer mask of enemy colliders (scene)
  int32_t enemyRangeToEnter = 12;
  eng::Transform* expDetector = nullptr;
  int32_t coinPerChapter = 1;
  eng::GameObject* reviveShield = nullptr;

  // The most enemies that may crowd the hero's entry range.
  static constexpr int kMaxEnemiesInRange = 50;
  // Seconds of protection after a revive, in game time.
  static constexpr float kReviveShieldSeconds = 2;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- damage ---
  void _takeDamage(float damage);
  // Per physics step while an ordinary enemy touches the bubble: its
  // damage per second, scaled by the frame time.
  void _takeDamageTriggerStay(eng::Collider& other);
  void TakeDamageByOverlap(float damage);

  // --- experience ---
  void _addExp(int32_t Exp);
  // Threshold of the level just reached; must be called for every level in order.
  void setExpByLevel(int32_t level);
  void idleWhenLevelUp();

  // --- heals ---
  void _heal();
  void _getHeart();
  void AddHp(float hpScale);
  void _setHp();

  float _getExpRadius() const;
  void _setExpRadius(float radius);
  void SetHpUI();

  // --- revive ---
  void Revive();
  void ResetBlockDamage();

  // True when at most 50 enemy colliders lie within enemyRangeToEnter.
  bool IsEnemyCanEnter();

  // --- currencies ---
  void GainCoin(int32_t coinGain);
  void GainTicket(int32_t ticketGain);

  // --- restart ---
  void ResetPlayer();
  void ResetProperties();
  void ResetPosition();

 private:
  // True while damage is blocked (the shield counts what it keeps off).
  bool Blocked(float damage) const;
  // The healed amount as a green number over the hero.
  void ShowHeal(float amount);

  std::vector<eng::Collider*> crowd_;  // scratch of IsEnemyCanEnter
};

}  // namespace game
