// Hides its object a while after it is shown (banners such as the boss
// warning): game time, so a frozen game keeps it on screen.
#pragma once

#include "engine/core/engine.h"

namespace game {

class AutoHide : public eng::Component {
 public:
  float seconds = 3;

  void OnEnable() override { StartCoroutine(HideLater()); }

 private:
  eng::Routine HideLater() {
    eng::WaitForSeconds wait;
    wait.seconds = seconds;
    co_await wait;
    gameObject().SetActive(false);
  }
};

}  // namespace game
