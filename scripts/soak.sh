#!/usr/bin/env bash
# Plays many headless bot runs in the sanitizer build (address and
# undefined-behaviour sanitizers together) and fails on anything a player
# would call a fault: a sanitizer report, a crash, a hang, a run that does
# not end with its summary, or a seed whose two runs give different traces.
#
#   scripts/soak.sh                         # 1,000 runs (500 cases, each played twice)
#   scripts/soak.sh --cases 12 --jobs 2     # the short slice scripts/test.sh runs
#
# A case is a chapter (1 to 11 in turn), a seed, with or without --god, and
# every fifth case a --runs campaign; each is played twice from a fresh save
# folder and the two traces must be equal byte for byte. Every run has a
# limit of simulated minutes (every fourth case a longer one, so that runs
# reach their bosses, wins and losses) and a limit of wall time (a hang is a
# failure).
#
# Options:
#   --cases N      number of cases (default 500; each is two runs)
#   --jobs J       cases played at the same time (default 4)
#   --minutes M    simulated minutes per run (default 1.5)
#   --long L       simulated minutes of every fourth case (default 5)
#   --campaign R   runs in each campaign case (default 3)
#   --timeout S    wall seconds per run before it counts as a hang (default 600)
#   --seed B       seed of the first case (default 1)
#   --build DIR    the build to use (default build/asan, built if missing)
#   --out DIR      where traces and failures are kept (default build/soak)
#   --no-build     use the build as it is
# The last line says how many runs and failures there were; the exit status
# is 0 only with no failure. Failed cases keep their files in DIR/failed.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

cases=500
jobs=4
minutes=1.5
long=5
campaign=3
timeout_s=600
seed_base=1
build=build/asan
out=build/soak
do_build=1

# One case, run by the script itself in parallel: soak.sh --case I.
run_case() {
  local i=$1
  local chapter=$((i % 11 + 1))
  local seed=$((seed_base + i))
  local limit=$minutes
  if ((i % 4 == 3)); then limit=$long; fi
  local args=(--headless --bot --chapter "$chapter" --seed "$seed" --minutes "$limit")
  local kind=single
  # The god flag alternates from case to case and swaps over after each
  # round of eleven chapters, so a short slice has both kinds and a long
  # one meets every chapter with each.
  if (((i + i / 11) % 2 == 1)); then args+=(--god); fi
  if ((i % 5 == 4)); then
    args+=(--runs "$campaign")
    kind=campaign
  fi
  local dir="$out/cases/$i"
  rm -rf "$dir"
  mkdir -p "$dir"
  local problems=()
  local pass
  for pass in a b; do
    local status=0
    # SIGTERM ends the frame loop cleanly; a run that ignores it is killed.
    timeout --kill-after=10 "$timeout_s" "$build/app/hordefield" "${args[@]}" --save-dir "$dir/save-$pass" \
      --trace "$dir/trace-$pass" >"$dir/out-$pass" 2>"$dir/err-$pass" || status=$?
    if ((status == 124 || status == 137)); then
      problems+=("run $pass hung (no end within ${timeout_s} s)")
    elif ((status != 0)); then
      problems+=("run $pass exited with status $status")
    fi
    if grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer)' "$dir/err-$pass"; then
      problems+=("run $pass: sanitizer report")
    fi
    if ! grep -q '"result":' "$dir/out-$pass" || ! tail -n 1 "$dir/trace-$pass" 2>/dev/null | grep -q '"ev":"summary"'; then
      problems+=("run $pass: no summary")
    fi
  done
  if ! cmp -s "$dir/trace-a" "$dir/trace-b"; then problems+=("the two traces differ"); fi
  local result
  result=$(grep -o '"result":"[a-z]*"' "$dir/out-a" 2>/dev/null | head -n 1 | cut -d'"' -f4 || true)
  local line="case $i chapter $chapter seed $seed minutes $limit ${args[*]:8} $kind result=${result:-none}"
  if ((${#problems[@]} == 0)); then
    echo "ok   $line"
    rm -rf "$dir"
  else
    local IFS=';'
    echo "FAIL $line: ${problems[*]}"
    mkdir -p "$out/failed"
    rm -rf "$out/failed/$i"
    mv "$dir" "$out/failed/$i"
  fi
}

if [ "${1:-}" = "--case" ]; then
  # Internal: the settings come through the environment.
  cases=$SOAK_CASES minutes=$SOAK_MINUTES long=$SOAK_LONG campaign=$SOAK_CAMPAIGN timeout_s=$SOAK_TIMEOUT
  seed_base=$SOAK_SEED build=$SOAK_BUILD out=$SOAK_OUT
  run_case "$2"
  exit 0
fi

usage() {
  sed -n '2,32p' "$self" | sed 's/^# \{0,1\}//'
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --minutes) minutes=${2:?}; shift 2 ;;
    --long) long=${2:?}; shift 2 ;;
    --campaign) campaign=${2:?}; shift 2 ;;
    --timeout) timeout_s=${2:?}; shift 2 ;;
    --seed) seed_base=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --no-build) do_build=0; shift ;;
    *) usage ;;
  esac
done
for n in "$cases" "$jobs" "$campaign" "$timeout_s" "$seed_base"; do
  [[ $n =~ ^[0-9]+$ ]] || usage
done

if ((do_build)); then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs" --target hordefield
fi
[ -x "$build/app/hordefield" ] || {
  echo "soak: no program at $build/app/hordefield" >&2
  exit 2
}

# Leaks count, and the first report of any kind stops the run with a
# non-zero status, so nothing is reported and then forgotten.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SOAK_CASES=$cases SOAK_MINUTES=$minutes SOAK_LONG=$long SOAK_CAMPAIGN=$campaign SOAK_TIMEOUT=$timeout_s
export SOAK_SEED=$seed_base SOAK_BUILD=$build SOAK_OUT=$out
mkdir -p "$out"
log="$out/soak.log"
start=$(date +%s)
echo "soak: $cases cases ($((cases * 2)) runs), $jobs at a time, $minutes simulated minutes per run ($long every fourth case), $build" | tee "$log"
seq 0 $((cases - 1)) | xargs -P "$jobs" -I{} bash "$self" --case {} | tee -a "$log"
failures=$(grep -c '^FAIL' "$log" || true)
passed=$(grep -c '^ok' "$log" || true)
missing=$((cases - failures - passed))
elapsed=$(($(date +%s) - start))
echo "soak: $((cases * 2)) runs in $cases cases, $failures failed cases, $missing cases without an answer, ${elapsed} s" | tee -a "$log"
((failures == 0 && missing == 0))
