// A chapter's script: its level schedule (pickups, enemy cap, the boss at
// level 44) and its wave schedule. Chapter1..Chapter11 derive from it.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class ChapterManager : public eng::Component {
 public:
  static inline ChapterManager* instance = nullptr;

  eng::GameObject* Boss = nullptr;  // the chapter's boss object, hidden until level 44

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // The schedule for a level just reached (called when its panel opens).
  virtual void WaveControl(int level) { (void)level; }
};

}  // namespace game
