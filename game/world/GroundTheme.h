// On every tile template: where the tile's decorations go.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class GroundTheme : public eng::Component {
 public:
  eng::Transform* themeParent = nullptr;
  // Decoration spots in world coordinates of the tile as it is pooled (the
  // pool sits at the origin, so they read as offsets on the tile).
  std::vector<eng::Vec3> themePositions;

  // Puts one decoration, drawn from `themeTemplates`, on every spot.
  void SpawnTheme(const std::vector<eng::Template>& themeTemplates);
};

}  // namespace game
