#!/usr/bin/env bash
# Times the stateful route certifier in the web build, in headless Chromium
# (tests/browser/certifier_bench.mjs): the plausible admission plans and those
# of ten minutes of play, as build-release/bench/velith_certifier_timing does
# on the desktop. Prints the figures; judges nothing.
# usage: scripts/bench-web.sh [BUILD_DIR] [ROUNDS]     (default: build-web 10)
# env:   CHROMIUM=/path/to/chromium
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build-web}"
rounds="${2:-10}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's emscripten needs its node modules
jobs="${VELITH_JOBS:-$(nproc 2>/dev/null || echo 4)}"

emcmake cmake -S . -B "$build_dir" -DVELITH_WERROR="${VELITH_WERROR:-ON}" > /dev/null
cmake --build "$build_dir" -j"$jobs" --target velith_certifier_bench

wanted="$(node -p "require('./tests/browser/package.json').dependencies['playwright-core']")"
have="$(node -p "try { require('./tests/browser/node_modules/playwright-core/package.json').version } catch (e) { '' }")"
if [ "$have" != "$wanted" ]; then
  (cd tests/browser && npm ci --no-audit --no-fund)
fi

node tests/browser/certifier_bench.mjs "$build_dir" "$rounds"
