// The hero's walking under the joystick: always full speed in the stick's
// direction, speed changes from hero properties and skills, the knock-back
// of a boss contact, and the arrow toward a nearby chest. It also hosts the
// resume gesture: while the game is frozen in Play, the first touch (or
// Enter, Space, the pad's A) starts the action.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace eng {
class VirtualJoystick;
class Rigidbody;
class Animator;
class Collider;
}  // namespace eng

namespace game {

class TargetIndicator;

class Move : public eng::Component {
 public:
  static inline Move* instance = nullptr;

  eng::VirtualJoystick* joystick = nullptr;
  float moveSpeed = 3;          // units per second; 0 while a knock-back runs
  float moveSpeedRate = 1;      // old / new speed of the last skill speed-up
  float curSpeed = 3;           // the walking speed kept during a knock-back
  eng::Rigidbody* rb = nullptr; // looked up on the first frame
  eng::Animator* anim = nullptr;
  TargetIndicator* targetIndicator = nullptr;
  float checkChestRadius = 30;  // scene
  int chestLayer = 0;           // layer mask of the chest pickups (scene)
  eng::Collider* playerCollider = nullptr;
  eng::RoutineHandle moveRoutine;
  float pushSpeed = 8;          // units per second at the start of a knock-back (scene)

  // Speed after every run restart; friction of the hero's material then.
  static constexpr float kStartSpeed = 3;
  static constexpr float kStartFriction = 0.7f;
  // Closer chests need no arrow: they are in plain sight.
  static constexpr float kArrowMinDistance = 6;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  float _getSpeed() const { return moveSpeed; }
  // A skill speed-up: +0.3 units per second.
  void _setSpeed();
  // The hero property "Speed": walk at `speed`.
  void _setSpeed(float speed);
  // Knocks the hero along `direction`, unless a knock-back already runs.
  void StopAndMoveAfterPush(eng::Vec3 direction);
  eng::Routine PushByBoss(eng::Vec3 direction);
  void Restart();

  // The resume gesture, run each frame while the time scale is exactly 0.
  void ResumeGesture();

  // True while the routine of a knock-back runs.
  bool knockedBack() const;

 private:
  void SetRunning(bool running);
  void UpdateChestArrow();
  void ShowArrow(bool shown);

  std::vector<eng::Collider*> chests_;  // scratch of the chest search
};

}  // namespace game
