#!/usr/bin/env bash
# Serves the web build on this machine only: http://127.0.0.1:PORT
# usage: scripts/serve-web.sh [BUILD_DIR] [PORT]     (default: build-web 8080)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build-web}"
port="${2:-8080}"
if [ ! -f "$build_dir/index.html" ] || [ ! -f "$build_dir/index.js" ] || [ ! -f "$build_dir/index.wasm" ]; then
  echo "serve-web: $build_dir has no web build (index.html, index.js, index.wasm)." >&2
  echo "Build it first:  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $build_dir && cmake --build $build_dir" >&2
  exit 1
fi
echo "Open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build_dir"
