#!/usr/bin/env bash
# Builds the desktop program and starts it. Without a display it says how to
# play the web build instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh desktop
cmake -S . -B build
cmake --build build -j"$(nproc 2>/dev/null || echo 4)" --target velith

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the desktop window cannot open here."
  echo "Play the web build instead:"
  echo "  bash scripts/serve-web.sh      # builds build-web and serves it on http://127.0.0.1:8080"
  echo "then open http://127.0.0.1:8080 in a browser."
  exit 3
fi
exec build/velith "$@"
