// Reads and checks every data file once at start, so that a bad value stops
// the program (exit status 2) before any scene is built, naming the file,
// the field and the reason.
#pragma once

namespace game {

// Throws DataError on the first problem found.
void CheckGameData();

}  // namespace game
