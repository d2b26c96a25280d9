#include "app/browser_loop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace app {

namespace {
std::function<bool()> gFrame;

#ifdef __EMSCRIPTEN__
void OneFrame() {
  if (!gFrame()) {
    emscripten_cancel_main_loop();
    gFrame = {};
  }
}
#endif
}  // namespace

void RunBrowserLoop(std::function<bool()> frame) {
  gFrame = std::move(frame);
#ifdef __EMSCRIPTEN__
  // 0: the browser's own frame rate (requestAnimationFrame), which also
  // stops while the tab is hidden. Simulating an infinite loop keeps the
  // caller's objects alive instead of unwinding past them.
  emscripten_set_main_loop(OneFrame, 0, 1);
#else
  while (gFrame()) {
  }
  gFrame = {};
#endif
}

}  // namespace app
