// A developer's scene button: opens one more red skill in chapter 10.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "game/run/Chapters.h"
#include "game/types.h"

namespace game {

class HackSkill : public eng::Component {
 public:
  int32_t SkillTag = -1;  // the red skill to open

  // Appends the tag to chapter 10's red list (weapons only).
  void AddToSkillList() {
    if (SkillTag > game::SkillTag::kLastRed || !Chapter10::Instance) return;
    Chapter10::Instance->redSkillList.push_back(SkillTag);
  }
};

}  // namespace game
