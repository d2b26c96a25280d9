/*
 * Runs the Spider's two alternating states and steers its brood from them. The states count down
 * their own timers and call the Spider each frame; the Spider passes the orders on to those of its
 * minis that are active. Minis therefore walk or turn only when a state tells them to, while their
 * own Update merely keeps them within reach. Bullets come from a pool, fly on their own and
 * deactivate themselves on a hit or when their time runs out.
 */
#include "game/enemies/Spider.h"

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/player/Player.h"

namespace game {

// --- Spider ------------------------------------------------------------------------------

void Spider::Appear() {
  FindTarget();
  curSpeed = speed;
  // The brood comes with it, round it on the side away from +x and +z.
  for (MiniSpider* mini : miniSpiderList) {
    if (!mini) continue;
    eng::Vec3 d = eng::Normalized({eng::Random::Range(-1.0f, 0.0f), 0, eng::Random::Range(-1.0f, 0.0f)});
    // Placed before it is activated, so its activation handlers already see the new position.
    mini->transform().SetPosition(transform().position() + d * mini->spawnRadius);
    mini->gameObject().SetActive(true);
  }
}

void Spider::OnDisable() {
  for (MiniSpider* mini : miniSpiderList)
    if (mini) mini->gameObject().SetActive(false);
}

void Spider::Hazards(std::vector<BossHazard>& out) const {
  Boss::Hazards(out);
  for (const MiniSpider* mini : miniSpiderList)
    if (mini && mini->gameObject().activeInHierarchy()) {
      eng::Vec3 p = mini->transform().position();
      out.push_back({p, p, 2.2f});
    }
}

// Picks a point on a circle round the hero. Since 2n - 1 is odd for a whole n, neither component
// can be zero and the vector always has a direction. With a = 2 and b = 0 it is (3, 0, -1), which
// at radius 7 gives an offset of about (6.6, 0, -2.2).
void Spider::FindTarget() {
  int32_t a = eng::Random::Range(-4, 6);
  int32_t b = eng::Random::Range(-4, 6);
  eng::Vec3 d = eng::Normalized({static_cast<float>(2 * a - 1), 0, static_cast<float>(2 * b - 1)});
  target = HeroPosition() + d * radius;
  // Keeping its own height makes the arrival test in _move independent of the hero's height.
  target.y = transform().position().y;
}

void Spider::_move() {
  TurnToward(target, _cacheQuaternion, rotateSpeed);
  // The velocity follows the cached rotation, not the straight line to the target.
  if (rb) rb->velocity = (_cacheQuaternion * eng::Vectors::forward) * curSpeed;
  if (eng::Distance(transform().position(), target) < kArrival) FindTarget();
}

void Spider::LookAtPlayer() {
  TurnToward(HeroPosition(), _cacheQuaternion, rotateSpeed);
}

void Spider::CallMiniShooting() {
  // The routine is started on the Spider, not on the mini, so Shoot has to check for itself after
  // its wait that the mini is still active.
  for (MiniSpider* mini : miniSpiderList)
    if (mini && mini->gameObject().activeInHierarchy()) StartCoroutine(mini->Shoot());
}

void Spider::CallMiniMoving() {
  for (MiniSpider* mini : miniSpiderList)
    if (mini && mini->gameObject().activeInHierarchy()) mini->_move();
}

void Spider::CallMiniLookAtPlayer() {
  for (MiniSpider* mini : miniSpiderList)
    if (mini && mini->gameObject().activeInHierarchy()) mini->LookAtPlayer();
}

// --- the states ---------------------------------------------------------------------

void SpiderIdle::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  timer = idleDuration;
  spider = Spider::instance;
  // Rearms the volley; without this only the first idle period would fire.
  isShooted = false;
}

void SpiderIdle::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (!spider) return;
  spider->LookAtPlayer();
  if (timer <= 0) {
    animator.SetBool(Spider::kRunning, true);
    // SubstanceSpeed may have lowered the speed, so each run starts again from the full value.
    spider->curSpeed = spider->speed;
  } else {
    timer -= eng::Time::deltaTime();
  }
  // With the default 6 s, the minis close in for about 4.5 s, fire once as the timer reaches 1.5,
  // get no walking order until it reaches 1, then head back to the Spider. The last branch also
  // covers the frame in which the timer has run out.
  if (timer > 1.5f && timer <= 6) {
    spider->CallMiniLookAtPlayer();
  } else if (timer > 1 && timer <= 1.5f) {
    if (!isShooted) {
      isShooted = true;
      spider->CallMiniShooting();
    }
  } else {
    spider->CallMiniMoving();
  }
}

void SpiderRun::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
  timer = runDuration;
  spider = Spider::instance;
}

void SpiderRun::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) {
  if (!spider) return;
  spider->_move();
  spider->CallMiniMoving();
  if (timer <= 0) {
    animator.SetBool(Spider::kRunning, false);
    return;
  }
  // A contact refills the timer, so one made 9 s into a run grants another full 10 s. Clearing the
  // flag makes each contact count once.
  if (spider->CollisionToPlayer) {
    timer = runDuration;
    spider->CollisionToPlayer = false;
  }
  timer -= eng::Time::deltaTime();
}

// --- MiniSpider --------------------------------------------------------------------

void MiniSpider::Update() {
  if (!BigSpider) return;
  eng::Vec3 here = transform().position();
  // Catches a mini that has fallen or strayed and puts it back at its spawn distance from the
  // Spider.
  if (here.y < kLowestHeight || eng::Distance(here, BigSpider->position()) > kLeash) {
    eng::Vec3 d = eng::Normalized({eng::Random::Range(-1.0f, 0.0f), 0, eng::Random::Range(-1.0f, 0.0f)});
    transform().SetPosition(BigSpider->position() + d * spawnRadius);
  }
}

void MiniSpider::_move() {
  if (!BigSpider) return;
  TurnFully(BigSpider->position(), _cacheQuaternion, rotateSpeed);
  Advance(_cacheQuaternion);
}

void MiniSpider::LookAtPlayer() {
  TurnFully(HeroPosition(), _cacheQuaternion, rotateSpeed);
  Advance(_cacheQuaternion);
}

eng::Routine MiniSpider::Shoot() {
  // The random wait is drawn for each mini, which spreads the volley out.
  co_await WaitDrawn(eng::Random::Range(0.1f, 0.5f));
  // A mini spider killed while it took aim fires nothing.
  if (!gameObject().activeInHierarchy()) co_return;
  if (cast) cast->SetActive(true);
  eng::Vec3 from = shootingPoint ? shootingPoint->position() : transform().position();
  eng::GameObject* bullet = Spawn("SpiderBullet", from);
  if (!bullet) co_return;
  eng::Vec3 hero = HeroPosition();
  // Aiming at the hero's x and z but at the muzzle's height keeps the shot level.
  bullet->transform().LookAt({hero.x, from.y, hero.z});
}

// --- SpiderBullet ------------------------------------------------------------------

void SpiderBullet::Update() {
  // At 8 units a second for 2.5 s a bullet covers about 20 units. OnEnable refills the timer each
  // time the copy is reused.
  transform().Translate(transform().forward() * speed * eng::Time::deltaTime());
  if (timer > 0)
    timer -= eng::Time::deltaTime();
  else
    gameObject().SetActive(false);
}

void SpiderBullet::OnTriggerEnter(eng::Collider& other) {
  // Other colliders are ignored, so the bullet carries on past them.
  if (!other.gameObject().CompareTag("PlayerBubble")) return;
  if (Player::instance && Spider::instance) Player::instance->_takeDamage(Spider::instance->damage);
  gameObject().SetActive(false);
}

}  // namespace game
