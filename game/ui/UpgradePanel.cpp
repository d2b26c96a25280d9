/*
 * Brings the upgrade buttons up from storage, keeps their faces in step and turns their bonuses
 * into hero and skill figures. A purchase on one button comes back through SetAllTexts, because
 * the coins or ticket it spent can change what the others may offer.
 */
#include "game/ui/UpgradePanel.h"

#include "game/player/Player.h"
#include "game/run/DataManager.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"

namespace game {

void UpgradePanel::StartUI() {
  for (UpgradeBtn* b : upgradeBtns) {
    if (!b) continue;
    b->Restore(DataManager::GetUpgradeTime(b->index));
    b->ChooseFace();
    b->SetTexts();
  }
}

void UpgradePanel::SetAllTexts() {
  for (UpgradeBtn* b : upgradeBtns) {
    if (!b) continue;
    b->ChooseFace();
    b->SetTexts();
  }
}

int32_t UpgradePanel::ValueOf(size_t k) const {
  return k < upgradeBtns.size() && upgradeBtns[k] ? upgradeBtns[k]->value : 0;
}

void UpgradePanel::UpgradePlayer() {
  const UpgradePanel* panel = instance;
  const int32_t H = panel ? panel->ValueOf(0) : 0;
  const int32_t D = panel ? panel->ValueOf(1) : 0;
  const int32_t G = panel ? panel->ValueOf(2) : 0;
  if (Player* p = Player::instance) {
    // Set outright rather than scaled, so a repeated call does not compound: a bonus of 10 gives
    // 110 health, filled to the top.
    p->baseHp = (static_cast<float>(H) / 100.0f + 1.0f) * 100.0f;
    p->hp = p->curHp = p->baseHp;
    p->coinRate = static_cast<float>(G) / 100.0f + 1.0f;
  }
  ProjectileSkill::damageScale += static_cast<float>(D / 100);
  if (SkillManager* skills = SkillManager::instance)
    for (ProjectileSkill* s : skills->projectileSkills) {
      if (!s) continue;
      // Whole-number division drops the fraction, and a gain of 0 is lifted to 1: at 10 percent,
      // damage 20 becomes 22 and damage 5 becomes 6.
      int32_t d = s->damage * D / 100;
      s->_setDamage(s->damage + (d == 0 ? 1 : d));
    }
}

}  // namespace game
