#!/usr/bin/env bash
# Builds and runs every test: the dev preset (warnings as errors), the
# sanitizer preset, and the web compile check when emcc is present.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

for preset in dev asan; do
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
