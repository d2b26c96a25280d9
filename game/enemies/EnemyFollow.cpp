#include "game/enemies/EnemyFollow.h"

#include <cmath>

#include "engine/core/tween.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"

namespace game {

void EnemyFollow::OnEnable() {
  isFollow = true;
  if (rb) rb->velocity = {0, 0, 0};
  transform().SetRotation(eng::Identity());
  speed = kSpeed;
  if (anim) anim->speed = 1;
  ResetRotateByBlackHole();
}

void EnemyFollow::Start() { FindPlayer(); }

void EnemyFollow::FindPlayer() {
  if (GameManager::instance) player = GameManager::instance->player;
}

void EnemyFollow::OnDisable() { eng::Tweens::Kill(&transform()); }

// --- the step -----------------------------------------------------------------------

void EnemyFollow::EnemyMove() {
  // A copy first activated during this step has not had its first frame yet.
  if (!player) {
    FindPlayer();
    if (!player) return;
  }
  sqrDistanceToPlayer = eng::SqrMagnitude(player->transform().position() - transform().position());
  if (isRotate) FollowTarget();
  // The move is queued for the physics step while a relocation takes
  // effect at once, so a relocated enemy skips the move; otherwise the
  // queued move would carry it back to where it strayed.
  bool relocating = NeedsRelocation();
  if (isFollow) {
    if (anim && !anim->GetBool(kIsRunning)) anim->SetBool(kIsRunning, true);
    eng::Vec3 step = eng::Normalized(direction);
    if (!relocating && (step.x != 0 || step.y != 0 || step.z != 0) && rb)
      rb->MovePosition(rb->position() + step * speed * eng::Time::fixedDeltaTime());
  }
  Teleport();
}

void EnemyFollow::FollowTarget() {
  direction = player->transform().position() - transform().position();
  eng::Quat look = eng::LookRotation(direction);
  // The turn about the vertical axis only: x and z of the look rotation
  // dropped (and the rest normalised back to a rotation).
  eng::Quat yaw(look.w, 0, look.y, 0);
  float length = std::sqrt(yaw.w * yaw.w + yaw.y * yaw.y);
  yaw = length > 1e-6f ? eng::Quat(yaw.w / length, 0, yaw.y / length, 0) : eng::Identity();
  transform().SetRotation(eng::Slerp(transform().rotation(), yaw, rotateSpeed * eng::Time::fixedDeltaTime()));
}

bool EnemyFollow::NeedsRelocation() const {
  return transform().position().y < kFallHeight || sqrDistanceToPlayer > kRelocateSqrDistance;
}

void EnemyFollow::Teleport() {
  if (NeedsRelocation()) {
    SetBodyVisible(false);  // shown again by a later step that finds it near
    RestoreQuaternion();
    Relocate();
  } else if (sqrDistanceToPlayer > kHideSqrDistance) {
    SetBodyVisible(false);
  } else {
    SetBodyVisible(true);
  }
}

void EnemyFollow::TelePortNoCheck() { Relocate(); }

void EnemyFollow::Relocate() {
  if (!player) FindPlayer();
  eng::Vec3 direction2 = eng::Random::HorizontalDirection();
  float minRadius = EnemySpawner::instance ? EnemySpawner::instance->minRadius : 14;
  float maxRadius = EnemySpawner::instance ? EnemySpawner::instance->maxRadius : 18;
  float r = eng::Random::Range(minRadius, maxRadius);
  eng::Vec3 hero = player ? player->transform().position() : eng::Vec3{0, 0, 0};
  eng::Vec3 p = hero + direction2 * r;
  if (rb)
    rb->SetPosition(p);
  else
    transform().SetPosition(p);
}

void EnemyFollow::SetBodyVisible(bool visible) {
  if (enemyBody && enemyBody->activeSelf() != visible) enemyBody->SetActive(visible);
}

void EnemyFollow::RestoreQuaternion() {
  if (rb) rb->velocity = {0, 0, 0};
  transform().SetRotation(eng::Identity());
}

void EnemyFollow::AddForceToBody(eng::Vec3 force) {
  if (rb) rb->AddForce(force);
}

// --- contacts ------------------------------------------------------------------------

void EnemyFollow::OnTriggerEnter(eng::Collider& other) {
  const eng::GameObject& g = other.gameObject();
  if (g.CompareTag("PlayerBubble")) {
    // Stops where it meets the hero's bubble.
    isFollow = false;
    if (anim) anim->SetBool(kIsRunning, false);
  } else if (g.CompareTag("ContinuousQuake")) {
    speed = kQuakeSpeed;
    if (anim) anim->speed = kQuakeAnimSpeed;
  } else if (g.CompareTag("BlackHole")) {
    const eng::Transform& hole = g.transform();
    eng::Transform* center = hole.childCount() > 1 ? &hole.GetChild(1) : nullptr;
    if (center) RotateByBlackHole(center, hole.position());
  }
}

void EnemyFollow::OnTriggerExit(eng::Collider& other) {
  const eng::GameObject& g = other.gameObject();
  if (g.CompareTag("PlayerBubble")) {
    isFollow = true;
  } else if (g.CompareTag("ContinuousQuake")) {
    speed = kSpeed;
    if (anim) anim->speed = 1;
  }
}

// --- black holes --------------------------------------------------------------------

void EnemyFollow::RotateByBlackHole(eng::Transform* blackHoleCenter, eng::Vec3 position) {
  if (!canRotateAroundBlackHole) return;
  if (enemyCollider) enemyCollider->isTrigger = true;
  isFollow = false;
  isRotate = false;
  if (rb) rb->isKinematic = true;
  canRotateAroundBlackHole = false;
  eng::Tweens::Move(transform(), position, 0.25f).OnComplete([this, blackHoleCenter] {
    // Held by the rotating centre, so it turns with it.
    transform().SetParent(blackHoleCenter);
    transform().LookAt(blackHoleCenter->position());
    transform().SetRotation(eng::Euler(45, 0, 0));
  });
}

void EnemyFollow::ResetRotateByBlackHole() {
  if (enemyCollider) enemyCollider->isTrigger = false;
  isFollow = true;
  isRotate = true;
  if (rb) rb->isKinematic = false;
  canRotateAroundBlackHole = true;
}

// --- the crowd rule -----------------------------------------------------------------

void EnemyFollow::EnterPlayerRadius() {
  float s = sqrDistanceToPlayer;
  if (s <= 144) {
    if (s >= 9 && !isFollow) isFollow = true;
  } else if (Player::instance) {
    isFollow = Player::instance->IsEnemyCanEnter();
  }
}

}  // namespace game
