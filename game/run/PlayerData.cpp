/*
 * Turns a hero's level into property values and applies them to the live player, skills and gems.
 * Reset, SetLevel and LevelUp change only the record: its unlocked properties, their values and
 * the upgrade cost. LevelUpPlayer then hands each unlocked property to LevelUpAllHeroes, which
 * picks the effect by name and writes through the scene singletons, skipping those that are
 * absent. RunBonus::BeginRun has to come before these effects, since it puts back the gem and
 * magnet values they multiply and clears the totals they add to.
 */
#include "game/run/PlayerData.h"

#include <array>

#include "game/enemies/ObjectPooler.h"
#include "game/player/Exp.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"

namespace game {

namespace {

// Must match the branches of LevelUpAllHeroes letter for letter: a name without a branch there
// falls through with no effect.
constexpr std::array<std::string_view, 10> kPropertyNames = {
    "Max HP", "Damage", "Gold", "Armor", "Speed", "Magnet", "Regeneration", "Cooldown", "Exp", "Projectile Count"};
constexpr std::array<std::string_view, 4> kGemTags = {"Exp1", "Exp2", "Exp3", "Exp4"};

// v / 100 + 1 as a real factor.
float Factor(int32_t v) {
  return static_cast<float>(v) / 100.0f + 1.0f;
}

template <class Fn>
void ForEachSkill(Fn fn) {
  if (SkillManager* skills = SkillManager::instance)
    for (ProjectileSkill* s : skills->projectileSkills)
      if (s) fn(*s);
}

// Visits inactive gems too, so pooled ones that appear later in the run carry the change. Missing
// pools and objects without Exp are skipped.
template <class Fn>
void ForEachGem(Fn fn) {
  ObjectPooler* pooler = ObjectPooler::instance;
  if (!pooler) return;
  for (std::string_view tag : kGemTags)
    if (const PoolQueue* queue = pooler->Find(tag))
      for (eng::GameObject* g : *queue)
        if (Exp* gem = g ? g->GetComponent<Exp>() : nullptr) fn(*gem);
}

}  // namespace

bool PlayerData::IsPropertyName(std::string_view name) {
  for (std::string_view n : kPropertyNames)
    if (n == name) return true;
  return false;
}

// --- the record's level ------------------------------------------------------------

void PlayerData::Reset() {
  isSelected = false;
  level = 1;
  upgradeCost = baseUpgradeCost;
  ads = baseAds;
  for (PropertyData& p : properties) {
    p.isLock = true;
    p.value = p.baseValue;
  }
  if (index == 0) {
    properties[0].isLock = false;
    isSelected = true;
  }
}

// Replays the levels from 0 upward, leaving values it does not reach as they were, hence the need
// for a reset record. With bases 10 and 20, level 7 ends with property 0 at 40 (set at 4) and
// property 1, unlocked at 5, at (7 - 4) * 20 = 60. Level 0 leaves everything locked, so the hero
// is not owned.
void PlayerData::SetLevel(int32_t newLevel) {
  level = newLevel;
  upgradeCost = level * baseUpgradeCost;
  for (PropertyData& p : properties) p.isLock = true;
  const int32_t b0 = properties[0].baseValue, b1 = properties[1].baseValue;
  for (int32_t i = 0; i <= level; ++i) {
    if (i == 1) properties[0].isLock = false;
    if (i >= 2 && i <= 4) properties[0].value = i * b0;
    if (i == 5) properties[1].isLock = false;
    if (i >= 6 && i <= 9) properties[1].value = (i - 4) * b1;
    if (i == 10) {
      properties[2].isLock = false;
      properties[0].value = 5 * b0;
    }
  }
}

// Takes one step of SetLevel's ladder and must agree with it: going from 5 to 6 gives (5 - 3) *
// b1, the same as (6 - 4) * b1 there. Property 0 is not unlocked here, so the hero must already be
// owned.
void PlayerData::LevelUp() {
  const int32_t before = level;
  level = before + 1;
  upgradeCost = level * baseUpgradeCost;
  const int32_t b0 = properties[0].baseValue, b1 = properties[1].baseValue;
  if (before + 1 <= 4) {
    properties[0].value = (before + 1) * b0;
  } else if (before == 4) {
    properties[1].isLock = false;
  } else if (before >= 5 && before <= 8) {
    properties[1].value = (before - 3) * b1;
  } else if (before == 9) {
    properties[2].isLock = false;
    properties[0].value = 5 * b0;
  }
}

// --- the effects at run start --------------------------------------------------------

void PlayerData::LevelUpPlayer() const {
  for (const PropertyData& p : properties)
    if (!p.isLock) LevelUpAllHeroes(p.name, p.value);
}

void PlayerData::LevelUpAllHeroes(const std::string& propertyName, int32_t v) {
  Player* player = Player::instance;
  RunBonus& bonus = RunBonus::Current();
  if (propertyName == "Max HP") {
    // Computed from a fixed 100, not the current hp, so applying it again replaces instead of
    // stacking: 50 gives 150.
    if (player) player->hp = player->curHp = Factor(v) * 100.0f;
  } else if (propertyName == "Damage") {
    ProjectileSkill::damageScale += static_cast<float>(v / 100);
    ForEachSkill([v](ProjectileSkill& s) {
      // Integer division can round the gain to 0, so at least 1 is added: damage 3 with v 25
      // becomes 4, damage 10 becomes 12.
      int32_t d = s.damage * v / 100;
      s._setDamage(s.damage + (d == 0 ? 1 : d));
    });
  } else if (propertyName == "Gold") {
    if (player) player->coinRate *= Factor(v);
  } else if (propertyName == "Armor") {
    if (player) player->def = static_cast<float>(v);
  } else if (propertyName == "Speed") {
    if (Move* move = Move::instance) move->_setSpeed(move->moveSpeed * Factor(v));
  } else if (propertyName == "Magnet") {
    if (player) player->_setExpRadius(player->_getExpRadius() * Factor(v));
  } else if (propertyName == "Regeneration") {
    if (player) player->heal = static_cast<float>(v);
  } else if (propertyName == "Cooldown") {
    const float cut = static_cast<float>(v) / 100.0f;
    ForEachSkill([cut](ProjectileSkill& s) { s.cooldown -= cut; });
    bonus.cooldownCut += cut;
  } else if (propertyName == "Exp") {
    // Whole factors only: 50 leaves the gems alone, 100 doubles them.
    const int32_t factor = v / 100 + 1;
    ForEachGem([factor](Exp& gem) { gem.exp *= factor; });
    bonus.gemMultiplier *= factor;
  } else if (propertyName == "Projectile Count") {
    const int32_t added = v / 100;
    ForEachSkill([added](ProjectileSkill& s) { s.count += added; });
    bonus.countAdded += added;
    // The circle of orbs is rebuilt with its new count at once.
    ForEachSkill([](ProjectileSkill& s) {
      if (auto* orbs = dynamic_cast<AroundPlayerBulletSpawn*>(&s); orbs && orbs->gameObject().activeInHierarchy()) {
        orbs->_destroyBullets();
        orbs->_createBullets();
      }
    });
  }
}

// --- the run's record ----------------------------------------------------------------

RunBonus& RunBonus::Current() {
  static RunBonus bonus;
  return bonus;
}

void RunBonus::BeginRun() {
  Current() = RunBonus{};
  // A retry in the same scene finds the gems and the magnet as the last run
  // left them; without this each run would multiply them again.
  ForEachGem([](Exp& gem) {
    // A baseExp of 0 means not yet recorded. A gem of 5 doubled to 10 returns to 5 here, so the
    // next doubling gives 10 again, not 20.
    if (gem.baseExp == 0) gem.baseExp = gem.exp;
    gem.exp = gem.baseExp;
  });
  if (Player* player = Player::instance) player->_setExpRadius(player->expRadiusBase);
}

}  // namespace game
