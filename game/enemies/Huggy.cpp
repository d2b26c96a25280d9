/*
 * Moves two leaping bosses through their cycles of walking, vanishing, reappearing and leaping.
 * Animator states hold the timers and call the boss, found through its static instance. Huggy's
 * patrol state steps through teleport, return and aim, and leaving that state launches the leap.
 * Wuggy jumps into a gate, and a timed routine then builds a ring of gates around the hero and
 * leaps out of one; tween callbacks and an animator integer move it on. In both, jumpPosition
 * links aiming to leaping, so it must be set before Attack runs.
 */
#include "game/enemies/Huggy.h"

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/enemies/AimLine.h"
#include "game/player/ScreenShake.h"

namespace game {

namespace {
// Hides or shows a leaper's body and, with it, its touch.
void ShowBodyOf(Boss& boss, eng::GameObject* body, bool shown) {
  if (body) body->SetActive(shown);
  if (auto* collider = boss.gameObject().GetComponent<eng::SphereCollider>()) collider->SetEnabled(shown);
}
void StopBody(eng::Rigidbody* rb) {
  if (rb) rb->velocity = {0, 0, 0};
}
// Turns `t` to look at `point`, then 90 degrees about its own x axis, so
// that an aim line's +y points at it.
void AimAt(eng::Transform& t, eng::Vec3 point) {
  t.LookAt(point);
  t.Rotate({90, 0, 0});
}
}  // namespace

// --- Huggy ----------------------------------------------------------------------------

void Huggy::Appear() {
  canPushPlayer = false;
  isLockTarget = false;
  ShowBodyOf(*this, body, true);
  if (lineRenderer) lineRenderer->gameObject().SetActive(false);
}

void Huggy::Hazards(std::vector<BossHazard>& out) const {
  if (body && body->activeSelf()) Boss::Hazards(out);
  if (!lineRenderer || !lineRenderer->gameObject().activeSelf()) return;
  // The leap's line: to the locked point, or through the hero while it aims.
  eng::Vec3 here = transform().position();
  eng::Vec3 end = isLockTarget ? jumpPosition : HeroPosition() + eng::Normalized(HeroPosition() - here) * kBeyondHero;
  out.push_back({here, end, 2.5f});
}

void Huggy::_move() {
  MoveToward(HeroPosition(), _cacheQuaternion, rotateSpeed);
}

void Huggy::LookAtPlayer() {
  eng::Vec3 hero = HeroPosition();
  // Taking Huggy's own height keeps the child and the line from tilting when the hero stands
  // higher or lower.
  eng::Vec3 level{hero.x, transform().position().y, hero.z};
  if (child) child->LookAt(level);
  // Once locked, the line stays on jumpPosition while the child still follows the hero.
  if (!isLockTarget && lineRenderer) AimAt(lineRenderer->transform(), level);
  _cacheQuaternion = transform().rotation();
}

void Huggy::Teleport() {
  ShowBodyOf(*this, body, false);
  StopBody(rb);
  // The effect is spawned before the move, so it marks the spot where Huggy vanished; TeleToPlayer
  // spawns it after the move, where Huggy returns.
  Spawn("HuggyTele", transform().position());
  PlaceAroundHero(spawnRadius);
}

void Huggy::TeleToPlayer() {
  ShowBodyOf(*this, body, true);
  StopBody(rb);
  PlaceAroundHero(playerRadius);
  FacePoint(HeroPosition());
  Spawn("HuggyTele", transform().position());
  if (lineRenderer) lineRenderer->gameObject().SetActive(true);
}

void Huggy::findJumpPosition() {
  eng::Vec3 here = transform().position();
  eng::Vec3 u = eng::Normalized(HeroPosition() - here);
  // The point lies past the hero on the line from Huggy: from x 0 with the hero at x 5 it is x 5 +
  // kBeyondHero, so the leap passes through a hero who stands still.
  jumpPosition = HeroPosition() + u * kBeyondHero;
  jumpPosition.y = here.y;
  isLockTarget = true;
  if (lineRenderer) AimAt(lineRenderer->transform(), jumpPosition);
}

void Huggy::LookPosition(eng::Vec3 position) {
  eng::Vec3 here = transform().position();
  transform().LookAt({position.x, here.y, position.z});
  _cacheQuaternion = transform().rotation();
  // The root has taken over the facing, so the child's own turn is cleared; otherwise the two
  // turns would add up.
  if (child) child->SetLocalRotation(eng::Identity());
  if (lineRenderer) lineRenderer->transform().SetLocalRotation(eng::Identity());
  isLockTarget = false;
}

void Huggy::Attack() {
  LookPosition(jumpPosition);
  if (lineRenderer) lineRenderer->gameObject().SetActive(false);
  canPushPlayer = true;
  StopBody(rb);
  eng::Tweens::Move(transform(), jumpPosition, jumpDuration);
}

// --- Huggy's states -----------------------------------------------------------------

namespace {
constexpr int kIsPatrol = eng::Animator::StringToHash("IsPatrol");
constexpr int kIsAttack = eng::Animator::StringToHash("IsAttack");
constexpr float kReappear = 3.5f;  // seconds before the patrol's end
constexpr float kLock = 0.65f;
}  // namespace

void HuggyWalk::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  huggy = Huggy::instance;
  timer = duration;
}

void HuggyWalk::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
    if (huggy) huggy->_move();
  } else {
    animator.SetTrigger(kIsPatrol);
  }
}

void HuggyWalk::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  // The trigger is set on every update once the time is up, so one left pending could end the next
  // walk at once.
  animator.ResetTrigger(kIsPatrol);
}

void HuggyPatrol::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  huggy = Huggy::instance;
  canTele = canTeleToPlayer = canFindTarget = true;
  timer = duration;
}

void HuggyPatrol::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (timer <= 0) {
    animator.SetTrigger(kIsAttack);
    return;
  }
  if (!huggy) return;
  huggy->LookAtPlayer();
  timer -= eng::Time::deltaTime();
  // The timer runs down through three bands, each with a one-shot flag: above 3.5 the boss
  // vanishes, between 3.5 and 0.65 it returns near the hero, below 0.65 it locks the leap. With a
  // duration of 5, say, it would vanish at the start, return after about 1.5 s and lock after
  // about 4.35 s.
  if (timer > kReappear && timer < duration) {
    if (canTele) {
      canTele = false;
      huggy->Teleport();
    }
  } else if (timer > kLock && timer < kReappear) {
    if (canTeleToPlayer) {
      canTeleToPlayer = false;
      huggy->TeleToPlayer();
    }
  } else if (timer > 0 && timer < kLock) {
    if (canFindTarget) {
      canFindTarget = false;
      huggy->findJumpPosition();
    }
  }
}

void HuggyPatrol::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  // The leap starts on leaving the state, whichever transition causes that, and goes to the point
  // locked last.
  if (huggy) huggy->Attack();
  animator.ResetTrigger(kIsAttack);
}

// --- Wuggy ----------------------------------------------------------------------------

void Wuggy::Awake() {
  BossKind::Awake();
  appearPoints = {};
  teleGates = {};
}

void Wuggy::Appear() {
  FindTarget();
  canPushPlayer = false;
  canJump = true;
  ShowBody(true);
  if (lineRenderer) lineRenderer->gameObject().SetActive(false);
}

void Wuggy::OnDisable() {
  // Gates of a Wuggy that is gone would stand there for ever.
  for (eng::GameObject*& gate : teleGates) {
    if (gate) gate->SetActive(false);
    // Gates are pooled, so a kept pointer could later switch off one that is in use again.
    gate = nullptr;
  }
}

void Wuggy::Hazards(std::vector<BossHazard>& out) const {
  if (body && body->activeSelf()) Boss::Hazards(out);
  if (lineRenderer && lineRenderer->gameObject().activeSelf())
    out.push_back({transform().position(), jumpPosition, 2.5f});
}

void Wuggy::ShowBody(bool shown) {
  ShowBodyOf(*this, body, shown);
}

void Wuggy::Update() {
  eng::Vec3 here = transform().position();
  eng::Vec3 hero = HeroPosition();
  // Recovery for a boss that is too low, too high or too far from the hero: it is put back on the
  // spawn ring at baseYPos.
  if (here.y < kLowestHeight || eng::Distance(here, hero) > kMaxDistance || here.y > kHighestHeight) {
    eng::Vec3 d = eng::Random::HorizontalDirection();
    transform().SetPosition({hero.x + d.x * spawnRadius, baseYPos, hero.z + d.z * spawnRadius});
    transform().SetRotation(eng::Identity());
    // The old target was drawn around an earlier hero position. The new one takes its height from
    // the transform, so this has to follow the move.
    FindTarget();
  }
}

void Wuggy::FindTarget() {
  target = HeroPosition() + eng::Random::HorizontalDirection() * patrolRadius;
  target.y = transform().position().y;
}

void Wuggy::_move() {
  MoveToTarget(target);
  if (eng::Distance(transform().position(), target) < kArrival) FindTarget();
}

void Wuggy::MoveToTarget(eng::Vec3 Target) {
  MoveToward(Target, _cacheQuaternion, rotateSpeed);
}

void Wuggy::SpawnTelePoint() {
  eng::Vec3 here = transform().position();
  eng::Vec3 u = eng::Normalized(HeroPosition() - here);
  telePoint = HeroPosition() + u * teleRadius;
  telePoint.y = here.y;
  // Slot kGates lies after the ring's slots 0 to kGates - 1, so the gates of AppearAgain do not
  // overwrite this one.
  teleGates[kGates] = Spawn("WuggyTele", {telePoint.x, kGateHeight, telePoint.z});
  if (eng::GameObject* gate = teleGates[kGates]) gate->transform().LookAt(here);
}

void Wuggy::MoveToTelePoint() {
  eng::Vec3 here = transform().position();
  if (eng::Distance(here, telePoint) >= kGateRadius) {
    MoveToTarget(telePoint);
    return;
  }
  if (!canJump) return;
  if (animator) animator->SetInteger(kParameter, kJump);
  // Cleared so that updates during the tween do not start a second jump; Appear or Landed sets it
  // again.
  canJump = false;
  StopBody(rb);
  eng::Vec3 u = eng::Normalized(telePoint - here);
  // The jump stops one unit short of the gate: coming along x from 0 toward a gate at x 2, it ends
  // at x 1.
  eng::Tweens::Move(transform(), {telePoint.x - u.x, here.y, telePoint.z - u.z}, jumpDuration).OnComplete([this] {
    IntoGate();
  });
}

void Wuggy::IntoGate() {
  // This comes first because the effect needs the position that Teleport is about to change.
  Spawn("HuggyTele", transform().position());
  if (animator) animator->SetInteger(kParameter, kTele);
  ShowBody(false);
  Teleport();
  if (eng::GameObject* gate = teleGates[kGates]) gate->SetActive(false);
  teleGates[kGates] = nullptr;
}

void Wuggy::Teleport() {
  PlaceAroundHero(spawnRadius);
}

eng::Routine Wuggy::AppearAgain() {
  for (int i = 0; i < kGates; ++i) {
    float a = static_cast<float>(i) * 2 * eng::kPi / kGates;
    // The gates stand at equal angles; were kGates 4, they would be at 0, 90, 180 and 270 degrees.
    // The hero's position is read anew for each, so the ring is distorted if the hero moves
    // meanwhile.
    eng::Vec3 p = HeroPosition() + eng::Vec3(std::cos(a), 0, std::sin(a)) * kGateRadius;
    p.y = transform().position().y;
    appearPoints[static_cast<size_t>(i)] = p;
    eng::GameObject* gate = Spawn("WuggyTele", {p.x, kGateHeight, p.z});
    teleGates[static_cast<size_t>(i)] = gate;
    if (gate) gate->transform().LookAt(HeroPosition());
    co_await eng::Wait::Seconds(0.1f);
  }
  co_await eng::Wait::Seconds(1.25f);
  gateIndexToJump = eng::Random::Range(0, kGates);
  StopBody(rb);
  transform().SetPosition(appearPoints[static_cast<size_t>(gateIndexToJump)]);
  eng::Vec3 here = transform().position();
  eng::Vec3 u = eng::Normalized(HeroPosition() - here);
  float d = eng::Random::Range(1.0f, 3.0f);
  eng::Vec3 r = eng::Random::HorizontalDirection();
  jumpPosition = HeroPosition() + u * Huggy::kBeyondHero + r * d;
  LookPosition(jumpPosition);
  if (lineRenderer) {
    lineRenderer->gameObject().SetActive(true);
    lineRenderer->SetPosition(1, {0, eng::Distance(here, jumpPosition), 0});
  }
  // The line shows for 0.75 s before the leap, whose end no longer follows the hero.
  co_await eng::Wait::Seconds(0.75f);
  Attack();
}

void Wuggy::Attack() {
  if (lineRenderer) lineRenderer->gameObject().SetActive(false);
  ShowBody(true);
  canPushPlayer = true;
  if (animator) animator->SetInteger(kParameter, kJump);
  Spawn("HuggyTele", appearPoints[static_cast<size_t>(gateIndexToJump)]);
  eng::Tweens::Move(transform(), jumpPosition, jumpDuration2).OnComplete([this] { Landed(); });
}

void Wuggy::Landed() {
  canJump = true;
  ScreenShake::Kick(ScreenShake::kBossLanding);
  if (animator) animator->SetInteger(kParameter, kWalk);
  FindTarget();
  // Only the ring is cleared here; IntoGate has already released the gate in slot kGates.
  for (int i = 0; i < kGates; ++i) {
    if (eng::GameObject* gate = teleGates[static_cast<size_t>(i)]) gate->SetActive(false);
    teleGates[static_cast<size_t>(i)] = nullptr;
  }
}

void Wuggy::LookPosition(eng::Vec3 position) {
  eng::Vec3 here = transform().position();
  transform().LookAt({position.x, here.y, position.z});
  _cacheQuaternion = transform().rotation();
  // The aim line's +y along the facing, so its second point lies ahead.
  if (lineRenderer) lineRenderer->transform().SetLocalRotation(eng::Euler(90, 0, 0));
}

// --- Wuggy's states -----------------------------------------------------------------

void WuggyWalk::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  wuggy = Wuggy::instance;
  canTele = true;
  timer = duration;
}

void WuggyWalk::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
  if (wuggy) {
    if (timer >= kReappear && timer <= duration) {
      wuggy->_move();
    } else {
      if (canTele) {
        canTele = false;
        // This sets telePoint, so it has to come before the first MoveToTelePoint of the walk.
        wuggy->SpawnTelePoint();
      }
      wuggy->MoveToTelePoint();
    }
  }
  timer -= eng::Time::deltaTime();
}

void WuggyTele::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  wuggy = Wuggy::instance;
  canAppear = true;
  timer = duration;
}

void WuggyTele::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
  } else if (canAppear && wuggy) {
    // Keeps StartAppear to one call per entry, since the timer stays at or below zero on later
    // updates.
    canAppear = false;
    wuggy->StartAppear();
  }
}

}  // namespace game
