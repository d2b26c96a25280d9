// The hero's contact trigger: ordinary enemies hurt it while they touch
// and are shoved aside when the hero walks into them; a boss hurts it on
// contact and knocks it back; a coin pays out.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class Rigidbody;
class Collider;
}  // namespace eng

namespace game {

class PlayerBubble : public eng::Component {
 public:
  eng::Rigidbody* rb = nullptr;    // the hero's rigid body
  eng::Transform* body = nullptr;  // the hero's body (its forward is the facing)

  // Length of the knock-back direction a boss contact hands to Move.
  static constexpr float kBossPushLength = 0.85f;

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;

 private:
  // Shoves an ordinary enemy that is in front of a moving hero.
  void PushEnemy(eng::Collider& other);
};

}  // namespace game
