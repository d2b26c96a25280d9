// The skill roster: levels of every skill, and the three choices drawn at
// each level-up.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "game/types.h"

namespace game {

class SkillManager : public eng::Component {
 public:
  static inline SkillManager* instance = nullptr;

  // The skill tag each of the three choice buttons offers (-1: nothing).
  std::array<int32_t, 3> choices{SkillTag::kNone, SkillTag::kNone, SkillTag::kNone};

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void RandomSkill();
  void RandomCoin();
  bool checkFullLevel() const;
  void Restart();
};

}  // namespace game
