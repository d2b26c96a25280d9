/*
 * Drives two ring weapons that keep a single child object instead of a projectile pool. The
 * flashing ring is switched on by its spawner's timer, then times its own collider and switches
 * itself off. The permanent ring has no timer here; its spawner only feeds it damage and radius.
 * Both spawners copy their damage to a class-wide value, and a radius change has to go through
 * ApplyRadius to reach the ring's scale.
 */
#include "game/skills/QuakeSpawner.h"

#include "engine/physics/physics.h"

namespace game {

// --- the flashing ring ---------------------------------------------------------------

void Quake::OnEnable() {
  // The previous flash left the collider off, so each activation has to turn it on again before
  // the countdown starts.
  if (novaCollider) novaCollider->SetEnabled(true);
  StartCoroutine(DisableNova());
}

eng::Routine Quake::DisableNova() {
  co_await eng::Wait::Seconds(kDamageWindow);
  if (novaCollider) novaCollider->SetEnabled(false);
  // The first wait counts toward existTime: with 0.5 seconds in all, 0.45 remain after the damage
  // window. existTime therefore has to be longer than kDamageWindow.
  co_await eng::Wait::Seconds(existTime - kDamageWindow);
  // Switching the object off is what lets the spawner's next SetActive(true) run OnEnable again.
  gameObject().SetActive(false);
}

void QuakeSpawner::Awake() {
  level = 1;
  child = transform().childCount() > 0 ? &transform().GetChild(0).gameObject() : nullptr;
  // The ring's shared waits made now, not in play.
  if (auto* ring = child ? child->GetComponent<Quake>() : nullptr) {
    (void)eng::Wait::Seconds(Quake::kDamageWindow);
    (void)eng::Wait::Seconds(ring->existTime - Quake::kDamageWindow);
  }
  Quake::damage = damage;
  timer = cooldown;
}

void QuakeSpawner::Update() {
  TickVolley(timer, [this] {
    if (child) child->SetActive(true);  // a ring still showing is left as it is
  });
}

// The class-wide radius and the child's scale are set together, so a later _transformScale on the
// ring gives the same size.
void QuakeSpawner::ApplyRadius() {
  Quake::radius = radius;
  if (child) child->transform().SetLocalScale({radius, 0, radius});
}

void QuakeSpawner::_setRadius(float r) {
  radius = r;
  ApplyRadius();
}

void QuakeSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  Quake::damage = newDamage;
}

// Over the whole table the cooldown loses 2 seconds and the radius gains 0.3, so the base cooldown
// has to be above 2 to leave a pause at level 10.
void QuakeSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      AddDamage(10);
      break;
    case 3:
      cooldown -= 0.5f;
      break;
    case 4:
      AddDamage(20);
      _setRadius(radius + 0.15f);
      break;
    case 5:
      cooldown -= 0.5f;
      break;
    case 6:
      AddDamage(35);
      cooldown -= 0.5f;
      break;
    case 7:
      _setRadius(radius + 0.15f);
      break;
    case 8:
      AddDamage(45);
      break;
    case 9:
      cooldown -= 0.5f;
      break;
    case 10:
      AddDamage(80);
      break;
    default:
      break;
  }
}

void QuakeSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  Quake::damage = damage;
  timer = cooldown;
  // The base has put back the radius number only; the ring keeps its grown scale until this call.
  ApplyRadius();
}

// --- the permanent ring --------------------------------------------------------------

void ContinuousQuakeSpawner::Awake() {
  level = 1;
  ContinuousQuake::damage = damage;
}

ContinuousQuake* ContinuousQuakeSpawner::Ring() const {
  return transform().childCount() > 0 ? transform().GetChild(0).gameObject().GetComponent<ContinuousQuake>() : nullptr;
}

void ContinuousQuakeSpawner::ApplyRadius() {
  if (ContinuousQuake* ring = Ring()) {
    // The radius goes in first, because _transformScale reads it from the ring.
    ring->_setRadius(radius);
    ring->_transformScale();
  }
}

void ContinuousQuakeSpawner::_setRadius(float r) {
  radius = r;
  ApplyRadius();
}

void ContinuousQuakeSpawner::_setDamage(int32_t newDamage) {
  damage = newDamage;
  ContinuousQuake::damage = newDamage;
}

void ContinuousQuakeSpawner::_levelUp() {
  ProjectileSkill::_levelUp();
  switch (level) {
    case 2:
      // Small bonuses feel the truncation most: with a damageScale of 1.5 this row still adds 1,
      // and it adds 2 only once the scale reaches 2.
      AddDamage(1);
      break;
    case 3:
      AddDamage(3);
      break;
    case 4:
      _setRadius(radius + 0.1f);
      break;
    case 5:
    case 6:
      AddDamage(6);
      break;
    case 7:
      AddDamage(9);
      _setRadius(radius + 0.15f);
      break;
    case 8:
      AddDamage(10);
      break;
    case 9:
      AddDamage(10);
      _setRadius(radius + 0.15f);
      break;
    case 10:
      AddDamage(15);
      break;
    default:
      break;
  }
}

void ContinuousQuakeSpawner::ResetSkill() {
  ProjectileSkill::ResetSkill();
  ContinuousQuake::damage = damage;
  // Without this the ring would start the next run at the size it had grown to.
  ApplyRadius();
}

}  // namespace game
