// The ground picker: an ice ground or a grass ground for the run, the
// first two tiles laid, then the run starts on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

// A ground tile choice.
struct GroundData {
  eng::Template groundTemplate;
  int32_t index = 0;
};

class GroundPanel : public eng::Component {
 public:
  // At least four: entry 0 the ice tile, entries 1 to 3 the grass tiles.
  std::vector<GroundData> groundData;
  // Pressed once the ground is laid: the run starts as from the menu (the
  // hero's properties, the camera's glide, the first skill choice).
  eng::Button* startButton = nullptr;

  // The picker freezes the game while it is up.
  void OnEnable() override;
  void Btn0Click();  // ice
  void Btn1Click();  // grass
  // Back to the menu with the chapter's own ground.
  void Close();

 private:
  void Choose(const char* groundName, size_t first, size_t count);
  float timeScaleBefore_ = 1;
};

}  // namespace game
