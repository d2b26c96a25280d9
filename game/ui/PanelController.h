// The level-up choice panel: freezes the game when it opens.
#pragma once

#include <string>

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

  void _setLevelText(const std::string& text);
  // Closes the panel and returns the run to Play (a choice was taken).
  void Close();
};

}  // namespace game
