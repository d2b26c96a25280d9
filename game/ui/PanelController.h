// The level-up choice panel: freezes the game and pauses the sounds each
// time it opens, and shows the hero level the choice is for.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class PanelController : public eng::Component {
 public:
  static inline PanelController* instance = nullptr;

  eng::Text* levelText = nullptr;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void OnEnable() override;

  // The title reads "Level " followed by `level` (the level in decimal).
  // A caller that passes the whole title ("Level 7") gets it unchanged.
  void _setLevelText(std::string_view level);
  // Closes the panel without a choice and returns the run to Play.
  void Close();
};

}  // namespace game
