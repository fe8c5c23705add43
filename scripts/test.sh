#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests (CTest),
# the desktop smoke test under Xvfb, then the web build and its browser test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all

jobs="$(nproc 2>/dev/null || echo 4)"
cmake -S . -B build -DVELITH_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

bash scripts/smoke-desktop.sh build
bash scripts/test-web.sh build-web
echo "All tests passed."
