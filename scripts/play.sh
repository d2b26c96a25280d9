#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is available,
# otherwise a headless run of the bot. Extra arguments go to the game
# (for example: scripts/play.sh --chapter 3).
#
#   scripts/play.sh --web [--lan] [--port N]
# builds the web edition and serves it on http://localhost:8080/ (with
# --lan also on this machine's network addresses, for a phone on the same
# network). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

if [ "${1:-}" = "--web" ]; then
  shift
  host=127.0.0.1
  port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --lan) host=0.0.0.0 ;;
      --port)
        [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || { echo "usage: scripts/play.sh --web [--lan] [--port N]" >&2; exit 2; }
        port=$2
        shift
        ;;
      *) echo "usage: scripts/play.sh --web [--lan] [--port N]" >&2; exit 2 ;;
    esac
    shift
  done
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs" --target hordefield
  if [ "$host" = 0.0.0.0 ]; then
    for address in $(hostname -I 2>/dev/null || true); do
      case "$address" in *:*) ;; *) echo "play: on a phone on this network open http://$address:$port/" ;; esac
    done
  fi
  exec node scripts/serve_web.mjs build/web/app --port "$port" --host "$host"
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target hordefield
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/hordefield "$@"
else
  echo "play: no display found, running the bot headless (try: xvfb-run scripts/play.sh)"
  exec ./build/release/app/hordefield --headless --bot --minutes 5 "$@"
fi
