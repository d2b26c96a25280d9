// One choice button of the level-up panel: shows one offered skill (or the
// coin choice) and applies it when tapped.
//
// The button appears with an animation that runs on real time (the panel
// is open only while the game is frozen); the button can be tapped only
// once the animation has called ActiveButton, so a choice cannot be taken
// before it has fully appeared.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace eng {
class Animator;
}

namespace game {

class BonusSkillPanel;
class Player;
class SkillManager;

class ShowSkill : public eng::Component {
 public:
  Player* player = nullptr;
  SkillManager* skillManager = nullptr;
  int32_t skillTag = -1;  // what the button offers; -1 = nothing
  bool isRedSkill = false;
  BonusSkillPanel* bonusSkillPanel = nullptr;
  eng::GameObject* levelUpPanel = nullptr;
  eng::Image* SkillImg = nullptr;
  eng::Text* SkillName = nullptr;
  eng::Text* SkillDescription = nullptr;
  eng::GameObject* top = nullptr;  // decorations shown once the button has appeared
  eng::GameObject* bot = nullptr;
  eng::Animator* animator = nullptr;  // bool "IsRedSkill" picks the red or blue look
  eng::Button* button = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Shows one choice, or hides the button for -1.
  void RenderSkill(int32_t tag);
  // Applies the shown choice.
  void LevelUp();
  // Called by the appear animation.
  void ActiveTopBot();
  void ActiveButton();

  static constexpr const char* kIsRedSkill = "IsRedSkill";

 private:
  Player* Hero() const;
  SkillManager* Roster() const;
};

}  // namespace game
