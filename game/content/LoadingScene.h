#pragma once

#include "engine/core/engine.h"

namespace game {

// Builds the loading scene (build index 12): title, progress bar, and the
// LoadChapter component that loads the stored chapter behind it.
void BuildLoadingScene(eng::Engine& engine);
void RegisterLoadingScene(eng::Engine& engine);

}  // namespace game
