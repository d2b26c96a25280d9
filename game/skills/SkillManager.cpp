#include "game/skills/SkillManager.h"

namespace game {

void SkillManager::RandomSkill() { choices = {SkillTag::kNone, SkillTag::kNone, SkillTag::kNone}; }

void SkillManager::RandomCoin() { choices = {SkillTag::kNone, SkillTag::kCoin, SkillTag::kNone}; }

bool SkillManager::checkFullLevel() const { return false; }

void SkillManager::Restart() { choices = {SkillTag::kNone, SkillTag::kNone, SkillTag::kNone}; }

}  // namespace game
