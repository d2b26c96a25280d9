/*
 * Each BulletMove call is one step of a tornado's life: drift, count down and pull, with a single
 * fling and the switch-off first once the timer has run out. ForEachInReach does the search for
 * both forces, through a query list shared by every tornado.
 */
#include "game/skills/Tornado.h"

#include "game/enemies/EnemyFollow.h"
#include "game/skills/SkillCommon.h"

namespace game {

void Tornado::OnEnable() {
  // Read once per activation, so a longer existTime leaves tornadoes already out unchanged.
  timer = existTime;
}

template <class Fn>
void Tornado::ForEachInReach(Fn fn) {
  if (found_.capacity() < 512) found_.reserve(512);
  eng::Physics::OverlapSphere(transform().position(), pushRadius, enemyLayer, found_);
  for (eng::Collider* c : found_) {
    eng::GameObject& g = c->gameObject();
    if (!g.activeInHierarchy()) continue;
    if (auto* e = g.GetComponent<EnemyFollow>()) fn(*e);
  }
}

void Tornado::BulletMove() {
  const float dt = eng::Time::deltaTime();
  eng::Transform& t = transform();
  if (timer <= 0) {
    ForEachInReach([this](EnemyFollow& e) { PushEnemy(e); });
    // Switched off here, the tornado still finishes this frame's step.
    gameObject().SetActive(false);
  }
  t.Translate(skills::HorizontalFrom(skills::HeroPosition(), t.position()) * (moveSpeed * dt));
  timer -= dt;
  ForEachInReach([this](EnemyFollow& e) { PullEnemy(e); });
}

void Tornado::PushEnemy(EnemyFollow& enemy) {
  const eng::Vec3 c = center ? center->position() : transform().position();
  enemy.AddForceToBody(skills::FlingDirection(c, enemy.transform().position()) * pushForce);
  enemy.RestoreQuaternion();
}

void Tornado::PullEnemy(EnemyFollow& enemy) {
  const eng::Vec3 c = center ? center->position() : transform().position();
  const eng::Vec3 direction = skills::UnitOrZero(c - enemy.transform().position());
  // Scaled by frame time, unlike the one-off fling: 900 at a 0.02 second frame gives 18.
  enemy.AddForceToBody(direction * (pullForce * eng::Time::deltaTime()));
}

void Tornado::_transformScale(float radius) {
  transform().SetLocalScale({radius, radius, radius});
  // A scale of 1.2 gives a reach of 1.8.
  pushRadius = pullRadius = radius * 1.5f;
}

}  // namespace game
