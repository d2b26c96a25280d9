#include "game/skills/BlobBall.h"

#include "engine/physics/physics.h"
#include "game/enemies/ObjectPooler.h"
#include "game/skills/SkillCommon.h"

namespace game {

void BlobBall::OnEnable() {
  existTimer = existTime;
}

void BlobBall::BulletMove() {
  eng::Transform& t = transform();
  const eng::Vec3 hero = skills::HeroPosition();
  // Switched off here, the ball still finishes this frame's step.
  if (eng::Distance(t.position(), hero) > 20) gameObject().SetActive(false);
  if (existTimer <= 0)
    gameObject().SetActive(false);
  else
    existTimer -= eng::Time::deltaTime();
  // Away from where the hero stands now: the ball's facing plays no part.
  t.Translate(skills::HorizontalFrom(hero, t.position()) * (speed * eng::Time::deltaTime()));
}

void BlobBall::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  const eng::Vec3 p = transform().position();
  if (ObjectPooler::instance) {
    eng::GameObject* burst = ObjectPooler::instance->SpawnFromPool(kExplodeTag, p, eng::Identity());
    // The burst's picture grows with the radius it hurts.
    if (burst) burst->transform().SetLocalScale({explosionRadius, explosionRadius, explosionRadius});
  }
  if (found_.capacity() < 512) found_.reserve(512);
  eng::Physics::OverlapSphere(p, explosionRadius, enemyLayer, found_);
  // Deaths in this loop deliver only exits, which never query, so the
  // shared list stays as it is while it is walked.
  for (eng::Collider* c : found_)
    if (EnemyProperties* e = skills::EnemyOf(*c)) e->TakeSkillDamage(damage);
  gameObject().SetActive(false);
}

}  // namespace game
