#include "game/enemies/EnemyFollow.h"

#include <cmath>
#include <limits>

#include "engine/core/live_bytes.h"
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
  if (EnemySpawner::instance) EnemySpawner::instance->MarkActive(*this, true);
}

void EnemyFollow::Start() {
  FindPlayer();
}

void EnemyFollow::FindPlayer() {
  if (GameManager::instance) player = GameManager::instance->player;
}

void EnemyFollow::OnDisable() {
  if (EnemySpawner::instance) EnemySpawner::instance->MarkActive(*this, false);
  eng::Tweens::Kill(&transform());
}

// --- the step -----------------------------------------------------------------------

void EnemyFollow::EnemyMove() {
  MovePlan plan;
  PlanMove(plan);
  ApplyMove(plan);
}

void EnemyFollow::PlanMove(MovePlan& plan) {
  plan.ready = false;
  plan.turns = false;
  // A copy first activated during this step has not had its first frame yet.
  if (!player) {
    FindPlayer();
    if (!player) return;
  }
  plan.ready = true;
  // The position is read once: nothing below moves the enemy before
  // Teleport (the move is only queued), and the turn leaves it where it is
  // (the body's position is its transform's).
  transform().PrefetchPose();  // the turn writes the local half
  const eng::Vec3 self = transform().position();
  const eng::Vec3 hero = player->transform().position();
  plan.self = self;
  plan.sqrDistance = eng::SqrMagnitude(hero - self);
  plan.direction = direction;
  if (isRotate) {
    plan.direction = hero - self;
    plan.turns = TurnToward(plan.direction, plan.turn);
  }
  // What the other half reads next, asked for while the batch is planned.
  eng::Prefetch(rb);
  eng::Prefetch(anim);
  eng::Prefetch(enemyBody);
}

void EnemyFollow::ApplyMove(const MovePlan& plan) {
  if (!plan.ready) return;
  const eng::Vec3 self = plan.self;
  sqrDistanceToPlayer = plan.sqrDistance;
  direction = plan.direction;
  if (plan.turns) transform().SetRotation(plan.turn);
  // The move is queued for the physics step while a relocation takes
  // effect at once, so a relocated enemy skips the move; otherwise the
  // queued move would carry it back to where it strayed.
  bool relocating = NeedsRelocation(self);
  if (isFollow) {
    if (anim && !anim->GetBool(kIsRunning)) anim->SetBool(kIsRunning, true);
    eng::Vec3 step = eng::Normalized(direction);
    if (!relocating && (step.x != 0 || step.y != 0 || step.z != 0) && rb)
      rb->MovePosition(self + step * speed * eng::Time::fixedDeltaTime());
  }
  Teleport(relocating);
}

void EnemyFollow::FollowTarget() {
  direction = player->transform().position() - transform().position();
  eng::Quat turned;
  if (TurnToward(direction, turned)) transform().SetRotation(turned);
}

bool EnemyFollow::TurnToward(eng::Vec3 toHero, eng::Quat& turned) const {
  // The turn about the vertical axis only, by the yaw of the direction:
  // (1 + cos, sin) of the yaw is the rotation by half of it, up to its
  // length; times the planar length that is (planar + z, x), no division.
  const float planar = std::sqrt(toHero.x * toHero.x + toHero.z * toHero.z);
  float w = 1, y = 0;  // no planar direction: the identity
  if (planar > 1e-6f) {
    w = planar + toHero.z;
    y = toHero.x;
    if (w * w + y * y <= 1e-12f * planar * planar) {  // straight behind: a half turn
      w = 0;
      y = 1;
    }
  }
  const eng::Quat current = transform().rotation();
  const float t = rotateSpeed * eng::Time::fixedDeltaTime();
  // Already facing it within a hair (where the turn would only nudge the
  // last bits of the rotation): nothing to turn.
  constexpr float kHair = 1 - std::numeric_limits<float>::epsilon();
  if (current.x == 0 && current.z == 0) {
    // An enemy turns about the vertical axis alone (unless a black hole
    // tipped it): the closed form, which takes the yaw at any length.
    const float d = current.w * w + current.y * y;
    if (d * d > kHair * kHair * (w * w + y * y)) return false;
    turned = eng::SlerpAboutY(current, eng::Quat(w, 0, y, 0), t);
    return true;
  }
  const float length = std::sqrt(w * w + y * y);
  const eng::Quat yaw(w / length, 0, y / length, 0);
  if (std::fabs(glm::dot(current, yaw)) > kHair) return false;
  turned = eng::Slerp(current, yaw, t);
  return true;
}

bool EnemyFollow::NeedsRelocation(eng::Vec3 self) const {
  return self.y < kFallHeight || sqrDistanceToPlayer > kRelocateSqrDistance;
}

void EnemyFollow::Teleport() {
  Teleport(NeedsRelocation(transform().position()));
}

void EnemyFollow::Teleport(bool relocate) {
  if (relocate) {
    SetBodyVisible(false);  // shown again by a later step that finds it near
    RestoreQuaternion();
    Relocate();
  } else if (sqrDistanceToPlayer > kHideSqrDistance) {
    SetBodyVisible(false);
  } else {
    SetBodyVisible(true);
  }
}

void EnemyFollow::TelePortNoCheck() {
  Relocate();
}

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
