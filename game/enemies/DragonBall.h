// Dragon3's fireball, taken from the "DragonBall" pool. It flies by a
// tween on its transform; when the pool takes it back (or anything else
// switches it off) the tween is killed, so a ball put away never lands.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Dragon3;

class DragonBall : public eng::Component {
 public:
  // Set by the throw: who threw it and where it lands.
  Dragon3* dragon = nullptr;
  eng::Vec3 landing{0, 0, 0};

  void OnDisable() override;

  // Flies from where it is onto `spot` over `seconds`, linear, and lands.
  void Fly(Dragon3& thrower, eng::Vec3 spot, float seconds);

 private:
  void Land();
};

}  // namespace game
