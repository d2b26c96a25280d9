#include "game/skills/StaticDirectionBullet.h"

#include "engine/physics/physics.h"
#include "game/skills/SkillCommon.h"

namespace game {

void StaticDirectionBullet::OnEnable() {
  curJumpCount = jumpCount;
}

void StaticDirectionBullet::BulletMove() {
  eng::Transform& t = transform();
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
  if (eng::Distance(t.position(), skills::HeroPosition()) > 20) gameObject().SetActive(false);
}

void StaticDirectionBullet::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  // With jump count 2 a bullet passes through one enemy and stops in the second.
  const int32_t before = curJumpCount;
  curJumpCount -= 1;
  if (before == 1) gameObject().SetActive(false);
}

}  // namespace game
