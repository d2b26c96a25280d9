// The pause panel: freezes the game and mirrors the owned-skills strip,
// slot k of the strip in entry k of each list, with each skill's
// description.
#pragma once

#include <array>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class PausePanel : public eng::Component {
 public:
  static constexpr int kSlots = 8;

  std::array<eng::Image*, kSlots> skillImages{};
  std::array<eng::GameObject*, kSlots> frameImages{};
  std::array<eng::Text*, kSlots> skillLevels{};
  std::array<eng::Text*, kSlots> skillDescribes{};

  void OnEnable() override;

  // The pause button: the run pauses and so do the sounds.
  void Pause();
  // The resume button; the panel itself closes with UIManager.HidePausePanel.
  void Resume();
};

}  // namespace game
