/*
 * Times the Wither's flight and carries out its head throw. When the flight timer runs out, a bool
 * is set on the animator; events in the animation then call FindTarget, which swaps the side heads
 * for pooled ones and aims them, and ThrowHead, which launches them. The array of heads links the
 * two events, so they must come in that order. Each thrown head then works alone until it lands
 * and deactivates itself.
 */
#include "game/enemies/Wither.h"

#include "engine/core/math.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/player/ScreenShake.h"

namespace game {

void WitherFly::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  timer = duration;
  wither = Wither::instance;
}

void WitherFly::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  // It keeps flying in every update of this state, even once the timer has run out and the bool is
  // set.
  if (wither) wither->_move();
  if (timer <= 0)
    animator.SetBool(kThrowHeadBool, true);
  else
    timer -= eng::Time::deltaTime();
}

// --- WitherAttack --------------------------------------------------------------------

void WitherAttack::OnEnable() {
  // Forgets heads from an earlier appearance, so a throw that comes before aiming launches
  // nothing.
  heads = {};
  // A Wither called again has all three heads.
  if (leftHead) leftHead->SetActive(true);
  if (rightHead) rightHead->SetActive(true);
}

void WitherAttack::OnAnimationEvent(eng::Animator&, const eng::AnimationEvent& event) {
  if (event.Is("FindTarget"))
    FindTarget();
  else if (event.Is("ThrowHead"))
    ThrowHead();
}

void WitherAttack::FindTarget() {
  // The fixed heads are hidden first because the pooled copies take their places at the mounts.
  // This happens even when there is no pooler to supply copies.
  if (leftHead) leftHead->SetActive(false);
  if (rightHead) rightHead->SetActive(false);
  ObjectPooler* pooler = ObjectPooler::instance;
  if (!pooler) return;
  const std::array<eng::Transform*, 2> mounts{leftHeadTransform, rightHeadTransform};
  for (size_t i = 0; i < heads.size(); ++i) {
    // A missing mount falls back to the body's own position and rotation.
    eng::Transform* at = mounts[i] ? mounts[i] : &transform();
    heads[i] = pooler->SpawnFromPool("WitherHead", at->position(), at->rotation());
  }
  for (eng::GameObject* head : heads)
    if (auto* h = head ? head->GetComponent<WitherHead>() : nullptr) h->_findTarget();
}

void WitherAttack::ThrowHead() {
  for (eng::GameObject* head : heads)
    if (auto* h = head ? head->GetComponent<WitherHead>() : nullptr) h->HeadAttack();
  // Regrowth is timed from the launch and does not wait for the heads to land.
  StartCoroutine(ResetHead());
}

eng::Routine WitherAttack::ResetHead() {
  co_await eng::Wait::Seconds(kRegrowSeconds);
  if (leftHead) leftHead->SetActive(true);
  if (rightHead) rightHead->SetActive(true);
}

// --- WitherHead ----------------------------------------------------------------------

void WitherHead::OnDisable() {
  // Without this, a head deactivated in flight could still reach Land through its tween.
  eng::Tweens::Kill(&transform());
}

void WitherHead::_findTarget() {
  float x = eng::Random::Range(0.0f, 1.0f);
  float z = eng::Random::Range(0.0f, 1.0f);
  float d = eng::Random::Range(1.0f, 3.0f);
  // Both components are at least zero, so this shift of one unit points between +x and +z. With x
  // = 0.6, z = 0.8, a heading along +z and d = 2, the mark lies (0.6, 0, 2.8) from the hero.
  eng::Vec3 v = eng::Normalized({x, 0, z});
  eng::Vec3 hero = Player::instance ? Player::instance->transform().position() : transform().position();
  eng::Vec3 heading =
      Player::instance && Player::instance->body ? Player::instance->body->forward() : eng::Vectors::forward;
  target = hero + v + heading * d;
  crossHair =
      ObjectPooler::instance ? ObjectPooler::instance->SpawnFromPool("Crosshair", target, eng::Identity()) : nullptr;
}

void WitherHead::HeadAttack() {
  // Needs the target set by _findTarget; a reused copy otherwise still holds the one from its last
  // throw.
  eng::Tweens::Move(transform(), target, moveTargetDuration).OnComplete([this] { Land(); });
}

eng::Routine WitherHead::SetUp() {
  co_await WaitDrawn(eng::Random::Range(0.3f, 0.5f));
  HeadAttack();
}

void WitherHead::Land() {
  ScreenShake::Kick(ScreenShake::kBossLanding);
  // A head of a Wither already killed (the chapter is being won) does no
  // harm: a hit now could open the revive offer over the win.
  Wither* wither = Wither::instance;
  // Only the strike depends on a living Wither; the shake, the dust and the clearing up happen
  // regardless.
  if (wither && wither->gameObject().activeInHierarchy())
    wither->StrikeHero(transform().position(), pulseRadius, playerLayer);
  if (ObjectPooler::instance) ObjectPooler::instance->SpawnFromPool("DustExplosion", target, eng::Identity());
  if (crossHair) crossHair->SetActive(false);
  // The marker goes back to a shared pool, so a kept pointer could later hide one that belongs to
  // another throw.
  crossHair = nullptr;
  gameObject().SetActive(false);
}

}  // namespace game
