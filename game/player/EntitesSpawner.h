// Places field pickups for the chapter's level schedule, at a random spot
// of a ring around itself (its object sits on the hero), and spins every
// active pickup's body each frame.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class Entity;

class EntitesSpawner : public eng::Component {
 public:
  static inline EntitesSpawner* instance = nullptr;

  float minRadius = 6;
  float maxRadius = 10;
  std::vector<Entity*> entities;  // every pickup of the scene, found on the first frame

  static constexpr eng::Vec3 kLift{0, 0.5f, 0};

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // Takes a pickup of pool `tag` and places it around the spawner.
  void _spawnEntity(std::string_view tag);
};

}  // namespace game
