/*
 * Spawns pooled blasts on a timer and moves, scales and powers the gusts that hang under them.
 * Update leaves the timing to TickVolley, whose callback places a blast; from then on its gusts
 * fly by their own Update and push the enemies their triggers meet. Damage is one static for all
 * gusts, so Awake, _setDamage and ResetSkill copy the skill's value into it, whereas the radius
 * has to be written to the pooled copies one by one.
 */
#include "game/skills/AirBlastSpawner.h"

#include "engine/physics/physics.h"
#include "game/enemies/EnemyFollow.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"

namespace game {

// --- a gust --------------------------------------------------------------------------

void AirBlast::Update() {
  eng::Transform& t = transform();
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
}

void AirBlast::OnTriggerEnter(eng::Collider& other) {
  const eng::GameObject& g = other.gameObject();
  if (!g.CompareTag("Enemy")) return;
  auto* follow = g.GetComponent<EnemyFollow>();
  if (!follow) return;
  const eng::Vec3 e = g.transform().position();
  const eng::Vec3 p = transform().position();
  // Height is left out before normalizing, so distance does not weaken the push: an enemy 3 units
  // off along x and 4 along z gets 150 and 200 of a pushForce of 250.
  const eng::Vec3 d = eng::Normalized({e.x - p.x, 0, e.z - p.z});
  // The enemy's own rule for a gust applies the damage.
  follow->AddForceToBody({d.x * pushForce, e.y * pushForce, d.z * pushForce});
}

void AirBlast::SetRadius(float r) {
  if (parent) parent->SetLocalScale({r, r, r});
}

// --- the skill -----------------------------------------------------------------------

void AirBlastSpawner::Awake() {
  level = 1;
  timer = cooldown;
  AirBlast::damage = damage;
  if (!PlayerBody && Player::instance) PlayerBody = Player::instance->body;
}

eng::Vec3 AirBlastSpawner::BlastEuler(eng::Quat body) {
  eng::Vec3 e = eng::EulerAngles(body);
  // A yaw of -90 becomes 270 and then 90, while 30 becomes -150: y is not wrapped again after the
  // turn and ends in [-180, 180).
  for (int i = 0; i < 3; ++i) e[i] = eng::Repeat(e[i], 360);
  e.y -= 180;
  return e;
}

void AirBlastSpawner::Update() {
  TickVolley(timer, [this] {
    const eng::Quat body = PlayerBody ? PlayerBody->rotation() : eng::Identity();
    SpawnShot(kPoolTag, transform().position(), eng::Euler(BlastEuler(body)));
  });
}

void AirBlastSpawner::ApplyRadius(float r) {
  if (PoolQueue* queue = GetPool())
    for (eng::GameObject* blast : *queue)
      for (int i = kFirstGust; i < kFirstGust + 3 && i < blast->transform().childCount(); ++i)
        if (auto* gust = blast->transform().GetChild(i).gameObject().GetComponent<AirBlast>()) gust->SetRadius(r);
}

PoolQueue* AirBlastSpawner::CreatePool() {
  PoolQueue* queue = ProjectileSkill::CreatePool();
  if (!queue) return nullptr;
  // A radius set before the pool existed reached no gust, so the stored one is applied now.
  ApplyRadius(radius);
  return queue;
}

void AirBlastSpawner::_setRadius(float r) {
  radius = r;
  ApplyRadius(r);
}

void AirBlastSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  AirBlast::damage = newDamage;
}

void AirBlastSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
    case 4:
    case 5:
      AddDamage(10);
      break;
    case 3:
      cooldown -= 1;
      _setRadius(radius + 0.1f);
      break;
    case 6:
    case 8:
      cooldown -= 1;
      break;
    case 7:
      AddDamage(20);
      _setRadius(radius + 0.1f);
      break;
    case 9:
      AddDamage(20);
      break;
    case 10:
      AddDamage(20);
      cooldown -= 1;
      break;
    default:
      break;
  }
}

void AirBlastSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  // The timer and the gusts' damage belong to this skill, so they are refreshed here from the
  // fields as the base step leaves them.
  timer = cooldown;
  AirBlast::damage = damage;
}

}  // namespace game
