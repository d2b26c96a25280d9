// The run's panels and the screen-wide pieces of a chapter scene: coin and
// ticket labels, the menu's offer and settings, the pause panel with the
// mirrored skill slots, the revive offer, the end-of-run panel with its coin
// bonus and coin wheel, the chest reward, the no-internet message and the
// wait overlay; and the buttons that open and close them.
#pragma once

#include "engine/core/engine.h"

namespace game {

struct ChapterScene;

// Called by the chapter scene builder while the managers are still
// inactive: fills in the panels the builder made (RevivePanel, EndGamePanel,
// ChestPanel), adds the others, and wires every button to its operation.
void BuildHudContent(eng::Engine& engine, ChapterScene& scene);

// Draws the panels' pictures into the shared sprite atlas (once per program).
// Names start with "Hud": "HudCoin", "HudTicket", "HudPlay", "HudFrameYellow"...
void RegisterHudSprites();

}  // namespace game
