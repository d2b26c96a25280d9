// A decoration set of the endless ground: the seasonal theme it belongs to
// and the templates its decorations are drawn from.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/types.h"

namespace game {

struct ThemeData {
  EventTheme theme = EventTheme::Default;
  std::vector<eng::Template> themeTemplates;
};

}  // namespace game
