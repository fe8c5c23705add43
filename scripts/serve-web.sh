#!/usr/bin/env bash
# Builds the web program and serves it on this machine only: http://127.0.0.1:PORT
# usage: scripts/serve-web.sh [BUILD_DIR] [PORT]     (default: build-web 8080)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build-web}"
port="${2:-8080}"
# Build (or bring up to date) the web program first; the packages it needs
# are installed when missing.
bash scripts/install-deps.sh web
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's emscripten needs its node modules
emcmake cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc 2>/dev/null || echo 4)" --target velith
if [ ! -f "$build_dir/index.html" ] || [ ! -f "$build_dir/index.js" ] || [ ! -f "$build_dir/index.wasm" ]; then
  echo "serve-web: the web build in $build_dir is incomplete (index.html, index.js, index.wasm)." >&2
  exit 1
fi
echo "Open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build_dir"
