// Lifetime of a short effect taken from a pool: it switches itself off
// after `existTime` seconds of game time, which returns it to its pool.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Explode : public eng::Component {
 public:
  float existTime = 0.5f;  // seconds
  float timer = 0;

  void OnEnable() override { timer = existTime; }
  void Update() override {
    if (timer <= 0) {
      gameObject().SetActive(false);
      return;
    }
    timer -= eng::Time::deltaTime();
  }
};

}  // namespace game
