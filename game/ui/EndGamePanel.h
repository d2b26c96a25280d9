// The end-of-run panel: freezes the game and shows the result.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class EndGamePanel : public eng::Component {
 public:
  eng::Text* titleText = nullptr;
  bool won = false;

  void OnEnable() override { eng::Time::SetTimeScale(0); }
  void setWinText();
  void setLoseText();
};

}  // namespace game
