// An experience gem on the field.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class Exp : public eng::Component {
 public:
  int32_t exp = 1;
  bool isDetected = false;

  // Sends the gem flying to the hero.
  void _moveToTop();
};

}  // namespace game
