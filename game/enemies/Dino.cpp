/*
 * Drives the Dino from its animation states: they write the machine's integer and call _move, Run
 * or Charge, while the stages of the beam follow one another by timed calls on the Dino itself.
 * Walking steers through the orientation cache, and a run keeps the heading it starts with. The
 * laser tests the hero's position against a flat strip on every update and takes its damage from
 * the Dino.
 */
#include "game/enemies/Dino.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/player/Move.h"
#include "game/player/Player.h"

namespace game {

// --- Dino ------------------------------------------------------------------------------

void Dino::Appear() {
  // Without a Move instance the previous runSpeed stays.
  if (Move::instance) runSpeed = kRunFactor * HeroMoveSpeed();
  canTeleport = true;
}

void Dino::OnDisable() {
  // A Dino hidden mid-beam comes back without its effects on.
  if (ChargeFX) ChargeFX->SetActive(false);
  if (Laser) Laser->SetActive(false);
}

void Dino::Hazards(std::vector<BossHazard>& out) const {
  Boss::Hazards(out);
  eng::Vec3 here = transform().position();
  // Charging up or firing: out of the laser's reach.
  bool beaming = (ChargeFX && ChargeFX->activeSelf()) || (Laser && Laser->activeSelf());
  if (beaming && Laser)
    if (auto* laser = Laser->GetComponent<DinoLaser>()) out.push_back({here, here, laser->reach + 1.5f});
  // Roaring or charging: out of its lane.
  int state = animator ? animator->GetInteger(kParameter) : kWalk;
  // The lane is as long as 2.5 s of running, DinoRun's default duration.
  if (state == kRun) out.push_back({here, here + transform().forward() * (runSpeed * 2.5f), 2.5f});
}

void Dino::Update() {
  if (canTeleport) Boss::Update();
}

void Dino::_move() {
  MoveToward(HeroPosition(), _cacheQuaternion, rotateSpeed);
}

void Dino::Run() {
  if (rb) rb->velocity = transform().forward() * runSpeed;
}

void Dino::Charge() {
  canTeleport = false;
  if (ChargeFX) ChargeFX->SetActive(true);
  PlaySound(chargeSound);
  // The 2 s here and the 3 s in Beam add up to DinoBeam's default 5 s, but the two clocks are
  // separate: changing one length does not move the other.
  Invoke<Dino, &Dino::Beam>(kChargeSeconds);
}

void Dino::Beam() {
  if (Laser) Laser->SetActive(true);
  if (ChargeFX) ChargeFX->SetActive(false);
  PlaySound(laserSound);
  Invoke<Dino, &Dino::EndBeam>(kLaserSeconds);
}

void Dino::EndBeam() {
  canTeleport = true;
  if (Laser) Laser->SetActive(false);
}

void Dino::OnTriggerEnter(eng::Collider& other) {
  // A charge ends when it hits the hero.
  if (!other.gameObject().CompareTag("PlayerBubble") || !animator) return;
  // Contact during the walk or the beam leaves the state alone.
  if (animator->GetInteger(kParameter) == kRun) animator->SetInteger(kParameter, kWalk);
}

// --- the states ---------------------------------------------------------------------

void DinoWalk::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (!dino) return;
  dino->_move();
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
  } else {
    timer = duration;
    isRunning = false;
    isBeaming = false;
  }
  // The flag outlasts the run. Walking resumes with the timer where it stood, still just under 8,
  // and without the flag the Dino would charge again at once.
  if (timer > 7 && timer < 8 && !isRunning) {
    isRunning = true;
    animator.SetInteger(Dino::kParameter, Dino::kRun);
  } else if (timer > 1 && timer < 2 && !isBeaming) {
    isBeaming = true;
    animator.SetInteger(Dino::kParameter, Dino::kBeam);
  }
}

void DinoRun::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  dino = Dino::instance;
  // Refilled on entry because a hit on the hero can end a run with time left over.
  timer = duration;
}

void DinoRun::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (!dino) return;
  dino->Run();
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
  } else {
    timer = duration;
    animator.SetInteger(Dino::kParameter, Dino::kWalk);
  }
}

void DinoBeam::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  dino = Dino::instance;
  if (dino) dino->Charge();
}

void DinoBeam::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (timer > 0) {
    timer -= eng::Time::deltaTime();
  } else {
    timer = duration;
    animator.SetInteger(Dino::kParameter, Dino::kWalk);
  }
}

// --- head and beam --------------------------------------------------------------------

void DinoHead::Update() {
  if (!player) return;
  float z = transform().localRotation().z;
  // This is the quaternion's z component, not an angle: for a pure roll, 0.3 is about 35 degrees.
  if (z >= -0.3f && z <= 0.3f) {
    transform().LookAt(player->position() - eng::Vec3(0, 50, 0));
  } else {
    transform().SetRotation(
        eng::RotateTowards(transform().rotation(), eng::Identity(), rotateSpeed * eng::Time::deltaTime()));
  }
}

void Beam::Update() {
  if (!player) return;
  transform().LookAt(player->position());
  transform().Rotate({15, 0, 0});
}

// Splits the flattened offset from the beam's start into a part along the beam and a part across
// it. With reach 9 and width 0.9, a point 5 ahead and 0.8 aside is inside, one 1.0 aside is not;
// width therefore counts to each side.
bool DinoLaser::Covers(eng::Vec3 point) const {
  eng::Vec3 start = transform().position();
  eng::Vec3 along = transform().TransformDirection(localDirection);
  along.y = 0;
  float length = eng::Magnitude(along);
  // A beam pointing straight up or down has no direction on the ground, and dividing by its length
  // would fail.
  if (length < 1e-5f) return false;
  along /= length;
  eng::Vec3 d{point.x - start.x, 0, point.z - start.z};
  float t = glm::dot(d, along);
  if (t < 0 || t > reach) return false;
  return eng::Magnitude(d - along * t) <= width;
}

void DinoLaser::Update() {
  Player* hero = Player::instance;
  Dino* dino = Dino::instance;
  if (!hero || !dino || !Covers(hero->transform().position())) return;
  // With the defaults this passes 0.5 x 0.25, an eighth of the hero's maximum health as read when
  // the Dino appeared.
  hero->TakeDamageByOverlap(damageRate * dino->damage);
}

}  // namespace game
