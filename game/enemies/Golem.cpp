/*
 * Carries out the stone throwers' attacks as their clips' events arrive. Golem fills three slots
 * at once and works through them by which stone is still active; Rainbow holds one stone at a time
 * and counts how many it has made. In both, the last throw triggers the run state and schedules
 * the reset that lets stones be made again.
 */
#include "game/enemies/Golem.h"

#include "game/enemies/ObjectPooler.h"
#include "game/enemies/Stone.h"

namespace game {

namespace {
eng::GameObject* SpawnStone(const char* tag, const eng::GameObject* at) {
  if (!at || !ObjectPooler::instance) return nullptr;
  return ObjectPooler::instance->SpawnFromPool(tag, at->transform().position(), eng::Identity());
}
Stone* StoneOf(eng::GameObject* g) {
  return g ? g->GetComponent<Stone>() : nullptr;
}
}  // namespace

// --- Golem ---------------------------------------------------------------------------

void GolemAttack::OnAnimationEvent(eng::Animator&, const eng::AnimationEvent& event) {
  if (event.Is("_createStone"))
    _createStone();
  else if (event.Is("FindTarget"))
    FindTarget();
  else if (event.Is("_throwStone"))
    _throwStone();
}

void GolemAttack::_createStone() {
  if (!canCreate) return;
  stones[0] = SpawnStone("GolemStone", leftCall);
  stones[1] = SpawnStone("GolemStone", rightCall);
  stones[2] = SpawnStone("GolemStone", midCall);
  canCreate = false;
}

// Aiming and throwing both ask this, so they act on the same stone as long as no slot changes
// between the two events.
int GolemAttack::FirstActive() const {
  for (int i = 0; i < static_cast<int>(stones.size()); ++i)
    if (stones[static_cast<size_t>(i)] && stones[static_cast<size_t>(i)]->activeSelf()) return i;
  return -1;
}

void GolemAttack::FindTarget() {
  int i = FirstActive();
  if (Stone* s = i < 0 ? nullptr : StoneOf(stones[static_cast<size_t>(i)])) s->_findTarget();
}

void GolemAttack::_throwStone() {
  int i = FirstActive();
  if (i < 0) return;
  if (Stone* s = StoneOf(stones[static_cast<size_t>(i)])) s->Move();
  // Slot 2 is the last in order, so its throw ends the attack; canCreate stays false until the
  // delayed call, and create events before then do nothing.
  if (i == 2) {
    if (animator) animator->SetTrigger(kRunTrigger);
    Invoke<GolemAttack, &GolemAttack::setNewCreateStones>(kNewStonesDelay);
  }
}

// --- Rainbow -------------------------------------------------------------------------

void RainbowAttack::OnAnimationEvent(eng::Animator&, const eng::AnimationEvent& event) {
  if (event.Is("_createStone"))
    _createStone();
  else if (event.Is("FindTarget"))
    FindTarget();
  else if (event.Is("_throwStone"))
    _throwStone();
}

void RainbowAttack::_createStone() {
  if (stoneCnt > 2) return;
  stone = SpawnStone("RainbowStone", midCall);
  stoneCnt += 1;
}

void RainbowAttack::FindTarget() {
  if (Stone* s = StoneOf(stone)) s->_findTarget();
}

void RainbowAttack::_throwStone() {
  if (Stone* s = StoneOf(stone)) s->Move();
  // The count goes 1, 2, 3 as stones are made, so only a throw after the third ends the attack;
  // staying at 3 blocks _createStone until the reset.
  if (stoneCnt == 3) {
    if (animator) animator->SetTrigger(kRunTrigger);
    Invoke<RainbowAttack, &RainbowAttack::setNewCreateStones>(kNewStonesDelay);
  }
}

}  // namespace game
