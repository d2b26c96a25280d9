// The strip of owned skills on the play screen: four red slots (0..3) and
// four blue slots (4..7), each group filled from its lowest slot, with the
// skill's level and, for red skills, a cooldown overlay that empties once
// per cooldown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class SkillListRender : public eng::Component {
 public:
  static inline SkillListRender* instance = nullptr;

  struct SkillImageInfo {
    eng::Image* skillImage = nullptr;
    eng::Image* cooldownImage = nullptr;  // radial fill 0..1
    eng::Image* frameImage = nullptr;
    eng::Text* level = nullptr;
    int32_t skill = -1;  // the skill in the slot; -1 when empty
  };

  static constexpr int kSlots = 8;
  static constexpr int kRedSlots = 4;

  std::array<SkillImageInfo, kSlots> skillList{};
  std::string Lock = "Lock";  // picture of an empty slot

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // A newly owned skill in the first free slot of its colour, at level "1".
  void RenderNewSkill(int32_t skillTag);
  // The slot of an owned skill shows its current level.
  void RenderExistSkill(int32_t skillTag);
  // Runs the red slot's overlay down by one frame of a `cooldown`-second cycle.
  void setCooldown(int32_t skillTag, float cooldown);
  // Empties all eight slots.
  void Restart();
};

}  // namespace game
