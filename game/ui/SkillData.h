// What the panels show for one skill index (0..29, and 30 for the coin
// choice): its picture, name and short description.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct SkillData {
  std::string skillImage;  // picture id in the sprite atlas
  int32_t skillIndex = 0;
  std::string skillName;
  std::string describe;
};

}  // namespace game
