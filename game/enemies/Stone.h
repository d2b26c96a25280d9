// A stone thrown by the Golem or the Rainbow, from the "GolemStone" and
// "RainbowStone" pools. Taken at a call point, it rises to the throwing
// height; aimed (_findTarget), it marks the spot 0.25 to 2 units ahead of
// where the hero is heading with a "Crosshair"; thrown (Move), it flies
// there and, on landing, hurts the hero if its body is within
// `pulseRadius`, raises a "DustExplosion" and clears its marker.
//
// It lands where the hero was heading when it was aimed, not where the
// hero is when it lands: a hero that keeps moving escapes it.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace eng {
class AudioClip;
}

namespace game {

class Boss;

class Stone : public eng::Component {
 public:
  static constexpr float kThrowHeight = 4;
  static constexpr float kAheadMin = 0.25f, kAheadMax = 2;

  eng::GameObject* player = nullptr;
  eng::GameObject* crossHair = nullptr;
  float upDuration = 0.4f;
  float moveTargetDuration = 0.8f;
  float damage = 0;  // read by _getDamage(), not used in play
  eng::Vec3 stoneTarget{0, 0, 0};
  float pulseRadius = 1.6f;
  std::shared_ptr<const eng::AudioClip> audioClip;
  // The boss whose damage a landing deals (Golem's or Rainbow's instance).
  Boss* (*thrower)() = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void _findTarget();
  void Move();
  float _getDamage() const { return damage; }

 private:
  void Land();
};

}  // namespace game
