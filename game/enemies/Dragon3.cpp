/*
 * Splits one countdown into roaming and standing, by default 7 s and 3 s. The standing part starts
 * Beam, which places the marks one after another and starts a Shoot for each; these coroutines
 * keep their own time, apart from the countdown. Each ball reports back through _landBall, where
 * the damage is dealt.
 */
#include "game/enemies/Dragon3.h"

#include "engine/core/math.h"
#include "game/enemies/DragonBall.h"
#include "game/player/ScreenShake.h"

namespace game {

void Dragon3::Awake() {
  BossKind::Awake();
  timer = duration;
}

void Dragon3::FindTarget() {
  // Odd grid steps: the direction is never zero, and only 100 exist.
  int32_t a = eng::Random::Range(-4, 6);
  int32_t b = eng::Random::Range(-4, 6);
  // Each draw is -4 to 5, so 2a - 1 gives the odd numbers from -9 to 9.
  eng::Vec3 d = eng::Normalized({static_cast<float>(2 * a - 1), 0, static_cast<float>(2 * b - 1)});
  target = HeroPosition() + d * radius;
  // Kept level with the dragon, since the arrival check in _move measures height as well.
  target.y = transform().position().y;
}

void Dragon3::Update() {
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
  // Armed when the countdown restarts and spent on the first standing frame, so a cycle has one
  // volley; the first cycle depends on the scene's value.
  if (canBeam) {
    StartCoroutine(Beam());
    canBeam = false;
  }
  LookAtPlayer();
}

void Dragon3::_move() {
  MoveToward(target, _cacheQuaternion, rotateSpeed);
  if (eng::Distance(transform().position(), target) < kArrival) FindTarget();
}

void Dragon3::LookAtPlayer() {
  TurnToward(HeroPosition(), _cacheQuaternion, rotateSpeed);
}

eng::Routine Dragon3::Beam() {
  co_await eng::Wait::Seconds(kBeamDelay);
  for (int i = 0; i < static_cast<int>(SpellPos.size()); ++i) {
    float w = eng::Random::Range(kMarkGapMin, kMarkGapMax);
    eng::Vec3 spot = SpotAheadOfHero(kAhead);
    Spawn("Crosshair", spot);
    // Runs alongside this loop, so the next mark may appear before this ball is launched.
    StartCoroutine(Shoot(i, spot));
    co_await WaitDrawn(w);
  }
}

eng::Routine Dragon3::Shoot(int index, eng::Vec3 spawnPos) {
  co_await eng::Wait::Seconds(kLaunchDelay);
  PlaySound(audioClip);
  eng::Transform* from = SpellPos[static_cast<size_t>(index)];
  eng::Vec3 start = from ? from->position() : transform().position();
  eng::GameObject* ball = Spawn("DragonBall", start);
  if (!ball) co_return;
  if (auto* fireball = ball->GetComponent<DragonBall>()) fireball->Fly(*this, spawnPos, ballDuration);
}

void Dragon3::_landBall(DragonBall& ball) {
  ScreenShake::Kick(ScreenShake::kBossLanding);
  // A fireball of a dragon already killed (the chapter is being won) does
  // no harm: a hit now could open the revive offer over the win.
  if (gameObject().activeInHierarchy()) StrikeHero(ball.landing, beamRadius, playerLayer);
  Spawn("BlobBallExplode", ball.landing);
  ball.gameObject().SetActive(false);
}

}  // namespace game
