// An ordinary enemy's chase of the hero.
//
// No step of its own: the wave spawner calls EnemyMove() once per physics
// step for every active enemy, from one loop. Each step the enemy turns
// about the vertical axis toward the hero, moves straight at it, hides its
// body while far (beyond 20 units) and is put back on the spawn ring when it
// strays beyond 30 units or falls below -5. Contacts change the chase: the
// hero's bubble stops it, a continuous quake slows it, a black hole holds it.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

class EnemyFollow : public eng::Component {
 public:
  // Fields in the game's declaration order.
  eng::GameObject* player = nullptr;  // the hero, from the run controller on the first frame
  eng::Animator* anim = nullptr;      // bool "IsRunning"
  eng::Rigidbody* rb = nullptr;
  float speed = kSpeed;                    // units per second
  float rotateSpeed = 5;                   // turning rate factor
  bool isFollow = true;                    // moving toward the hero
  eng::Vec3 direction{0, 0, 0};            // enemy -> hero, refreshed while turning
  eng::GameObject* enemyBody = nullptr;    // the visible body, hidden while far
  float sqrDistanceToPlayer = 0;           // measured at the start of the last step
  eng::Collider* enemyCollider = nullptr;  // a trigger while held by a black hole
  bool isRotate = true;
  bool canRotateAroundBlackHole = true;
  int32_t spawnerSlot = -1;  // index in the wave spawner's enemyFollows (set by the spawner)

  static constexpr float kSpeed = 1.5f;
  static constexpr float kQuakeSpeed = 1.2f;
  static constexpr float kQuakeAnimSpeed = 0.6f;
  static constexpr float kHideSqrDistance = 400;      // 20 units
  static constexpr float kRelocateSqrDistance = 900;  // 30 units
  static constexpr float kFallHeight = -5;
  static constexpr int kIsRunning = eng::Animator::StringToHash("IsRunning");

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  // One physics step of the chase: PlanMove then ApplyMove.
  void EnemyMove();
  // The step in two halves, so that the spawner can work out the turns of
  // a batch of enemies side by side before any of them acts (each turn is
  // a long chain of dependent arithmetic, and each enemy's first read a
  // cache miss; one after the other, nothing overlaps). PlanMove only
  // reads (and finds the hero on the first step); ApplyMove does what the
  // step does, from the plan. Nothing one enemy's step does changes what
  // another's reads, so planning a batch ahead moves every enemy exactly as
  // stepping them one by one.
  struct MovePlan {
    eng::Vec3 self{0, 0, 0};       // the enemy's position at the start of the step
    eng::Vec3 direction{0, 0, 0};  // `direction` after the step's turn
    eng::Quat turn{1, 0, 0, 0};    // the new rotation, when `turns`
    float sqrDistance = 0;
    bool ready = false;  // a hero to chase
    bool turns = false;
  };
  void PlanMove(MovePlan& plan);
  void ApplyMove(const MovePlan& plan);
  // Turns toward the hero about the vertical axis and refreshes `direction`.
  void FollowTarget();
  // Distance management: hide the far, relocate the stray.
  void Teleport();
  // Puts the enemy on the ring around the hero without any check.
  void TelePortNoCheck();
  void RotateByBlackHole(eng::Transform* blackHoleCenter, eng::Vec3 position);
  void ResetRotateByBlackHole();
  void AddForceToBody(eng::Vec3 force);
  // Zero velocity, identity rotation.
  void RestoreQuaternion();
  void EnterPlayerRadius();

 private:
  void FindPlayer();
  // The rotation that turns the enemy toward `toHero` this step; false when
  // it already faces that way (no turn).
  bool TurnToward(eng::Vec3 toHero, eng::Quat& turned) const;
  bool NeedsRelocation(eng::Vec3 self) const;
  void Teleport(bool relocate);
  void Relocate();
  void SetBodyVisible(bool visible);
};

}  // namespace game
