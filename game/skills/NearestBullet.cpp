#include "game/skills/NearestBullet.h"

#include <limits>

#include "engine/physics/physics.h"
#include "game/skills/SkillCommon.h"

namespace game {

void NearestBullet::FindTarget() {
  nearestEnemy = nullptr;
  hasTarget = false;
  const eng::Vec3 hero = skills::HeroPosition();
  if (found_.capacity() < 512) found_.reserve(512);  // the first volley, not a later crowd, makes its room
  eng::Physics::OverlapSphere(hero, range, enemyLayer, found_);
  float best = std::numeric_limits<float>::infinity();
  for (eng::Collider* c : found_) {
    float d = eng::Distance(c->transform().position(), hero);
    // Strictly smaller: of equal distances the first returned wins.
    if (d < best) {
      best = d;
      nearestEnemy = &c->gameObject();
      hasTarget = true;
    }
  }
  if (hasTarget) {
    eng::Vec3 target = nearestEnemy->transform().position();
    eng::Vec3 self = transform().position();
    transform().LookAt({target.x, self.y, target.z});
  }
  // The direction is fixed now: the bullet does not follow the enemy.
}

void NearestBullet::BulletMove() {
  eng::Transform& t = transform();
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
  if (eng::Distance(t.position(), skills::HeroPosition()) > 20) gameObject().SetActive(false);
}

void NearestBullet::OnTriggerEnter(eng::Collider& other) {
  // The enemy's own contact rule applies the damage and the hit effect.
  if (other.gameObject().CompareTag("Enemy")) gameObject().SetActive(false);
}

}  // namespace game
