// An orb of the ring that circles the hero. It has no behaviour of its own:
// the ring turns it, and the enemies read the shared damage when they
// touch it.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class AroundPlayerBullet : public eng::Component {
 public:
  static inline int32_t damage = 0;  // the kind's shared damage
};

}  // namespace game
