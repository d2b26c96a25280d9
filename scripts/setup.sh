#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Idempotent; runs as root or through sudo. Used by play.sh and test.sh.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libglfw3-dev libgles-dev libegl-dev libopenal-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libglx-mesa0
  xvfb xauth xdotool
  libbox2d-dev
  libcurl4-openssl-dev
  emscripten nodejs
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser test's driver, from npm at the version the lock file pins
# (no browser download: it drives the chromium above).
web_test_deps() {
  if [ -d tests/web/node_modules/playwright-core ] || ! command -v npm >/dev/null 2>&1; then
    return 0
  fi
  echo "setup: installing playwright-core for the browser test (tests/web)"
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "setup: could not install playwright-core; the browser test will say so" >&2
}
cd "$(dirname "$0")/.."

if [ ${#missing[@]} -eq 0 ]; then
  web_test_deps
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_test_deps
