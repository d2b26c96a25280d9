#include "game/player/Exp.h"

#include "engine/physics/physics.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"

namespace game {

void Exp::OnEnable() {
  eng::Tweens::Restart(&transform());  // the template's idle animation
  isDetected = false;
}

void Exp::OnDisable() {
  // The flight routine stops with the object. A rise cut short is killed
  // rather than rewound: rewound, it would replay at the next activation
  // and send a fresh gem flying without any touch.
  rise_.Kill();
  eng::Tweens::Rewind(&transform());
}

void Exp::OnTriggerEnter(eng::Collider& other) {
  if (isDetected || !other.gameObject().CompareTag("ExpDetector")) return;
  isDetected = true;
  _moveToTop();
}

void Exp::_moveToTop() {
  rise_.Kill();
  rise_ = eng::Tweens::MoveAxis(transform(), eng::Axis::Y, kRiseHeight, duration).OnComplete([this] {
    StartCoroutine(MoveToPlayer());
  });
}

eng::Routine Exp::MoveToPlayer() {
  while (true) {
    if (!Player::instance) co_return;
    // Re-read every frame: a hero that walks away is followed.
    eng::Vec3 target = Player::instance->transform().position() + kTargetOffset;
    eng::Vec3 p = transform().position();
    if (eng::Distance(p, target) < kArrivalDistance) {
      MusicManager::Play(Sfx::Gem);
      if (exp > 0) Player::instance->_addExp(exp);
      gameObject().SetActive(false);  // back to its pool; ends every flight of this gem
      co_return;
    }
    transform().SetPosition(eng::MoveTowards(p, target, kFlightSpeed * eng::Time::deltaTime()));
    co_await eng::Wait::NextFrame();
  }
}

}  // namespace game
