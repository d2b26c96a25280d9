#!/usr/bin/env bash
# Records a session of the real window on a virtual X server, played with
# the mouse (xdotool): a click on PLAY, a drag on the joystick, a release.
# The session ends with SIGTERM, as a player's would with Ctrl+C, so the
# recording is whole. Prints "SKIPPED: <why>" and exits 0 when no window
# can be opened here.
#
#   record_window.sh PROGRAM WORK [game options...]
# leaves WORK/window.hfrec (the recording) and WORK/window.jsonl (the
# session's own trace).
set -uo pipefail
program=$1
work=$2
shift 2

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 0
  fi
done

rm -rf "$work"
mkdir -p "$work"
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number (-displayfd): two
# test runs at once could otherwise both take a number that looked free,
# and the first to finish would close the other's display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.2
done
n=$(tr -dc 0-9 <"$work/display" 2>/dev/null)
if [ -z "$n" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "SKIPPED: Xvfb could not start (see $work/xvfb.log)"
  exit 0
fi
export DISPLAY=":$n"

# Under the sanitizers the window's own libraries keep memory until exit
# (see gui_screenshots.cmake).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$program" --save-dir "$work/save" --trace "$work/window.jsonl" --record "$work/window.hfrec" "$@" \
  >"$work/game.out" 2>"$work/game.err" &
game=$!

# The window (the shown one: a window may be made and closed again while
# its context is chosen), then a few dozen frames (each frame reaches the recording
# before it runs, at least 17 bytes), so the menu is up before the first
# click.
window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^Hordefield$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  if ! kill -0 "$game" 2>/dev/null; then
    wait "$game"
    rc=$?
    game=""
    if grep -q "no window support" "$work/game.err"; then
      echo "SKIPPED: this build has no window support"
      exit 0
    fi
    echo "the game exited with $rc before its window opened:"
    cat "$work/game.err"
    exit 1
  fi
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "the game's window did not appear"
  exit 1
fi
size_of() { stat -c %s "$work/window.hfrec" 2>/dev/null || echo 0; }
start_size=$(size_of)
for _ in $(seq 300); do
  [ "$(size_of)" -gt $((start_size + 64 * 17)) ] && break
  sleep 0.1
done

# The window is 540 x 960 at the screen's top-left: PLAY sits at the
# bottom's middle, the first skill cards across the middle once the camera
# has come down, and the stick follows a press anywhere on the field.
xdotool mousemove --window "$window" 270 765 click 1
sleep 4
xdotool mousemove --window "$window" 270 550 click 1
sleep 1.5
xdotool mousemove --window "$window" 270 700 mousedown 1
for i in $(seq 1 40); do
  xdotool mousemove --window "$window" $((270 + i * 2)) $((700 - i))
  sleep 0.05
done
sleep 1
for i in $(seq 1 30); do
  xdotool mousemove --window "$window" $((350 - i * 5)) $((660 + i * 2))
  sleep 0.05
done
sleep 1
xdotool mouseup 1
sleep 0.5

kill -TERM "$game"
wait "$game"
rc=$?
game=""
if [ "$rc" -ne 0 ]; then
  echo "the recorded session exited with $rc:"
  cat "$work/game.err"
  exit 1
fi
echo "recorded $(stat -c %s "$work/window.hfrec") bytes: $(cat "$work/game.out")"
