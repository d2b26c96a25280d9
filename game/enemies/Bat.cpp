#include "game/enemies/Bat.h"

#include "engine/core/math.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/MusicManager.h"

namespace game {

void Bat::Awake() {
  instance = this;
  timer = duration;
  BossContacts::SetLookup("Bat", []() -> BossContact* { return Bat::instance; });
}

void Bat::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Bat::OnEnable() {
  SetUpFromHero(kSpeedFactor, kDamageFactor);
  ShowBossWarning();
  FindTarget();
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
    eng::Vec3 spot = SpotAheadOfHero(kAhead);
    ObjectPooler* pooler = ObjectPooler::instance;
    eng::GameObject* marker = pooler ? pooler->SpawnFromPool("Crosshair", spot, eng::Identity()) : nullptr;
    co_await eng::Wait::Seconds(kMarkerLead);
    if (marker) marker->SetActive(false);
    if (MusicManager::Instance) MusicManager::Instance->PlayOneShot(audioClip, SourceAudio::Sound, 0);
    if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool("BatBeam", spot, eng::Identity());
    StrikeHero(spot, beamRadius, playerLayer);
  }
}

}  // namespace game
