/*
 * Supplies the weapons' common ground: base numbers, the firing clock, ring geometry, pool access
 * and sound. The base _levelUp and ResetSkill change only the skill's own fields, so an override
 * runs them first and then applies bonuses or rewrites its shared values. The pooler, strip and
 * music helpers do nothing or return null while their instance is missing.
 */
#include "game/skills/ProjectileSkill.h"

#include <cmath>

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
  return ObjectPooler::instance->FindOrCreatePool(skillName, projectileTemplate, size);
}

void ProjectileSkill::ResetSkill() {
  level = 1;
  count = baseCount;
  radius = baseRadius;
  damage = baseDamage;
  cooldown = baseCooldown;
}

// The firing frame takes no time off, and any overshoot is dropped. With a cooldown of 1 and
// frames of 0.25 the timer reaches 0 after four calls and the fifth fires; with belowZero the
// fifth runs it to -0.25 and the sixth fires.
bool ProjectileSkill::TimerRunsOut(float& timer, bool belowZero) const {
  if (belowZero ? timer < 0 : timer <= 0) {
    timer = cooldown;
    return true;
  }
  timer -= eng::Time::deltaTime();
  return false;
}

// The height is absolute and ignores the skill object's own y. With four shots the step is a
// quarter turn, so shot 0 stands at c.x + reach and shot 1 at c.z + reach.
eng::Vec3 ProjectileSkill::RingPoint(float step, int32_t i, float reach, float height) const {
  const eng::Vec3 c = transform().position();
  const float a = step * static_cast<float>(i);
  return {c.x + std::cos(a) * reach, height, c.z + std::sin(a) * reach};
}

eng::GameObject* ProjectileSkill::SpawnShot(std::string_view tag, eng::Vec3 at, eng::Quat rotation) {
  return ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(tag, at, rotation) : nullptr;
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
