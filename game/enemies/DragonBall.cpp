/*
 * Carries a fireball to its mark on a single tween, then hands the landing to its thrower, which
 * also puts the ball away.
 */
#include "game/enemies/DragonBall.h"

#include "game/enemies/Dragon3.h"

namespace game {

void DragonBall::OnDisable() {
  eng::Tweens::Kill(&transform());
}

void DragonBall::Fly(Dragon3& thrower, eng::Vec3 spot, float seconds) {
  dragon = &thrower;
  landing = spot;
  eng::Tweens::Move(transform(), spot, seconds).SetEase(eng::Ease::Linear).OnComplete([this] { Land(); });
}

void DragonBall::Land() {
  if (dragon) dragon->_landBall(*this);
}

}  // namespace game
