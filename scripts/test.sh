#!/usr/bin/env bash
# Builds and runs every test in the sanitizer preset (address and
# undefined-behaviour sanitizers, asserts on, warnings as errors), then the
# soak and fuzz slices, and the web edition when emcc is present.
#
# The suite runs once, in the sanitizer build: it checks everything the
# debug build checks and more, and a second full build would cost a
# two-core machine a quarter of its time. HF_TEST_PRESETS="dev asan" runs
# the suite in the debug build as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

for preset in ${HF_TEST_PRESETS:-asan}; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs" --timeout 900
done

# Reliability slices (docs/RELIABILITY.md has the long runs): bot runs in
# the sanitizer build, each seed played twice to the same trace, and every
# fuzz target for a few seconds from its seed corpus.
echo "== soak: a short slice of bot runs (asan)"
bash scripts/soak.sh --no-build --cases 6 --jobs "$jobs" --minutes 0.5 --long 1 --out build/soak-ci
echo "== fuzz: every target for a few seconds"
bash scripts/fuzz.sh --seconds 4 --jobs "$jobs"

if command -v emcc >/dev/null 2>&1; then
  echo "== web: build the page (engine, game and program for WebAssembly)"
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  bash scripts/web_test.sh
fi
echo "== all tests passed"
