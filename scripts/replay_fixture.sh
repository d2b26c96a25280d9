#!/usr/bin/env bash
# Renews the committed window session that the replay test plays
# (tests/program/replay/window.hfrec and its trace window.jsonl).
#
#   scripts/replay_fixture.sh            after the game's behaviour changed on
#                                        purpose: the recorded mouse input is
#                                        played again and recorded anew, with
#                                        the game's new trace
#   scripts/replay_fixture.sh --window   a fresh session: a window under Xvfb
#                                        played with the mouse (xdotool)
# Uses build/dev (configure and build it first).
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/dev/app/hordefield
fixtures=tests/program/replay
if [ ! -x "$program" ]; then
  echo "replay_fixture: build the dev preset first ($program is missing)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "${1:-}" in
  "")
    # A replay that no longer follows the session exits 3: expected here.
    set +e
    "$program" --replay "$fixtures/window.hfrec" --record "$work/window.hfrec" --trace "$work/window.jsonl" >/dev/null
    rc=$?
    set -e
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 3 ]; then
      echo "replay_fixture: the replay failed with exit $rc" >&2
      exit 1
    fi
    ;;
  --window)
    out=$(bash tests/program/record_window.sh "$program" "$work/session" --chapter 1 --seed 1)
    echo "$out"
    case "$out" in SKIPPED:*) exit 1 ;; esac
    cp "$work/session/window.hfrec" "$work/session/window.jsonl" "$work/"
    ;;
  *)
    echo "usage: scripts/replay_fixture.sh [--window]" >&2
    exit 2
    ;;
esac

# The new pair must replay to itself before it replaces the old one.
"$program" --replay "$work/window.hfrec" --trace "$work/check.jsonl" >/dev/null
cmp "$work/window.jsonl" "$work/check.jsonl"
cp "$work/window.hfrec" "$work/window.jsonl" "$fixtures/"
echo "replay_fixture: renewed $fixtures/window.hfrec ($(stat -c %s "$fixtures/window.hfrec") bytes) and window.jsonl"
