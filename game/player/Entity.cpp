/*
 * Carries a pickup from contact to effect: the sensor's touch starts a rise, the end of the rise
 * starts the flight coroutine, and arrival calls the virtual _process, where derived pickups add
 * their effect. isDetected allows one such run per activation, and OnEnable clears it for the next
 * use.
 */
#include "game/player/Entity.h"

#include "engine/physics/physics.h"
#include "game/player/Player.h"

namespace game {

void Entity::OnEnable() {
  eng::Tweens::Restart(&transform());  // the template's idle animation
  isDetected = false;
}

void Entity::OnDisable() {
  // A rise cut short would otherwise replay at the next activation.
  rise_.Kill();
  eng::Tweens::Rewind(&transform());
}

void Entity::OnTriggerEnter(eng::Collider& other) {
  if (isDetected || !other.gameObject().CompareTag("EntityDetector")) return;
  isDetected = true;
  _moveToTop();
}

void Entity::_moveToTop() {
  rise_.Kill();
  rise_ = eng::Tweens::MoveAxis(transform(), eng::Axis::Y, kRiseHeight, duration).OnComplete([this] {
    StartCoroutine(MoveToPlayer());
  });
}

eng::Routine Entity::MoveToPlayer() {
  while (true) {
    if (!Player::instance) co_return;
    eng::Vec3 target = Player::instance->transform().position() + kTargetOffset;
    eng::Vec3 p = transform().position();
    if (eng::Distance(p, target) < kArrivalDistance) {
      _process();
      co_return;
    }
    // At 60 frames per second a step is 10 / 60, about 0.17 units, well inside the 0.5 arrival
    // distance.
    transform().SetPosition(eng::MoveTowards(p, target, kFlightSpeed * eng::Time::deltaTime()));
    co_await eng::Wait::NextFrame();
  }
}

void Entity::_process() { gameObject().SetActive(false); }

void Entity::Rotate() {
  if (body) body->Rotate({0, 0, kSpinDegreesPerSecond * eng::Time::deltaTime()});
}

}  // namespace game
