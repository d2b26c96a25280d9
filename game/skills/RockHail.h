// A rock of the hail: placed on the line through the hero toward the crowd
// and struck at once, hurting every enemy within the strike radius. The
// rock itself is only a picture: its fall and its mark on the ground.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class BurstEffect;
class Collider;
}  // namespace eng

namespace game {

class RockHail : public eng::Component {
 public:
  static constexpr float kEffectRadius = 2;  // the strike radius before the first radius level
  static inline int32_t damage = 0;          // the kind's shared damage
  static inline float effectRadius = kEffectRadius;

  int layer = 0;                       // layer mask of the enemies it strikes
  eng::BurstEffect* effect = nullptr;  // the debris thrown up by the strike

  // The strike: its effect and its damage, now.
  void Explode();
  // Sets the strike radius of every rock.
  static void setRadius(float radius) { effectRadius = radius; }

 private:
  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
