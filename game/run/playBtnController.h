// The play screen's buttons: start, retry, next chapter, pause and resume.
// It keeps no state of its own.
#pragma once

#include "engine/core/engine.h"

namespace game {

class playBtnController : public eng::Component {
 public:
  // The start button: the hero's properties first (before the first
  // wave), then the camera glide that ends in Start; the button hides.
  void StartButtonPressed();

  void _startGame();
  void _restart();
  void NextLevel();
  void _pause();
  void _resume();

 private:
  // The trace's "run" line: the chosen hero and what the start applied.
  static void ReportRun();
};

}  // namespace game
