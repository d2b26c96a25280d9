/*
 * Drops meteors near the hero and leaves burning ground where they strike. Update draws a random
 * offset and spawns a meteor overhead, BulletMove brings it down, and its trigger puts flames and
 * an explosion from two further pools in its place. The skill keeps two separate damages: the
 * meteor's own, and dps for the flames, each copied to a static that the spawned objects share.
 * The skill's radius sets the scale of the flames, not of the meteor.
 */
#include "game/skills/MeteorSpawner.h"

#include "engine/physics/physics.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/MusicManager.h"

namespace game {

namespace {
// Stays silent when no clip is set or no MusicManager exists.
void PlayClip(const std::shared_ptr<const eng::AudioClip>& clip) {
  if (clip && MusicManager::Instance) MusicManager::Instance->PlayOneShot(clip, SourceAudio::Sound, 0);
}
}  // namespace

// --- the meteor and its burning ground ---------------------------------------------

void Meteor::BulletMove() {
  if (flyTimer > 0)
    flyTimer -= eng::Time::deltaTime();
  else
    gameObject().SetActive(false);  // the step still moves it this frame
  // With the default offset and speed a meteor sinks 12 units per second, so the 10 units down to
  // the hero's height take about 0.83 s, well inside the 2 s flight limit.
  transform().Translate(-spawnOffset * (flySpeed * eng::Time::deltaTime()));
}

void Meteor::OnTriggerEnter(eng::Collider& other) {
  const eng::GameObject& g = other.gameObject();
  if (!g.CompareTag("Ground") && !g.CompareTag("Enemy")) return;
  PlayClip(soundFX);
  const eng::Vec3 p = transform().position();
  if (ObjectPooler::instance) {
    // Both effects are set at height 0, even when the meteor struck an enemy above the ground.
    ObjectPooler::instance->SpawnFromPool(MeteorSpawner::kFlamesTag, {p.x, 0, p.z}, eng::Identity());
    ObjectPooler::instance->SpawnFromPool(MeteorSpawner::kFallExplodeTag, {p.x, 0, p.z}, eng::Identity());
  }
  gameObject().SetActive(false);
}

void MediumFlamesController::OnEnable() {
  existTimer = existTime;
  PlayClip(audioClip);
}

void MediumFlamesController::Update() {
  if (existTimer <= 0)
    gameObject().SetActive(false);
  else
    existTimer -= eng::Time::deltaTime();
}

// --- the skill -----------------------------------------------------------------------

void MeteorSpawner::Awake() {
  level = 1;
  dps = MediumFlamesController::kStartDamage;
  Meteor::damage = damage;
  timer = cooldown;
  bullets.clear();
}

eng::Vec3 MeteorSpawner::Offset(int32_t a, int32_t b) {
  // Doubling and subtracting 1 gives odd numbers, from -7 to 5 for draws of -3 to 3, so neither
  // axis is zero and the vector can always be normalised. For a = 3 and b = -3, (5, 0, -7) becomes
  // about (0.58, 0, -0.81), one unit from the hero.
  return eng::Normalized(eng::Vec3(static_cast<float>(2 * a - 1), 0, static_cast<float>(2 * b - 1)));
}

void MeteorSpawner::Update() {
  TickVolley(timer,
             [this] {
               // Two statements fix the order of the draws, which C++ would leave open between the
               // arguments of one call.
               const int32_t a = eng::Random::Range(-3, 4);
               const int32_t b = eng::Random::Range(-3, 4);
               const eng::Vec3 offset = Offset(a, b);
               const eng::Vec3 c = transform().position();
               SpawnShot(kPoolTag, {c.x + offset.x, c.y + kFallHeight, c.z + offset.z}, eng::Identity());
             },
             {.sound = false});
}

void MeteorSpawner::BulletMove() {
  MoveLive(bullets);
}

void MeteorSpawner::ScaleFlames() {
  if (!ObjectPooler::instance) return;
  if (const PoolQueue* flames = ObjectPooler::instance->Find(kFlamesTag))
    for (eng::GameObject* g : *flames) g->transform().SetLocalScale({radius, radius, radius});
}

PoolQueue* MeteorSpawner::CreatePool() {
  PoolQueue* queue = CreatePoolOf(bullets);
  if (!queue) return nullptr;
  ObjectPooler::instance->FindOrCreatePool(kFlamesTag, mediumFlames, kEffectSize);
  // Has to follow the line above, since ScaleFlames looks the flames up by tag and does nothing
  // when that pool is absent.
  ScaleFlames();
  ObjectPooler::instance->FindOrCreatePool(kFallExplodeTag, blobFallExplode, kEffectSize);
  return queue;
}

void MeteorSpawner::_setRadius(float r) {
  radius = r;
  if (GetPool()) ScaleFlames();
}

void MeteorSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  Meteor::damage = newDamage;
}

void MeteorSpawner::AddDps(int32_t k) {
  // The bonus is added to the running total, and the whole total is then handed to the flames'
  // shared damage.
  dps += DamageBonus(k);
  MediumFlamesController::projectileDamage._setDamage(dps);
}

void MeteorSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDps(10);
      _setDamage(damage + 15);  // the meteor's own +15 is not scaled
      break;
    case 3:
      cooldown -= 1.5f;
      AddDamage(25);
      break;
    case 4:
      // Two such steps, here and at level 8, widen the flames by 0.2 in all.
      _setRadius(radius + 0.1f);
      AddDps(10);
      break;
    case 5:
      AddDamage(75);
      break;
    case 6:
      AddDps(15);
      cooldown -= 1.5f;
      break;
    case 7:
      AddDamage(75);
      AddDps(15);
      break;
    case 8:
      _setRadius(radius + 0.1f);
      AddDps(15);
      break;
    case 9:
      AddDamage(100);
      cooldown -= 2;
      break;
    case 10:
      AddDps(25);
      break;
    default:
      break;
  }
}

void MeteorSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  dps = baseDps;
  // The flames read the static, not dps, so restoring the field alone would leave them at the
  // raised damage.
  MediumFlamesController::projectileDamage._setDamage(dps);
  Meteor::damage = damage;
  timer = cooldown;
}

}  // namespace game
