// A floating label that shows a gain or a hit and stays parallel to the screen.
#pragma once

#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class DamageTaken : public eng::Component {
 public:
  eng::Text* damageGainText = nullptr;
  eng::Transform* cam = nullptr;  // the "MainCamera" object, found on the first frame

  void Start() override;
  void LateUpdate() override;

  void _takeDamage(std::string_view damage);
};

}  // namespace game
