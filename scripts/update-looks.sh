#!/usr/bin/env bash
# Makes the looks test's reference pictures anew after an intended change of
# the look: the desktop program's nine screens (tests/looks/reference/desktop/)
# and, when the web build is there, the browser's (tests/looks/reference/web/).
# Look at the new pictures before committing them.
#
#   scripts/update-looks.sh [BUILD_DIR] [WEB_BUILD_DIR]     (default: build, build-web)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir="${1:-build}"
web_dir="${2:-build-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's emscripten needs its node modules

cmake --build "$build_dir" -j4 --target velith velith-looks-compare
bash tests/looks/looks.sh "$build_dir/velith" "$build_dir/velith-looks-compare" "$build_dir/looks" --update

if [[ -f "$web_dir/test-page/index.js" ]]; then
  cmake --build "$web_dir" -j4 --target velith_test_page
  node tests/browser/looks_test.mjs "$web_dir" --update
else
  echo "update-looks: no web build in $web_dir: the browser's references stay as they are"
fi
git status --short tests/looks/reference
