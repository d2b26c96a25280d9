// A test button that calls the chapter's boss at once, whatever the
// hero's level.
#pragma once

#include "engine/core/engine.h"

namespace game {

class BossBtn : public eng::Component {
 public:
  eng::GameObject* Boss = nullptr;  // the boss object to show (scene)

  void ChooseBoss();
};

}  // namespace game
