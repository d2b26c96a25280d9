#include "game/skills/BlackHole.h"

#include "game/enemies/EnemyFollow.h"
#include "game/skills/SkillCommon.h"

namespace game {

EnemyFollow* BlackHole::CaptiveAt(int child) const {
  // The centre also carries the swirl's picture: only enemies are captives.
  return center->GetChild(child).gameObject().GetComponent<EnemyFollow>();
}

int BlackHole::CaptiveCount() const {
  int n = 0;
  if (center)
    for (int i = 0; i < center->childCount(); ++i) n += CaptiveAt(i) ? 1 : 0;
  return n;
}

void BlackHole::OnEnable() {
  timer = existTime;
  if (!center) return;
  // An enemy whose capture ended after this copy's last use still hangs
  // here: it goes back to the ring around the hero, free. Walked from the
  // end, as each one leaves the list.
  for (int i = center->childCount() - 1; i >= 0; --i) {
    EnemyFollow* e = CaptiveAt(i);
    if (!e) continue;
    e->TelePortNoCheck();
    e->transform().SetParent(Home());
    e->ResetRotateByBlackHole();
  }
}

void BlackHole::BulletMove() {
  const float dt = eng::Time::deltaTime();
  if (timer <= 0) {
    if (center)
      for (int i = center->childCount() - 1; i >= 0; --i) {
        EnemyFollow* e = CaptiveAt(i);
        if (!e) continue;
        e->ResetRotateByBlackHole();
        PushEnemy(*e);
        e->transform().SetParent(Home());
        // Enemies keep their height (their bodies move on the ground plane
        // only), so a captive let go in the air is set back on the ground.
        const eng::Vec3 p = e->transform().position();
        e->transform().SetPosition({p.x, skills::HeroPosition().y, p.z});
      }
    gameObject().SetActive(false);
    return;
  }
  transform().Translate(transform().forward() * (moveSpeed * dt));
  if (center) center->Rotate({0, rotateSpeed * dt, 0});
  timer -= dt;
}

void BlackHole::PushEnemy(EnemyFollow& enemy) {
  const eng::Vec3 c = center ? center->position() : transform().position();
  enemy.AddForceToBody(skills::FlingDirection(c, enemy.transform().position()) * pushForce);
  enemy.RestoreQuaternion();
}

void BlackHole::_transformScale(float radius) {
  transform().SetLocalScale({radius, radius, radius});
}

}  // namespace game
