// The extra-level offer made every sixth hero level (6, 12, 18, ...): one
// more level of the skill just taken, for a ticket or a watched rewarded ad.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class BonusSkillPanel : public eng::Component {
 public:
  static constexpr const char* kPlacement = "GetBonusSkill";

  int32_t skillTag = -1;     // the skill offered an extra level
  int32_t levelToBonus = 6;  // hero level of the next offer
  bool canRender = false;    // the offered skill can take one more level
  eng::Image* skillBonus = nullptr;
  eng::Text* levelText = nullptr;
  eng::Text* skillName = nullptr;  // the offered skill's name, under its picture
  eng::Image* frame = nullptr;
  std::string yellowFrame = "FrameYellow";  // frame picture for red skills
  std::string blueFrame = "FrameBlue";      // and for blue skills

  void OnEnable() override;

  // Takes the extra level: with a ticket, or without one through an ad.
  void Claim();
  void Reject();
  void Restart() { levelToBonus = 6; }

 private:
  void GrantLevel();
  void Close();
};

}  // namespace game
