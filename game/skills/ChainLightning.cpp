#include "game/skills/ChainLightning.h"

#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "game/skills/SkillCommon.h"

namespace game {

void ChainLightning::OnEnable() {
  existTimer = existTime;
  curJumpCount = jumpCount;
  prevTarget = nullptr;
  curTarget = nullptr;
}

void ChainLightning::BulletMove() {
  eng::Transform& t = transform();
  // Switched off here, the bolt still finishes this frame's step.
  if (eng::Distance(t.position(), skills::HeroPosition()) > 20) gameObject().SetActive(false);
  if (existTimer <= 0)
    gameObject().SetActive(false);
  else
    existTimer -= eng::Time::deltaTime();
  if (!curTarget || !curTarget->activeInHierarchy()) {
    curTarget = nullptr;
    if (found_.capacity() < 512) found_.reserve(512);  // the first bolt, not a later crowd, makes the room
    eng::Physics::OverlapSphere(t.position(), radius, enemyLayer, found_);
    for (eng::Collider* c : found_) {
      eng::GameObject& g = c->gameObject();
      if (&g == prevTarget) continue;
      curTarget = &g;
      const eng::Vec3 p = g.transform().position();
      t.LookAt({p.x, 0.5f, p.z});
      break;
    }
    // With nothing near, the bolt keeps its heading.
  }
  t.Translate(t.forward() * (speed * eng::Time::deltaTime()));
}

void ChainLightning::OnTriggerEnter(eng::Collider& other) {
  // Any enemy counts as a jump, the target or one in the way.
  if (!other.gameObject().CompareTag("Enemy")) return;
  prevTarget = curTarget;
  curJumpCount -= 1;
  curTarget = nullptr;
  if (effect) effect->Play();
  if (curJumpCount <= 0) gameObject().SetActive(false);
}

}  // namespace game
