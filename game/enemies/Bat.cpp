/*
 * Drives the bat from one countdown in Update, which either steers toward the roam point or turns
 * to the hero and launches the strikes. Those run as a coroutine with its own waits, so the
 * countdown goes on beside them.
 */
#include "game/enemies/Bat.h"

#include "engine/core/math.h"

namespace game {

void Bat::Awake() {
  BossKind::Awake();
  timer = duration;
}

void Bat::FindTarget() {
  eng::Vec3 d = eng::Random::HorizontalDirection();
  target = HeroPosition() + d * radius;
  target.y = transform().position().y;
}

void Bat::Update() {
  Boss::Update();
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
  } else {
    timer = duration;
    canBeam = true;
  }
  if (timer >= kStrikePhase && timer <= duration) {
    _move();
    return;
  }
  // Clearing the flag in the same frame keeps the rest of the phase from starting a second
  // coroutine.
  if (canBeam) {
    StartCoroutine(Beam());
    canBeam = false;
  }
  LookAtPlayer();
}

void Bat::_move() {
  MoveToward(target, _cacheQuaternion, rotateSpeed);
  if (eng::Distance(transform().position(), target) < kArrival) FindTarget();
}

void Bat::LookAtPlayer() {
  TurnToward(HeroPosition(), _cacheQuaternion, rotateSpeed);
}

eng::Routine Bat::Beam() {
  co_await eng::Wait::Seconds(kBeamDelay);
  for (int i = 0; i < kStrikes; ++i) {
    co_await WaitDrawn(eng::Random::Range(kStrikeGapMin, kStrikeGapMax));
    // The spot is fixed here, so marker, beam and damage share it, and a hero who moves on during
    // the marker's lead escapes.
    eng::Vec3 spot = SpotAheadOfHero(kAhead);
    eng::GameObject* marker = Spawn("Crosshair", spot);
    co_await eng::Wait::Seconds(kMarkerLead);
    if (marker) marker->SetActive(false);
    PlaySound(audioClip);
    Spawn("BatBeam", spot);
    StrikeHero(spot, beamRadius, playerLayer);
  }
}

}  // namespace game
