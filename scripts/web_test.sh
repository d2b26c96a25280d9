#!/usr/bin/env bash
# The web edition's checks on a built web preset (build/web/app): its size,
# the headless bot under node from the same build, and the browser test in
# Debian's chromium (which says SKIPPED only where no browser can start).
set -euo pipefail
cd "$(dirname "$0")/.."
app=build/web/app
if [ ! -f "$app/hordefield.wasm" ]; then
  echo "web_test: no $app/hordefield.wasm; build the web preset first" >&2
  exit 1
fi

echo "== web: bundle size"
node scripts/web_size.mjs "$app"

echo "== web: the headless bot under node"
# (from its own folder, where it finds hordefield.data)
summary=$(cd "$app" && node --no-experimental-fetch hordefield.js --headless --bot --god --chapter 1 --frames 1200)
echo "$summary"
case "$summary" in
  *'"frames":1200'*) ;;
  *) echo "web_test: the bot under node did not play its 1200 frames" >&2; exit 1 ;;
esac

echo "== web: the browser test"
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node tests/web/browser_test.mjs "$app"
