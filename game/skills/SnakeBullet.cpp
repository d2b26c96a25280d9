#include "game/skills/SnakeBullet.h"

namespace game {

void SnakeBullet::OnEnable() {
  existTimer = existTime;
  cooldown = eng::Random::Range(0.6f, 0.9f);
  timer = cooldown;
}

void SnakeBullet::BulletMove() {
  const float dt = eng::Time::deltaTime();
  // The snake switches off when its life is over but still finishes this
  // frame's step; the spawner stops moving it from the next frame.
  if (existTimer <= 0)
    gameObject().SetActive(false);
  else
    existTimer -= dt;
  if (timer <= 0) {
    transform().Rotate({0, static_cast<float>(eng::Random::Range(90, 160)), 0});
    cooldown = timer = eng::Random::Range(0.6f, 0.9f);
  } else {
    transform().Translate(transform().forward() * (speed * dt));
    timer -= dt;
  }
}

}  // namespace game
