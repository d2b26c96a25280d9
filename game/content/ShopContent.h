// The menu's places to spend between runs: the hero button and the hero
// shop (grid of cards, detail view with the turning preview), the three
// permanent upgrade buttons under the start button, and the shop's own
// coin and ticket labels; the ground picker under the hero button.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

struct ShopParts {
  eng::GameObject* canvas = nullptr;    // the play screen
  eng::GameObject* managers = nullptr;  // carries ShopPanel, UpgradePanel and UIManager
  eng::GameObject* player = nullptr;    // the hero (its "Body" wears the chosen look)
  eng::Button* startButton = nullptr;   // PLAY: the ground picker starts the run through it
};

// Called by the chapter scene builder while the managers are inactive.
void BuildShopContent(eng::Engine& engine, const ShopParts& parts);

}  // namespace game
