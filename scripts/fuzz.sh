#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with the address and
# undefined-behaviour sanitizers) and runs each one, starting from its seed
# corpus in fuzz/corpus/<target>.
#
#   scripts/fuzz.sh                        # every target for 10 s (what scripts/test.sh runs)
#   scripts/fuzz.sh --seconds 60 save_file
#   scripts/fuzz.sh --no-build --runs 10000000 --workers 6 --jobs 7 --seconds 7000 \
#     --cpus 8-14 --nice 19                # the long runs of docs/RELIABILITY.md
#
# Options:
#   --seconds S   how long each fuzzer process runs at most (default 10 without --runs)
#   --runs N      executions per target (split among its workers), whichever comes first
#   --workers W   fuzzer processes per target (default 1); they share the target's
#                 corpus folder (libFuzzer reloads it), and their executions are summed
#   --jobs J      fuzzer processes running at the same time (default 1)
#   --cpus LIST   pin the fuzzers to these cores (taskset), e.g. 8-14
#   --nice N      run the fuzzers at this niceness
#   --no-build    use the build as it is
# Targets are named without their fuzz_ prefix (save_file, command_line,
# data_chapters, ...); none named: all of them. New inputs the fuzzer finds
# go to build/fuzz-corpus/<target>, never into the repository. A crash
# leaves its input as build/fuzz-out/<target>/crash-* and fails the script;
# each process's log (with libFuzzer's final statistics) is in
# build/fuzz-out/<target>/log.<worker>, and build/fuzz-out/<target>/summary.tsv
# has the target's summed executions, its workers, the wall seconds from
# its first process's start to its last one's end, and its crashes.
# HF_FUZZ_BIN names another folder of fuzzer programs (a copy set aside
# for a long run, so that the tree can be rebuilt meanwhile).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=
runs=
jobs=1
workers=1
cpus=
niceness=
do_build=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --workers) workers=${2:?}; shift 2 ;;
    --cpus) cpus=${2:?}; shift 2 ;;
    --nice) niceness=${2:?}; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -*) sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: --workers needs a positive count" >&2; exit 2; }

if ((do_build)); then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
fi
bin=${HF_FUZZ_BIN:-build/fuzz/fuzz}
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

[ -z "$seconds" ] && [ -z "$runs" ] && seconds=10
limit=()
[ -n "$seconds" ] && limit+=(-max_total_time="$seconds")
[ -n "$runs" ] && limit+=(-runs="$(((runs + workers - 1) / workers))")
prefix=()
[ -n "$cpus" ] && prefix+=(taskset -c "$cpus")
[ -n "$niceness" ] && prefix+=(nice -n "$niceness")

for name in "${targets[@]}"; do
  [ -x "$bin/fuzz_$name" ] || { echo "fuzz: no target $bin/fuzz_$name" >&2; exit 2; }
  mkdir -p "build/fuzz-corpus/$name" "build/fuzz-out/$name"
  rm -f build/fuzz-out/"$name"/{crash,leak,timeout,oom}-* build/fuzz-out/"$name"/log.* build/fuzz-out/"$name"/time.*
done

# One fuzzer process: worker $2 of target $1.
fuzz_one() {
  local name=$1 k=$2
  local exe="$bin/fuzz_$name" work="build/fuzz-corpus/$name" out="build/fuzz-out/$name"
  date +%s >"$out/time.$k.start"
  # The fuzzer writes what it finds into the first folder and only reads
  # the seeds; the workers of a target share the first folder.
  local status=0
  "${prefix[@]}" "$exe" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/" "$work" "fuzz/corpus/$name" >"$out/log.$k" 2>&1 || status=$?
  date +%s >"$out/time.$k.end"
  if ((status == 0)); then
    echo "fuzz: $name/$k: $(grep -E '^Done [0-9]+ runs' "$out/log.$k" | tail -n 1 || echo finished)"
  else
    echo "FAIL fuzz: $name/$k (see $out/log.$k)"
    grep -E 'ERROR:|runtime error:|SUMMARY:|==[0-9]+== ' "$out/log.$k" | head -n 5 || true
    return 1
  fi
}
export -f fuzz_one
export bin limit_text="${limit[*]}" prefix_text="${prefix[*]}"

# Worker by worker, so that a target's workers run beside one another and
# the targets move on together.
items=()
for ((k = 1; k <= workers; ++k)); do
  for name in "${targets[@]}"; do items+=("$name $k"); done
done
failed=0
printf '%s\n' "${items[@]}" |
  xargs -P "$jobs" -L 1 bash -c 'limit=($limit_text); prefix=($prefix_text); fuzz_one "$1" "$2"' _ || failed=1

table=$(printf 'target\texecutions\tworkers\tseconds\tcrashes')
for name in "${targets[@]}"; do
  out="build/fuzz-out/$name"
  execs=$(cat "$out"/log.* 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  first=$(cat "$out"/time.*.start | sort -n | head -n 1)
  last=$(cat "$out"/time.*.end | sort -n | tail -n 1)
  crashes=$(find "$out" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
  line=$(printf '%s\t%s\t%s\t%s\t%s' "$name" "$execs" "$workers" "$((last - first))" "$crashes")
  echo "$line" >"$out/summary.tsv"
  table+=$'\n'"$line"
done
column -t <<<"$table"
exit $failed
