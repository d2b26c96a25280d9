#!/usr/bin/env bash
# Kills a playing program with SIGKILL at random moments and checks the save
# after each kill: prefs.dat and prefs.dat.prev must each read as one
# complete generation (header, entries, count and checksum intact), with no
# damage to report. The same save folder carries on from kill to kill, as a
# player's would: every start plays on from what the last one kept.
#
#   scripts/kill_test.sh --kills 1000                # the long count of docs/RELIABILITY.md
#   scripts/kill_test.sh --kills 12 --max-ms 1500    # the slice CTest runs
#
# Options:
#   --kills N       how many kills (default 1000)
#   --max-ms M      the kill comes 0 to M ms after the start (default 8000)
#   --seed S        seed of the kill moments and of the runs (default 1)
#   --program P     the hordefield program (default build/release/app/hordefield)
#   --work DIR      scratch folder (default build/kill-test); the save is DIR/save
# Each program is a headless bot campaign (--runs) from the loading scene.
# The save starts with coins to spend, so the bot shops (and the game
# saves) from the menu on, as often as once a second, as well as when the
# runs earn coins. The last line gives the kills, how many came after the
# first save, in how many runs a newer generation reached the disk, and the
# failures; exit status 0 only without failure.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=1000
max_ms=8000
seed=1
program=build/release/app/hordefield
work=build/kill-test
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills=${2:?}; shift 2 ;;
    --max-ms) max_ms=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --program) program=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    *) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
[ -x "$program" ] || { echo "kill_test: no program at $program" >&2; exit 2; }

rm -rf "$work"
mkdir -p "$work/save" "$work/check"
save="$work/save"
"$program" save set Coin 1000000 --save-dir "$save" >/dev/null
RANDOM=$seed
failures=0
saved_kills=0
generations=0

# One generation file read by the game's own reader: no warning, exit 0.
check_generation() {
  local file=$1 what=$2
  rm -rf "$work/check"
  mkdir -p "$work/check"
  cp "$file" "$work/check/prefs.dat"
  if ! "$program" save list --save-dir "$work/check" >"$work/check.out" 2>"$work/check.err" ||
    [ -s "$work/check.err" ]; then
    echo "FAIL kill $i: $what is not one complete generation: $(head -c 300 "$work/check.err")"
    cp "$file" "$work/failed-$i-$(basename "$file")"
    return 1
  fi
}

for ((i = 1; i <= kills; i++)); do
  delay_ms=$(((RANDOM * 32768 + RANDOM) % (max_ms + 1)))
  had_save=0
  [ -f "$save/prefs.dat" ] && had_save=1
  before=$({ cksum <"$save/prefs.dat"; } 2>/dev/null || true)
  "$program" --headless --bot --runs 100000 --seed $((seed * 100000 + i)) --save-dir "$save" \
    >/dev/null 2>"$work/run.err" &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  if ((status != 137)); then
    echo "FAIL kill $i: the program was not killed but ended with status $status: $(tail -c 300 "$work/run.err")"
    failures=$((failures + 1))
    continue
  fi
  if [ ! -f "$save/prefs.dat" ]; then
    # Before the first save there is nothing to check, but a save that was
    # there must never go missing.
    if ((had_save)); then
      echo "FAIL kill $i: prefs.dat is gone"
      failures=$((failures + 1))
    fi
    continue
  fi
  check_generation "$save/prefs.dat" prefs.dat || { failures=$((failures + 1)); continue; }
  if [ -f "$save/prefs.dat.prev" ]; then
    check_generation "$save/prefs.dat.prev" prefs.dat.prev || { failures=$((failures + 1)); continue; }
  fi
  ((had_save)) && saved_kills=$((saved_kills + 1))
  [ "$(cksum <"$save/prefs.dat")" != "$before" ] && generations=$((generations + 1))
done
echo "kill_test: $kills kills (0 to $max_ms ms after the start), $saved_kills after the first save," \
  "$generations with a newer generation afterwards, $failures failures"
((failures == 0))
