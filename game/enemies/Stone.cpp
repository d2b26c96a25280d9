/*
 * Carries a pooled stone through rise, aim, flight and landing. Activation starts the rise,
 * _findTarget must then fix the landing point before Move uses it, and the end of the flight tween
 * calls Land, which deals the damage and deactivates the stone. The stone and its marker are both
 * pooled, so neither may keep a tween or a pointer from an earlier throw.
 */
#include "game/enemies/Stone.h"

#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/enemies/Boss.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/player/ScreenShake.h"

namespace game {

void Stone::Start() {
  if (Player::instance) player = &Player::instance->gameObject();
}

void Stone::OnEnable() {
  // Only the height is tweened; x and z stay as the spawner sets them.
  eng::Tweens::MoveAxis(transform(), eng::Axis::Y, kThrowHeight, upDuration);
}

void Stone::OnDisable() {
  // Stops a flight cut short from calling Land on a copy that is already back in its pool.
  eng::Tweens::Kill(&transform());
}

void Stone::_findTarget() {
  float d = eng::Random::Range(kAheadMin, kAheadMax);
  eng::Vec3 hero = player ? player->transform().position() : transform().position();
  eng::Vec3 heading =
      Player::instance && Player::instance->body ? Player::instance->body->forward() : eng::Vectors::forward;
  // With the hero at (3, 0, 5) heading along +z and d = 2, the mark is (3, 0, 7).
  stoneTarget = hero + heading * d;
  crossHair = ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool("Crosshair", stoneTarget, eng::Identity())
                                     : nullptr;
}

void Stone::Move() {
  eng::Tweens::Kill(&transform());  // a stone still rising is thrown from where it is
  eng::Tweens::Move(transform(), stoneTarget, moveTargetDuration).OnComplete([this] { Land(); });
}

void Stone::Land() {
  ScreenShake::Kick(ScreenShake::kBossLanding);
  if (MusicManager::Instance) MusicManager::Instance->PlayOneShot(audioClip, SourceAudio::Sound, 0);
  // The boss is looked up at landing, not at the throw, so its current state decides whether
  // damage is dealt.
  Boss* boss = thrower ? thrower() : nullptr;
  // A stone of a boss already killed (the chapter is being won) does no harm.
  if (boss && !boss->gameObject().activeInHierarchy()) boss = nullptr;
  // Every collider of the hero's own object counts once.
  static std::vector<eng::Collider*> hits;
  eng::Physics::OverlapSphere(transform().position(), pulseRadius, eng::kAllLayers, hits);
  for (eng::Collider* c : hits)
    if (boss && c->gameObject().GetComponent<Player>() && Player::instance) Player::instance->_takeDamage(boss->damage);
  if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool("DustExplosion", stoneTarget, eng::Identity());
  if (crossHair) crossHair->SetActive(false);
  // The marker may be lent to another thrower next, so this stone must let go of it.
  crossHair = nullptr;
  gameObject().SetActive(false);
}

}  // namespace game
