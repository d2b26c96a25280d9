// The browser's main loop: the page calls us once per animation frame, so
// the program hands over its frame function instead of looping itself.
#pragma once

#include <functional>

namespace app {

// Runs `frame` at every animation frame until it returns false. In the
// browser this never returns (the stack of the caller stays alive for the
// frames to use); elsewhere it loops in place and returns at the end.
void RunBrowserLoop(std::function<bool()> frame);

}  // namespace app
