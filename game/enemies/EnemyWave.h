// One kind of wave enemy (a plain record).
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

struct EnemyWave {
  eng::Template enemy;
  int32_t size = 1;  // pool size
};

}  // namespace game
