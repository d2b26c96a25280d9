/*
 * Moves a ball straight ahead and deals its damage on contact. The ball has no lifetime timer, so
 * distance from the hero is what ends its flight here, and a contact leaves it active. Damage is
 * read from the shared static at the moment of contact, so a raise also counts for balls already
 * in flight.
 */
#include "game/skills/LightningBall.h"

#include "engine/physics/physics.h"
#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void LightningBall::BulletMove() {
  eng::Transform& t = transform();
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
  if (eng::Distance(t.position(), skills::HeroPosition()) > 20) gameObject().SetActive(false);
}

void LightningBall::SetRadius(float r) {
  effectRadius = r;
  if (collider) collider->radius = r;
}

void LightningBall::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  const eng::Vec3 self = transform().position();
  const eng::Vec3 enemy = other.transform().position();
  if (ObjectPooler::instance) {
    // The spark appears at the ball and is turned toward the enemy; the pool may hand back null.
    eng::GameObject* spark = ObjectPooler::instance->SpawnFromPool(kHitTag, self, eng::Identity());
    if (spark) spark->transform().LookAt(enemy);
  }
  // The ball finds its enemies itself and flies on through them.
  if (EnemyProperties* e = skills::EnemyOf(other)) e->TakeSkillDamage(damage);
}

}  // namespace game
