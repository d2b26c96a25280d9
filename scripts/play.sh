#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is available,
# otherwise a headless run of the bot. Extra arguments go to the game
# (for example: scripts/play.sh --chapter 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target hordefield
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/hordefield "$@"
else
  echo "play: no display found, running the bot headless (try: xvfb-run scripts/play.sh)"
  exec ./build/release/app/hordefield --headless --bot --minutes 5 "$@"
fi
