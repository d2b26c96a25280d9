#!/usr/bin/env bash
# Measures the difficulty curve: the bot plays many seeds of every chapter
# from a fresh save, and whole campaigns (--runs, from chapter 1) that
# spend in the shop between runs, and writes a table of what it reached.
#
#   scripts/balance.sh [--seeds N] [--campaigns N] [--campaign-runs N]
#                      [--jobs N] [--chapters "1 2 ..."] [--program PATH]
#                      [--data DIR] [--out FILE] [--keep DIR] [--report]
#
# Defaults: 8 seeds per chapter, 4 campaigns of at most 80 runs (a campaign
# ends once it has won chapter 11), 5 programs at a time, the release
# build's program. Every program runs under `taskset -c $BALANCE_CPUS`
# (default 5-14 on a machine with more than five cores: cores 0 and 1 are
# CI's, 2 to 4 are kept quiet for timing; unpinned on smaller ones). The
# table goes to stdout and, with --out, to a file; --keep DIR keeps the
# saves, traces and summaries there; --data DIR plays another copy of
# data/ (HORDEFIELD_DATA_DIR), to compare values without rebuilding. Not
# part of CTest: a whole table takes several minutes of wall time.
# --report with --keep DIR writes the table of a folder kept before (the
# same options) without playing again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seeds=8
campaigns=4
campaign_runs=80
jobs=5
chapters="1 2 3 4 5 6 7 8 9 10 11"
program="$root/build/release/app/hordefield"
out=""
keep=""
data=""
report=0

usage() {
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds=${2:-}; shift 2 || usage ;;
    --campaigns) campaigns=${2:-}; shift 2 || usage ;;
    --campaign-runs) campaign_runs=${2:-}; shift 2 || usage ;;
    --jobs) jobs=${2:-}; shift 2 || usage ;;
    --chapters) chapters=${2:-}; shift 2 || usage ;;
    --program) program=${2:-}; shift 2 || usage ;;
    --out) out=${2:-}; shift 2 || usage ;;
    --keep) keep=${2:-}; shift 2 || usage ;;
    --data) data=${2:-}; shift 2 || usage ;;
    --report) report=1; shift ;;
    -h|--help) usage ;;
    *) echo "balance.sh: unknown option $1" >&2; usage ;;
  esac
done
for n in "$seeds" "$campaigns" "$campaign_runs" "$jobs"; do
  case "$n" in ''|*[!0-9]*) echo "balance.sh: not a whole number: '$n'" >&2; usage ;; esac
done
[ "$jobs" -ge 1 ] && [ "$jobs" -le 5 ] || { echo "balance.sh: --jobs must be 1 to 5 (a shared machine)" >&2; usage; }
for c in $chapters; do
  case "$c" in [1-9]|10|11) ;; *) echo "balance.sh: no chapter '$c' (1 to 11)" >&2; usage ;; esac
done
if [ ! -x "$program" ]; then
  echo "balance.sh: no program at $program" >&2
  echo "  build it: cmake --preset release && taskset -c 5-14 cmake --build --preset release --target hordefield -j 4" >&2
  exit 2
fi

if [ -n "$data" ]; then
  [ -f "$data/chapters.json" ] || { echo "balance.sh: $data holds no chapters.json" >&2; exit 2; }
  export HORDEFIELD_DATA_DIR
  HORDEFIELD_DATA_DIR=$(cd "$data" && pwd)
fi

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work=$(cd "$keep" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

# A run limit well past any chapter's boss: a run that reaches it is a
# "timeout" in the table.
if [ -z "${BALANCE_CPUS:-}" ] && [ "$(nproc)" -gt 5 ]; then BALANCE_CPUS=5-14; fi
export BALANCE_CPUS="${BALANCE_CPUS:-}"
export BALANCE_PROGRAM="$program" BALANCE_WORK="$work" BALANCE_MINUTES=20 BALANCE_RUNS="$campaign_runs"

# One job: "fresh CHAPTER SEED" (a fresh save, one run) or "campaign SEED".
run_one() {
  local dir pin=()
  [ -n "$BALANCE_CPUS" ] && pin=(taskset -c "$BALANCE_CPUS")
  if [ "$1" = fresh ]; then
    dir="$BALANCE_WORK/fresh-$2-$3"
    rm -rf "$dir" && mkdir -p "$dir"
    "${pin[@]}" "$BALANCE_PROGRAM" --headless --bot --chapter "$2" --seed "$3" --minutes "$BALANCE_MINUTES" \
      --save-dir "$dir" --trace "$dir/run.trace" > "$dir/summary.json" 2> "$dir/stderr.txt" || true
  else
    dir="$BALANCE_WORK/campaign-$2"
    rm -rf "$dir" && mkdir -p "$dir"
    "${pin[@]}" "$BALANCE_PROGRAM" --headless --bot --runs "$BALANCE_RUNS" --seed "$2" \
      --minutes "$BALANCE_MINUTES" --save-dir "$dir" --trace "$dir/run.trace" > "$dir/summary.json" \
      2> "$dir/stderr.txt" || true
  fi
}
export -f run_one

if [ "$report" = 1 ] && [ -z "$keep" ]; then
  echo "balance.sh: --report needs the --keep folder to read" >&2
  usage
fi

started=$(date +%s)
[ "$report" = 1 ] || {
  # Campaigns first: they are the longest, and the short runs fill in around them.
  for s in $(seq 1 "$campaigns"); do echo "campaign $((100 + s))"; done
  for c in $chapters; do
    for s in $(seq 1 "$seeds"); do echo "fresh $c $s"; done
  done
} | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' run_one
elapsed=$(($(date +%s) - started))
[ "$report" = 0 ] || elapsed="-"  # the wall time of the play is not known here

table=$(python3 - "$work" "$seeds" "$campaigns" "$campaign_runs" "$elapsed" "$chapters" \
  "${HORDEFIELD_DATA_DIR:-$root/data}" <<'PY'
import json, os, statistics, sys

work, seeds, campaigns, campaign_runs, elapsed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
chapters = [int(c) for c in sys.argv[6].split()]
try:
    with open(os.path.join(sys.argv[7], "skills.json")) as f:
        skill_names = {s["skillIndex"]: s["skillName"] for s in json.load(f)["skills"]}
except (OSError, ValueError, KeyError):
    skill_names = {}

def lines(path, ev=None):
    out = []
    try:
        with open(path) as f:
            for line in f:
                line = line.strip()
                if not line:
                    continue
                try:
                    d = json.loads(line)
                except ValueError:
                    continue
                if ev is None or d.get("ev") == ev:
                    out.append(d)
    except OSError:
        pass
    return out

def median(xs):
    return statistics.median(xs) if xs else None

def fmt(x, digits=0):
    if x is None:
        return "-"
    return f"{x:.{digits}f}"

rows = []
rows.append("| chapter | fresh save: wins | reached the boss | median level | median time (s) | lost in the first minute | first weapon (runs) | campaign: runs to clear (median, each) | runs to here (median) |")
rows.append("|---:|---:|---:|---:|---:|---:|---|---|---:|")

# Campaigns: the runs spent on each chapter until it is won. Each run
# starts with a "run" line and ends with a "run_end" line; a run whose end
# line is missing (its end panel opened in a state other than Win or Lose)
# is placed from its neighbours: the chapter after the one before it when
# that was won, and won when the next run is on a later chapter.
def campaign_runs_of(path):
    runs = []
    for d in lines(path):
        if d.get("ev") == "run":
            runs.append({"n": len(runs) + 1})
        elif d.get("ev") == "run_end" and runs:
            runs[-1].update(chapter=d.get("chapter"), result=d.get("result"))
    runs = [r for i, r in enumerate(runs) if "chapter" in r or i + 1 < len(runs)]  # the last may still run
    for i, r in enumerate(runs):
        if "chapter" in r:
            continue
        before = runs[i - 1] if i > 0 else {"chapter": 0, "result": "win"}
        r["chapter"] = before["chapter"] + (1 if before["result"] == "win" else 0)
        later = next((x["chapter"] for x in runs[i + 1:] if "chapter" in x), None)
        r["result"] = "win" if later is not None and later > r["chapter"] else "lose"
    return runs

camp = []
for s in range(1, campaigns + 1):
    camp.append(campaign_runs_of(os.path.join(work, f"campaign-{100 + s}", "run.trace")))

def runs_to_clear(ends, chapter):
    """Runs spent on `chapter` until its first win, and the campaign's run
    number of that win; None when it was never won."""
    spent = 0
    for e in ends:
        if e.get("chapter") == chapter:
            spent += 1
            if e.get("result") == "win":
                return spent, e.get("n")
    return None

cleared_all = []
for c in chapters:
    fresh = [lines(os.path.join(work, f"fresh-{c}-{s}", "summary.json")) for s in range(1, seeds + 1)]
    fresh = [f[-1] for f in fresh if f]
    wins = sum(1 for f in fresh if f.get("result") == "win")
    levels = [f.get("level", 0) for f in fresh]
    boss = sum(1 for lv in levels if lv >= 44)  # the boss comes at level 44
    times = [f.get("sim_seconds", 0) for f in fresh]
    early = sum(1 for f in fresh if f.get("result") == "lose" and f.get("sim_seconds", 0) < 60)
    firsts = {}
    for s in range(1, seeds + 1):
        skills = [d for d in lines(os.path.join(work, f"fresh-{c}-{s}", "run.trace"), "skill") if d.get("from") == "choice"]
        if skills:
            t = skills[0].get("tag")
            firsts[t] = firsts.get(t, 0) + 1
    first_text = ", ".join(f"{skill_names.get(t, t)} {n}" for t, n in sorted(firsts.items(), key=lambda kv: -kv[1])) or "-"
    spent, reached = [], []
    for ends in camp:
        r = runs_to_clear(ends, c)
        if r:
            spent.append(r[0])
            reached.append(r[1])
    each = ", ".join(str(x) for x in spent)
    if len(spent) < len(camp):
        each += ("; " if each else "") + f"{len(camp) - len(spent)} not cleared"
    cleared = f"{fmt(median(spent))} ({each})" if spent else (each or "-")
    rows.append(f"| {c} | {wins}/{len(fresh)} | {boss}/{len(fresh)} | {fmt(median(levels))} | {fmt(median(times))} | {early} | {first_text} | "
                f"{cleared} | {fmt(median(reached)) if reached else '-'} |")

summaries = []
for s in range(1, campaigns + 1):
    d = lines(os.path.join(work, f"campaign-{100 + s}", "summary.json"))
    if d:
        summaries.append(d[-1])
last = max(chapters)
done = [runs_to_clear(ends, last) for ends in camp]
done_n = sorted(r[1] for r in done if r)
rows.append("")
text = f"Fresh save: {seeds} seeds per chapter (1 to {seeds})."
if campaigns:
    text += (f" Campaigns: {campaigns} from a fresh save (seeds 101 to {100 + campaigns}), at most {campaign_runs}"
             f" runs each; chapter {last} cleared in {len(done_n)} of {len(camp)}"
             + (f", at runs {', '.join(str(n) for n in done_n)}" if done_n else "") + ".")
rows.append(text)
rows.append("")
for s, d in zip(range(1, campaigns + 1), summaries):
    rows.append(f"- Campaign {100 + s}: {d.get('runs', 0)} runs, {d.get('wins', 0)} wins, ended on chapter {d.get('chapter')}, "
                f"{d.get('coins', 0)} coins and {d.get('tickets', 0)} tickets left.")
if elapsed != "-":
    rows.append(f"- Wall time: {elapsed} s.")
print("\n".join(rows))
PY
)
echo "$table"
if [ -n "$out" ]; then printf '%s\n' "$table" > "$out"; fi
