// The ground picker: an ice ground or a grass ground for the run, the
// first two tiles laid, then the first skill choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"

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

  // The picker freezes the game while it is up.
  void OnEnable() override;
  void Btn0Click();  // ice
  void Btn1Click();  // grass

 private:
  void Choose(const char* groundName, size_t first, size_t count);
};

}  // namespace game
