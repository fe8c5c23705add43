#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
# Usage: scripts/install-deps.sh [desktop|test|web|all]   (default: all)
set -euo pipefail

want="${1:-all}"

base_pkgs=(build-essential cmake pkg-config libglfw3-dev libgles-dev libegl-dev libopenal-dev
           libstb-dev fonts-dejavu-core nlohmann-json3-dev libpcg-cpp-dev)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth chromium nodejs npm python3
           clang-14 libclang-rt-14-dev)  # clang and libFuzzer: the save reader's fuzz target
web_pkgs=(emscripten nodejs python3 fonttools)  # fonttools: pyftsubset cuts the embedded fonts

pkgs=("${base_pkgs[@]}")
case "$want" in
  desktop) ;;
  web) pkgs+=("${web_pkgs[@]}") ;;
  test|all) pkgs+=("${test_pkgs[@]}" "${web_pkgs[@]}") ;;
  *) echo "usage: $0 [desktop|test|web|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  # npm ships inside nodesource's nodejs on some machines; count it present when the command exists.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: these packages are missing and I cannot install them (not root, no sudo): ${missing[*]}" >&2
  echo "Install them with your package manager, then run this command again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
