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
  // Outward: a crowd about the hero would hand the whole range's query
  // thousands of enemies to keep one. A query of radius r finds every
  // enemy whose collider comes within r, so one it misses stands further
  // than r - kTargetMargin from the hero; a nearest hit closer than that is
  // the nearest of the whole range too, and of equal distances the first
  // in serial order either way (the smaller query's hits are a subset of
  // the larger's, in the same order).
  for (float radius : {2.0f, 4.0f, 8.0f}) {
    if (radius >= range) break;
    eng::Physics::OverlapSphere(hero, radius, enemyLayer, found_);
    if (PickNearest(hero) < radius - kTargetMargin) break;
    nearestEnemy = nullptr;
    hasTarget = false;
  }
  if (!hasTarget) {
    eng::Physics::OverlapSphere(hero, range, enemyLayer, found_);
    PickNearest(hero);
  }
  if (hasTarget) {
    eng::Vec3 target = nearestEnemy->transform().position();
    eng::Vec3 self = transform().position();
    transform().LookAt({target.x, self.y, target.z});
  }
  // The direction is fixed now: the bullet does not follow the enemy.
}

float NearestBullet::PickNearest(eng::Vec3 hero) {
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
  return best;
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
