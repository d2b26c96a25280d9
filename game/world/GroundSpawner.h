// Lays the endless floor around the hero from a fixed pool of tiles.
#pragma once

#include "engine/core/engine.h"

namespace game {

class GroundSpawner : public eng::Component {
 public:
  static inline GroundSpawner* instance = nullptr;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void _Spawner(eng::Vec3 position);
  void Restart();
};

}  // namespace game
