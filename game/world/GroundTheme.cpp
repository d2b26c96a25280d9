/*
 * Decorates a pooled tile with randomly drawn and turned templates. They are made as children of
 * the tile or its themeParent, so they move and switch on and off with it.
 */
#include "game/world/GroundTheme.h"

namespace game {

void GroundTheme::SpawnTheme(const std::vector<eng::Template>& themeTemplates) {
  if (themeTemplates.empty()) return;
  eng::Engine& engine = gameObject().engine();
  eng::Transform* parent = themeParent ? themeParent : &transform();
  // A template may be drawn for several spots.
  for (eng::Vec3 spot : themePositions) {
    const eng::Template& pick =
        themeTemplates[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(themeTemplates.size())))];
    float yaw = static_cast<float>(eng::Random::Range(0, 360));
    eng::GameObject& decoration = engine.Instantiate(pick, &parent->gameObject());
    decoration.transform().SetPositionAndRotation(spot, eng::Euler(0, yaw, 0));
  }
}

}  // namespace game
