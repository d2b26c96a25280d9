// The run's panels and the screen-wide pieces of a chapter scene: coin and
// ticket labels, the menu's offer and settings, the pause panel with the
// mirrored skill slots, the revive offer, the end-of-run panel with its coin
// bonus and coin wheel, the chest reward, the no-internet message and the
// wait overlay; and the buttons that open and close them.
#pragma once

#include "engine/core/engine.h"

namespace game {

struct ChapterScene;
class UIManager;

// Called by the chapter scene builder while the managers are still
// inactive: fills in the panels the builder made (RevivePanel, EndGamePanel,
// ChestPanel), adds the others, and wires every button to its operation.
void BuildHudContent(eng::Engine& engine, ChapterScene& scene);

// The coin and ticket amounts on their plates at the top left of
// `parent` (a screen-wide node), both reporting to `ui`: the play screen's,
// and the shop's own over its views. `spendMark`: a "-1" shows under the
// tickets as one is spent.
void BuildCurrencyLabels(eng::GameObject& parent, UIManager& ui, bool spendMark);

// Draws the panels' pictures into the shared sprite atlas (once per program).
// Names start with "Hud": "HudCoin", "HudTicket", "HudPlay", "HudFrameYellow"...
void RegisterHudSprites();

}  // namespace game
