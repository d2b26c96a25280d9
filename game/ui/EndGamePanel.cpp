#include "game/ui/EndGamePanel.h"

namespace game {

void EndGamePanel::setWinText() {
  won = true;
  if (titleText) titleText->text = "Victory";
}

void EndGamePanel::setLoseText() {
  won = false;
  if (titleText) titleText->text = "Defeat";
}

}  // namespace game
