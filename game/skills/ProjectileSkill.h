// The base of every weapon (red skill): its numbers, its own projectile pool
// and the operations the roster, the hero records and the passive skills
// call on it.
//
// Shared-value rule: every projectile kind keeps its damage in a class-wide
// field that the enemies read at contact. Whatever changes a skill's damage
// (creation, _setDamage, a level-up bonus, ResetSkill) writes that field
// too, so the two never differ.
//
// Lifetime: the skill's object is a child of the hero and starts inactive.
// Awake is the skill's creation step and runs once per scene, the first
// time the skill is chosen; a later run finds the skill already created,
// which is why ResetSkill has to restore exactly what Awake set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "game/enemies/ObjectPooler.h"

namespace eng {
class AudioClip;
}

namespace game {

// How a weapon's firing cycle reads its clock and announces a volley.
struct Firing {
  bool belowZero = false;  // fires once the timer is below zero, a frame later than at zero
  bool sound = true;       // plays the skill's sound as it fires
};

class ProjectileSkill : public eng::Component {
 public:
  int32_t count = 1;       // projectiles per volley (meaning per family)
  float radius = 1;        // the family's size parameter
  int32_t damage = 1;      // per hit
  float cooldown = 1;      // seconds between volleys
  int32_t skillIndex = 0;  // red skill index 0..20: the slot in the owned-skills strip
  int32_t level = 1;       // 1..10
  std::string skillName;   // tag of the skill's own pool
  eng::Template projectileTemplate;
  int32_t size = 1;  // copies in the skill's own pool
  int32_t baseCount = 1;
  int32_t baseDamage = 1;
  float baseCooldown = 1;
  float baseRadius = 1;
  // Factor on every level-up damage bonus of every skill. 1 at program
  // start and at every run restart; raised by the hero's damage upgrades.
  static inline float damageScale = 1;
  bool isExist = false;  // the projectile list has been collected
  std::shared_ptr<const eng::AudioClip> soundFX;

  // --- the virtual operations, in the game's slot order ---
  virtual void _setRadius(float newRadius);
  virtual void _setDamage(int32_t newDamage);
  // Base: one level more. Families add the bonus of the new level.
  virtual void _levelUp();
  // Creates (or finds) the skill's pool; null for families without one.
  virtual PoolQueue* CreatePool();
  // Back to level 1 and the base values.
  virtual void ResetSkill();
  // Base: nothing. Families move their live projectiles.
  virtual void BulletMove() {}

  int32_t _getCount() const { return count; }
  void _setCount(int32_t value) { count = value; }
  float _getRadius() const { return radius; }
  int32_t _getDamage() const { return damage; }
  float _getCooldown() const { return cooldown; }
  void _setCooldown(float value) { cooldown = value; }
  int32_t _getLevel() const { return level; }
  void _setLevel(int32_t value) { level = value; }

  // Runs the skill's slot overlay in the owned-skills strip down by a frame.
  void setCooldownImage();
  // The queue of `skillName`, or null while the skill's pool does not exist.
  PoolQueue* GetPool() const;

  // The integer part (toward zero) of damageScale x k: a "dmg k" bonus.
  static int32_t DamageBonus(int32_t k);

 protected:
  // A "dmg k" row of a level table: damage and the shared value grow together.
  void AddDamage(int32_t k) { _setDamage(damage + DamageBonus(k)); }
  void PlaySoundFX() const;

  // The firing cycle's clock. True when `timer` has run out (at zero or
  // below; with `belowZero`, only below zero), and it is wound back to the
  // cooldown; otherwise it runs down by the frame's time.
  bool TimerRunsOut(float& timer, bool belowZero = false) const;

  // One frame of a weapon: when the timer runs out, the skill's sound (as
  // `how` says) and `fire` (a volley started, one object placed); then the
  // slot overlay and one step of the live projectiles.
  template <class Fire>
  void TickVolley(float& timer, Fire&& fire, Firing how = {}) {
    if (TimerRunsOut(timer, how.belowZero)) {
      if (how.sound) PlaySoundFX();
      fire();
    }
    setCooldownImage();
    BulletMove();
  }

  // The skill's pool (made once, found later) with the projectile component
  // of each copy collected into `bullets` once per scene: a skill chosen
  // again in a later run finds its list already made (`isExist`). With a
  // `volleyWait`, the shared wait between two shots of a volley is made now
  // rather than in play. Null without a pooler.
  template <class Bullet>
  PoolQueue* CreatePoolOf(std::vector<Bullet*>& bullets, float volleyWait = 0);

  // A ring volley: `count` shots round the skill's object, one every
  // RingStep() radians (read once, as the volley starts). Shot i stands
  // `reach` out at angle step x i, at `height` above the ground.
  float RingStep() const { return 2 * eng::kPi / static_cast<float>(count); }
  eng::Vec3 RingPoint(float step, int32_t i, float reach, float height) const;
  // A copy from the pool of `tag`, placed; null without a pooler.
  static eng::GameObject* SpawnShot(std::string_view tag, eng::Vec3 at, eng::Quat rotation);

  // One step of every live projectile of the skill, in pool order.
  template <class Bullet>
  static void MoveLive(const std::vector<Bullet*>& bullets) {
    for (Bullet* b : bullets)
      if (b->gameObject().activeInHierarchy()) b->BulletMove();
  }
};

template <class Bullet>
PoolQueue* ProjectileSkill::CreatePoolOf(std::vector<Bullet*>& bullets, float volleyWait) {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  if (!isExist) {
    bullets.reserve(queue->size());
    for (eng::GameObject* g : *queue)
      if (auto* b = g->GetComponent<Bullet>()) bullets.push_back(b);
    isExist = true;
  }
  if (volleyWait > 0) (void)eng::Wait::Seconds(volleyWait);
  return queue;
}

// The per-tick damage of the meteor's burning ground.
class ProjectileDamage {
 public:
  int32_t damage = 0;
  explicit ProjectileDamage(int32_t value) : damage(value) {}
  int32_t _getDamage() const { return damage; }
  void _setDamage(int32_t value) { damage = value; }
};

}  // namespace game
