/*
 * Shared behaviour that the bosses build on: setup from the hero's current values, turning,
 * moving, spawning and striking. Enabling a boss sets its speed and damage, shows the warning if
 * it has one, and then calls Appear. After that, Update puts strayed bosses back, while derived
 * classes call the turning and moving helpers. The helpers reach the hero, sound, pool and UI
 * through shared instances and check these first, so an absent one skips the action or gives a
 * fallback.
 */
#include "game/enemies/Boss.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Move.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

namespace game {

// A quaternion and its negative are the same rotation, hence the absolute value. Nearly equal
// rotations and turns within the limit land exactly on the target. At 120 degrees per second and a
// frame of 1/60 s the limit is 2 degrees: 5 remaining turn by 2, while 1.5 remaining finish at
// once.
eng::Quat TurnTowardBounded(eng::Quat from, eng::Quat to, float maxDegrees) {
  float cosine = std::fabs(glm::dot(glm::normalize(from), glm::normalize(to)));
  if (cosine > Boss::kSameRotationCosine) return to;
  float remaining = eng::Angle(from, to);
  if (remaining <= maxDegrees) return to;
  return eng::RotateTowards(from, to, maxDegrees);
}

void Boss::Update() {
  PutBackIfStray();
}

void Boss::Hazards(std::vector<BossHazard>& out) const {
  eng::Vec3 here = transform().position();
  out.push_back({here, here, kBodyHazard});
}

// Runs on every enabling, so a reused boss takes up the hero's values of that moment. Speed and
// damage are set before Appear, which may rely on them.
void Boss::OnEnable() {
  SetUpFromHero(activation_.speedFactor, activation_.damageFactor);
  if (activation_.warns) ShowBossWarning();
  Appear();
}

void Boss::PlaySound(const std::shared_ptr<const eng::AudioClip>& clip) {
  if (MusicManager::Instance) MusicManager::Instance->PlayOneShot(clip, SourceAudio::Sound, 0);
}

// Gives null when there is no pooler, so callers check the result before using it.
eng::GameObject* Boss::Spawn(std::string_view tag, eng::Vec3 position, eng::Quat rotation) {
  return ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool(tag, position, rotation) : nullptr;
}

// Puts the boss at height 0 on a circle of spawnRadius round the hero. A rotation cache kept by a
// derived class is not reset here, so its next turn continues from the old heading.
bool Boss::PutBackIfStray() {
  eng::Vec3 here = transform().position();
  eng::Vec3 hero = HeroPosition();
  bool strayed = here.y < kLowestHeight || eng::Distance(here, hero) > kMaxDistance || here.y > kHighestHeight;
  if (!strayed) return false;
  eng::Vec3 d = eng::Random::HorizontalDirection();
  transform().SetPosition({hero.x + d.x * spawnRadius, 0, hero.z + d.z * spawnRadius});
  transform().SetRotation(eng::Identity());
  return true;
}

eng::Vec3 Boss::HeroPosition() const {
  return player ? player->transform().position() : transform().position();
}

// The heading comes from the hero's body if there is one, then from the player object, then from
// world forward.
eng::Vec3 Boss::SpotAheadOfHero(float distance) const {
  eng::Vec3 heading = eng::Vectors::forward;
  if (Player::instance && Player::instance->body)
    heading = Player::instance->body->forward();
  else if (player)
    heading = player->transform().forward();
  return HeroPosition() + heading * distance;
}

float Boss::HeroMoveSpeed() {
  if (!Move::instance) return 0;
  // During a knock-back the walking speed is parked in curSpeed and
  // moveSpeed reads 0; a boss that appears then must not stand still.
  return Move::instance->moveSpeed > 0 ? Move::instance->moveSpeed : Move::instance->curSpeed;
}

// With a factor of 1.2 and a hero speed of 5 the boss moves at 6; with 0.25 and 100 hp it deals
// 25. Without the hero's instances the old values stay.
void Boss::SetUpFromHero(float speedFactor, float damageFactor) {
  if (Move::instance) speed = speedFactor * HeroMoveSpeed();
  if (Player::instance) damage = damageFactor * Player::instance->hp;
}

void Boss::ShowBossWarning() {
  MusicManager::Play(Sfx::BossWarning);
  if (UIManager::instance && UIManager::instance->warningText) UIManager::instance->warningText->SetActive(true);
}

// Turning starts from the caller's cache, not from the transform, so the same cache has to be
// passed in each frame and on to Advance.
void Boss::TurnToward(eng::Vec3 point, eng::Quat& cache, float rotateSpeed) {
  eng::Vec3 here = transform().position();
  // The middle component is the boss's own height, not a height difference:
  // a boss on the ground plane looks level.
  eng::Vec3 v = eng::Normalized({point.x - here.x, here.y, point.z - here.z});
  eng::Quat target = eng::LookRotation(v);
  cache = TurnTowardBounded(cache, target, rotateSpeed * eng::Time::deltaTime());
  transform().SetRotation(cache);
}

// Uses the true height difference, so the boss also pitches up or down toward the point.
void Boss::TurnFully(eng::Vec3 point, eng::Quat& cache, float rotateSpeed) {
  eng::Vec3 v = eng::Normalized(point - transform().position());
  cache = TurnTowardBounded(cache, eng::LookRotation(v), rotateSpeed * eng::Time::deltaTime());
  transform().SetRotation(cache);
}

void Boss::Advance(const eng::Quat& cache) {
  if (rb) rb->velocity = (cache * eng::Vectors::forward) * speed;
}

// The step is scaled by the fixed time step, so this expects one call per physics step. The turn
// covers 0.3 of the remaining angle per call, whatever the time step.
void Boss::WalkTowardHero() {
  eng::Vec3 here = transform().position();
  eng::Vec3 d = HeroPosition() - here;
  eng::Quat current = transform().rotation();
  if (eng::Magnitude(d) > 1e-5f) {
    eng::Quat q = eng::Slerp(current, eng::LookRotation(d), 0.3f);
    // Only the turn about the vertical axis: a walker never tips over.
    q.x = 0;
    // Dropping x and z leaves a quaternion shorter than 1, which is why it is normalized before
    // use.
    q.z = 0;
    transform().SetRotation(glm::normalize(q));
  }
  eng::Vec3 step = eng::Normalized(d) * speed * eng::Time::fixedDeltaTime();
  if (rb)
    rb->MovePosition(here + step);
  else
    transform().SetPosition(here + step);
}

void Boss::FacePoint(eng::Vec3 point) {
  eng::Vec3 here = transform().position();
  eng::Vec3 d{point.x - here.x, 0, point.z - here.z};
  if (eng::Magnitude(d) > 1e-5f) transform().SetRotation(eng::LookRotation(d));
}

// Keeps the boss's own height, unlike PutBackIfStray.
void Boss::PlaceAroundHero(float distance) {
  eng::Vec3 hero = HeroPosition();
  eng::Vec3 d = eng::Random::HorizontalDirection();
  transform().SetPosition({hero.x + d.x * distance, transform().position().y, hero.z + d.z * distance});
}

// Any solid collider in the mask counts as a hit on the hero, so the mask should hold the hero's
// layer alone.
void Boss::StrikeHero(eng::Vec3 spot, float radius, int layerMask) const {
  // Only the hero's body counts: its triggers (the magnet reaches far
  // beyond it) sit on the same layer.
  if (!eng::Physics::CheckSphere(spot, radius, layerMask, eng::QueryTriggerInteraction::Ignore)) return;
  MusicManager::Play(Sfx::BossStrike);
  if (Player::instance) Player::instance->_takeDamage(damage);
}

}  // namespace game
