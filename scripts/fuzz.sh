#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with the address and
# undefined-behaviour sanitizers) and runs each one, starting from its seed
# corpus in fuzz/corpus/<target>.
#
#   scripts/fuzz.sh                        # every target for 10 s (what scripts/test.sh runs)
#   scripts/fuzz.sh --seconds 60 save_file
#   scripts/fuzz.sh --runs 10000000 --seconds 3600 --jobs 4   # the long runs of docs/RELIABILITY.md
#
# Options:
#   --seconds S   how long each target runs at most (default 10 without --runs)
#   --runs N      stop each target after N executions (whichever comes first)
#   --jobs J      targets run at the same time (default 1)
#   --no-build    use the build as it is
# Targets are named without their fuzz_ prefix (save_file, command_line,
# data_chapters, ...); none named: all of them. New inputs the fuzzer finds
# go to build/fuzz-corpus/<target>, never into the repository. A crash
# leaves its input as build/fuzz-out/<target>/crash-* and fails the script;
# each target's log (with libFuzzer's execution count) is in build/fuzz-out.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=
runs=
jobs=1
do_build=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -*) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if ((do_build)); then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
fi
bin=build/fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

[ -z "$seconds" ] && [ -z "$runs" ] && seconds=10
limit=()
[ -n "$seconds" ] && limit+=(-max_total_time="$seconds")
[ -n "$runs" ] && limit+=(-runs="$runs")

fuzz_one() {
  local name=$1
  local exe="$bin/fuzz_$name" work="build/fuzz-corpus/$name" out="build/fuzz-out/$name"
  [ -x "$exe" ] || { echo "fuzz: no target $exe" >&2; return 1; }
  mkdir -p "$work" "$out"
  rm -f "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-*
  # The fuzzer writes what it finds into the first folder and only reads
  # the seeds.
  if "$exe" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/" \
    "$work" "fuzz/corpus/$name" >"$out/log" 2>&1; then
    local done_line
    done_line=$(grep -E '^Done [0-9]+ runs' "$out/log" | tail -n 1)
    echo "fuzz: $name: ${done_line:-finished}"
  else
    echo "FAIL fuzz: $name (see $out/log)"
    grep -E 'ERROR:|runtime error:|SUMMARY:|==[0-9]+== ' "$out/log" | head -n 5 || true
    return 1
  fi
}
export -f fuzz_one
export bin
export limit_text="${limit[*]}"

failed=0
if ((jobs > 1)); then
  printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'limit=($limit_text); fuzz_one "$1"' _ {} || failed=1
else
  for t in "${targets[@]}"; do fuzz_one "$t" || failed=1; done
fi
exit $failed
