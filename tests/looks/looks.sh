#!/usr/bin/env bash
# The game's looks on the desktop: nine screens (the main menu, a run, the
# pause panel, the results, the Holvar Board, the Style Index, Personal Stats,
# the leaderboard and the reset dialog) drawn by the desktop program in a
# virtual X display and held to the pictures in tests/looks/reference/desktop/.
#
#   tests/looks/looks.sh VELITH COMPARE OUT_DIR [--update | --capture-only] [SCREEN...]
#
# VELITH is the desktop program, COMPARE velith-looks-compare; screenshots and
# diff pictures go to OUT_DIR. Each screen is a script of the script driver
# (tests/looks/screens/NAME.script) run by `velith --script` on seed 7 and on a
# copy of one prepared data folder (a first run banked at the first Holvar
# Gate), so the picture is the same at every run. --update copies the new
# screenshots over the references instead of comparing (scripts/update-looks.sh);
# --capture-only leaves the screenshots in OUT_DIR and compares nothing (to look
# at a screen).
# Exits 77 (skipped) where xvfb-run is missing.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
if [[ $# -lt 3 ]]; then
  echo "usage: $0 VELITH COMPARE OUT_DIR [--update | --capture-only] [SCREEN...]" >&2
  exit 2
fi
velith="$1" compare="$2" out="$3"
shift 3
mode=compare
if [[ "${1:-}" == "--update" ]]; then mode=update; shift; fi
if [[ "${1:-}" == "--capture-only" ]]; then mode=capture; shift; fi
screens=("$@")
[[ ${#screens[@]} -eq 0 ]] && screens=(menu run pause results board style stats leaderboard reset)
references="$here/reference/desktop"
seed=7

# The whole loop runs inside one virtual display.
if [[ -z "${VELITH_LOOKS_IN_XVFB:-}" ]]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "looks: SKIPPED: xvfb-run is missing (Debian package xvfb); the desktop screenshots were not compared"
    exit 77
  fi
  args=("$velith" "$compare" "$out")
  [[ $mode == update ]] && args+=(--update)
  [[ $mode == capture ]] && args+=(--capture-only)
  VELITH_LOOKS_IN_XVFB=1 LIBGL_ALWAYS_SOFTWARE=1 exec timeout 600 \
    xvfb-run -a -s "-screen 0 1280x720x24" bash "${BASH_SOURCE[0]}" "${args[@]}" "${screens[@]}"
fi

# Under AddressSanitizer the windowed program leaves allocations of the GL driver
# Mesa loads and unloads, which LeakSanitizer cannot even name; memory errors are
# still reported, and the game's own leaks are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$out" || exit 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The prepared save: seed 7's flight to the first gate, banked there.
prepared="$work/prepared"
mkdir -p "$prepared"
if ! cat "$repo/tests/scenarios/scripts/seed7_to_first_gate.script" "$here/screens/prepare.script" |
    "$velith" --headless --data-dir "$prepared" --seed "$seed" >"$work/prepare.out" 2>"$work/prepare.err"; then
  cat "$work/prepare.err" >&2
  echo "looks: FAIL: the prepared save could not be made" >&2
  exit 1
fi

failed=()
for name in "${screens[@]}"; do
  script="$here/screens/$name.script"
  if [[ ! -f "$script" ]]; then
    echo "looks: FAIL: no screen script $script" >&2
    failed+=("$name")
    continue
  fi
  data="$work/data-$name"
  cp -r "$prepared" "$data"
  shot="$out/$name.png"
  rm -f "$shot"
  if ! "$velith" --script "$script" --data-dir "$data" --seed "$seed" --exit-after-frames 3 --capture "$shot" \
      >"$work/$name.out" 2>"$work/$name.err" || [[ ! -s "$shot" ]]; then
    tail -20 "$work/$name.err" >&2
    echo "looks: FAIL: $name: the program drew no screenshot" >&2
    failed+=("$name")
    continue
  fi
  if [[ $mode == capture ]]; then
    echo "looks: $name: $shot"
  elif [[ $mode == update ]]; then
    mkdir -p "$references"
    cp "$shot" "$references/$name.png"
    echo "looks: $name: reference updated ($references/$name.png)"
  elif ! "$compare" --name "desktop $name" "$references/$name.png" "$shot" "$out/$name-diff.png"; then
    echo "looks: the screenshot is $shot, its reference $references/$name.png" >&2
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "looks: FAIL: ${failed[*]} (after an intended change of the look: scripts/update-looks.sh)" >&2
  exit 1
fi
echo "looks: ok (${screens[*]})"
