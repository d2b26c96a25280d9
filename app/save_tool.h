// `hordefield save list|get KEY|set KEY VALUE [--save-dir DIR]`: reads and
// changes a player's save with the game's own store, so every write is the
// game's atomic one (temporary file, sync, rename, previous generation kept).
#pragma once

#include <string>
#include <vector>

namespace app {

const char* SaveUsage();
// True for a key the game stores (see the key table of DataManager and the
// settings); other keys are refused.
bool IsGameKey(const std::string& key);
// `args` follow the word "save". Returns the exit status: 0, 1 when the save
// cannot be changed, 2 with the usage for a bad command line.
int RunSaveTool(const std::vector<std::string>& args);

}  // namespace app
