/*
 * Walks the hero by the joystick, points an arrow at a chest, resumes a frozen game on a press and
 * handles speed changes and knock-backs. FixedUpdate turns the stick into a velocity from
 * moveSpeed. A knock-back sets moveSpeed to 0 and parks the real speed in curSpeed until
 * PushByBoss ends, so code that changes the speed must first ask knockedBack which of the two
 * holds it.
 */
#include "game/player/Move.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/ui/joystick.h"
#include "game/player/MusicManager.h"
#include "game/player/TargetIndicator.h"
#include "game/run/GameManager.h"
#include "game/ui/KeyFocus.h"

namespace game {

namespace {
constexpr int kIsRunning = eng::Animator::StringToHash("IsRunning");
}  // namespace

void Move::Awake() {
  instance = this;
  chests_.reserve(16);
}

void Move::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Move::Start() {
  rb = gameObject().GetComponent<eng::Rigidbody>();
  curSpeed = moveSpeed;
  if (playerCollider) playerCollider->material.dynamicFriction = kStartFriction;
}

void Move::SetRunning(bool running) {
  // Writes the flag just when it changes, as this is called on every physics step.
  if (anim && anim->GetBool(kIsRunning) != running) anim->SetBool(kIsRunning, running);
}

// --- walking -----------------------------------------------------------------

void Move::FixedUpdate() {
  float h = joystick ? joystick->Horizontal() : 0;
  float v = joystick ? joystick->Vertical() : 0;
  // With no input the velocity is not zeroed here; the body keeps what it has, and physics slows
  // it.
  if ((h == 0 && v == 0) || eng::Time::timeScale() != 1) {
    SetRunning(false);
    return;
  }
  // Only the stick's direction counts: a slight tilt walks at full speed.
  float length = std::sqrt(h * h + v * v);
  if (length > 1e-5f) {
    h /= length;
    v /= length;
  } else {
    h = v = 0;
  }
  // The vertical velocity is kept so that gravity still acts. A stick at (0.3, 0.4) has length 0.5
  // and gives the direction (0.6, 0.8).
  if (rb) rb->velocity = {h * moveSpeed, rb->velocity.y, v * moveSpeed};
  SetRunning(true);
  UpdateChestArrow();
}

void Move::ShowArrow(bool shown) {
  if (!targetIndicator) return;
  eng::GameObject& arrow = targetIndicator->gameObject();
  if (arrow.activeSelf() != shown) arrow.SetActive(shown);
}

void Move::UpdateChestArrow() {
  if (!targetIndicator) return;
  eng::Vec3 here = transform().position();
  if (eng::Physics::OverlapSphere(here, checkChestRadius, chestLayer, chests_) == 0) {
    ShowArrow(false);
    return;
  }
  // Takes the first hit of the query, with no comparison of distances when several chests are in
  // range.
  eng::GameObject& chest = chests_.front()->gameObject();
  targetIndicator->target = &chest;
  // Close to the chest the arrow is hidden.
  ShowArrow(eng::Distance(here, chest.transform().position()) >= kArrowMinDistance);
}

void Move::Update() {
  if (eng::Time::timeScale() == 0.0f) ResumeGesture();
}

void Move::ResumeGesture() {
  SetRunning(false);
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // Time also stands still in other states; a press resumes it just in Play.
  if (gm->gameState != GameState::Play) return;
  eng::Input& input = gameObject().engine().input();
  if (!input.GetPointerDown() && !FocusKeys::ConfirmPressed(input)) return;
  FocusKeys::ConsumeConfirm(input);
  if (gm->prevState == GameState::Revive) gm->Boom();
  if (gm->continueText) gm->continueText->SetActive(false);
  eng::Time::SetTimeScale(1);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(false);
}

// --- speed -------------------------------------------------------------------

bool Move::knockedBack() const {
  return moveRoutine && gameObject().engine().routines().IsRunning(moveRoutine);
}

void Move::_setSpeed() {
  // During a knock-back the walking speed is parked in curSpeed: the
  // speed-up goes there, so it neither divides by zero nor gets lost when
  // the knock-back gives the parked speed back.
  float& speed = knockedBack() ? curSpeed : moveSpeed;
  if (playerCollider && speed > 0) {
    float& friction = playerCollider->material.dynamicFriction;
    // Speed 4 and friction 0.5 give 0.5 * 4.4 / 4 = 0.55; the cap is 1. It must come before the
    // speed changes, as it uses the old one.
    friction = std::min(friction * (speed + 0.4f) / speed, 1.0f);
  }
  float n = speed + 0.3f;
  // Old speed over new: 4 / 4.3 is about 0.93.
  moveSpeedRate = speed / n;
  speed = n;
  if (anim) anim->speed += 0.1f;
}

void Move::_setSpeed(float speed) {
  float& current = knockedBack() ? curSpeed : moveSpeed;
  // The ratio replaces the animation speed: going from 4 to 6 sets 1.5. A current speed of 0 is
  // skipped to avoid the division.
  if (anim && current > 0) anim->speed = speed / current;
  current = speed;
}

// --- knock-back --------------------------------------------------------------

void Move::StopAndMoveAfterPush(eng::Vec3 direction) {
  // A knock-back already runs: neither restart it nor change its direction.
  if (moveSpeed == 0) return;
  curSpeed = moveSpeed;
  moveSpeed = 0;
  moveRoutine = StartCoroutine(PushByBoss(direction));
}

eng::Routine Move::PushByBoss(eng::Vec3 direction) {
  float s = pushSpeed;
  // With pushSpeed 10 and curSpeed 4 the push loses 20 per second, so it lasts about half a
  // second. curSpeed is read each frame, so a speed-up during the push also brakes harder.
  while (s > 0) {
    co_await eng::Wait::NextFrame();
    float dt = eng::Time::deltaTime();
    transform().Translate(direction * s * dt);
    // Brakes at five times the walking speed per second.
    s -= curSpeed * dt * 5;
  }
  // Gives back the parked speed, with any change _setSpeed made meanwhile.
  moveSpeed = curSpeed;
}

void Move::Restart() {
  if (playerCollider) playerCollider->material.dynamicFriction = kStartFriction;
  // Both speeds are set here because a knock-back stopped below never reaches the line that
  // restores moveSpeed.
  curSpeed = moveSpeed = kStartSpeed;
  if (anim) anim->speed = 1;
  ShowArrow(false);
  if (moveRoutine) {
    StopCoroutine(moveRoutine);
    moveRoutine = {};
  }
}

}  // namespace game
