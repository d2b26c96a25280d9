// The Spider and its brood. The Spider alternates between standing (its
// machine's idle state: it faces the hero while its mini spiders close in,
// fire one volley of "SpiderBullet"s 1.5 s before the end and head back to
// it) and running between random points around the hero (the run state:
// the mini spiders follow it). The bool "Running" switches the two.
//
// The mini spiders are objects of their own that come and go with the
// Spider; skills can kill them (they are mini bosses: they just vanish),
// and only the live ones aim, shoot and move. A mini spider's touch hurts
// with its own damage; a bullet with the big Spider's.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/enemies/Boss.h"

namespace game {

class MiniSpider;

class Spider : public BossKind<Spider> {
 public:
  static constexpr const char* kName = "Spider";
  static constexpr float kArrival = 2;
  static constexpr int kRunning = eng::Animator::StringToHash("Running");

  eng::Vec3 target{0, 0, 0};
  float radius = 7;
  float rotateSpeed = 180;
  eng::Vec3 direction{0, 0, 0};  // not read by any operation
  float curSpeed = 0;            // speed while running
  eng::Quat _cacheQuaternion{1, 0, 0, 0};
  std::vector<MiniSpider*> miniSpiderList;
  bool CollisionToPlayer = false;

  Spider() : BossKind({.speedFactor = 1, .damageFactor = 0.25f}) {}

  void OnDisable() override;
  void Hazards(std::vector<BossHazard>& out) const override;

  void FindTarget();
  void _move() override;
  void LookAtPlayer();
  float SubstanceSpeed(float offset) { return curSpeed -= offset; }
  void RestoreSpeed() { curSpeed = speed; }
  void CallMiniShooting();
  void CallMiniMoving();
  void CallMiniLookAtPlayer();

 protected:
  // Speed, the first roam point, and the brood called round it.
  void Appear() override;
};

class SpiderIdle : public eng::StateMachineBehaviour {
 public:
  float idleDuration = 6;
  float timer = 0;
  Spider* spider = nullptr;
  bool isShooted = false;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class SpiderRun : public eng::StateMachineBehaviour {
 public:
  float runDuration = 10;
  float timer = 0;
  Spider* spider = nullptr;

  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override;
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&) override;
};

class MiniSpider : public Boss {
 public:
  static constexpr float kLeash = 10;  // farther from the Spider than this, it is put back

  eng::Transform* BigSpider = nullptr;
  float rotateSpeed = 240;
  eng::Transform* shootingPoint = nullptr;
  eng::Quat _cacheQuaternion{1, 0, 0, 0};
  eng::GameObject* cast = nullptr;  // the casting flash

  MiniSpider() : Boss({.speedFactor = 0.9f, .damageFactor = 0.25f, .warns = false}) {}

  void Update() override;
  // Heads back to the Spider.
  void _move() override;
  // Turns to the hero and walks at it.
  void LookAtPlayer();
  // Runs on the Spider: after 0.1 to 0.5 s, one bullet at the hero.
  eng::Routine Shoot();
};

class SpiderBullet : public eng::Component {
 public:
  float speed = 8;
  float existTime = 2.5f;
  float timer = 0;
  int32_t damage = 0;  // not read by any operation

  void OnEnable() override { timer = existTime; }
  void Update() override;
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
