#include "game/skills/ProjectileSkill.h"

#include "game/enemies/ObjectPooler.h"
#include "game/player/MusicManager.h"
#include "game/ui/SkillListRender.h"

namespace game {

void ProjectileSkill::_setRadius(float newRadius) {
  radius = newRadius;
}

void ProjectileSkill::_setDamage(int32_t newDamage) {
  damage = newDamage;
}

void ProjectileSkill::_levelUp() {
  level += 1;
}

PoolQueue* ProjectileSkill::CreatePool() {
  if (!ObjectPooler::instance) return nullptr;
  return ObjectPooler::instance->CreatePool(skillName, projectileTemplate, size);
}

void ProjectileSkill::ResetSkill() {
  level = 1;
  count = baseCount;
  radius = baseRadius;
  damage = baseDamage;
  cooldown = baseCooldown;
}

void ProjectileSkill::setCooldownImage() {
  if (SkillListRender::instance) SkillListRender::instance->setCooldown(skillIndex, cooldown);
}

PoolQueue* ProjectileSkill::GetPool() const {
  if (!ObjectPooler::instance) return nullptr;
  auto& pools = ObjectPooler::instance->poolDictionary;
  auto it = pools.find(skillName);
  return it == pools.end() ? nullptr : &it->second;
}

int32_t ProjectileSkill::DamageBonus(int32_t k) {
  // Truncation toward zero: 1.05 x 10 adds 10, 1.5 x 10 adds 15.
  return static_cast<int32_t>(damageScale * static_cast<float>(k));
}

void ProjectileSkill::PlaySoundFX() const {
  if (soundFX && MusicManager::Instance) MusicManager::Instance->PlayOneShot(soundFX, SourceAudio::Sound, 0);
}

}  // namespace game
