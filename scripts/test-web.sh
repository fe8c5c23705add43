#!/usr/bin/env bash
# Builds the web version with emscripten, runs the unit tests built as
# WebAssembly (under node), then checks the page in headless Chromium
# (tests/browser/browser_test.mjs): the game starts, draws, and takes keys,
# clicks and taps, and hands a named score to a score board the test page
# provides, as data. Leaves screenshots in BUILD_DIR/browser-menu.png (the main
# menu) and BUILD_DIR/browser-test.png (a run), and prints the download's size.
# usage: scripts/test-web.sh [BUILD_DIR]     (default: build-web)
# env:   VELITH_WERROR=OFF to build without -Werror, CHROMIUM=/path/to/chromium
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's emscripten needs its node modules
jobs="${VELITH_JOBS:-$(nproc 2>/dev/null || echo 4)}"

emcmake cmake -S . -B "$build_dir" -DVELITH_WERROR="${VELITH_WERROR:-ON}"
cmake --build "$build_dir" -j"$jobs"
ctest --test-dir "$build_dir" --output-on-failure

# The browser driver comes from the committed lock file; an existing install is
# kept, so the test also runs without the network.
wanted="$(node -p "require('./tests/browser/package.json').dependencies['playwright-core']")"
have="$(node -p "try { require('./tests/browser/node_modules/playwright-core/package.json').version } catch (e) { '' }")"
if [ "$have" != "$wanted" ]; then
  (cd tests/browser && npm ci --no-audit --no-fund)
fi

node tests/browser/browser_test.mjs "$build_dir"
# The five screens' looks against the browser's reference pictures (compared
# by the desktop build's velith-looks-compare).
node tests/browser/looks_test.mjs "$build_dir"

# What a player downloads (figures for the log, judged by nobody): the page's
# script and wasm, the fonts inside the wasm, as gzip -9 sends them.
for f in index.js index.wasm; do
  echo "download: $f $(wc -c < "$build_dir/$f") bytes, $(gzip -9c "$build_dir/$f" | wc -c) bytes gzip -9"
done
