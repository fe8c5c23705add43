#!/usr/bin/env bash
# `velith --script` with a window: a bad script line stops the program with its
# line number before any window opens; without a display it says so (status
# 3); under Xvfb a good script's answers reach standard output and its frame is
# captured. Exits 77 (skipped) for the last part where xvfb-run is missing.
set -u
velith="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

printf 'step 1\nfly 3\n' > "$work/bad.script"
printf 'step 2\nprint running\nquit\n' > "$work/good.script"

err="$(env -u DISPLAY -u WAYLAND_DISPLAY "$velith" --script "$work/good.script" --data-dir "$work/d0" 2>&1 >/dev/null)"
rc=$?
[[ $rc -eq 3 && "$err" == *"No display found"* ]] || fail "without a display: status $rc, $err"

if ! command -v xvfb-run >/dev/null; then
  echo "SKIPPED: xvfb-run is missing (Debian package xvfb)"
  [[ $fails -eq 0 ]] && exit 77
  exit 1
fi
# Under AddressSanitizer the windowed program leaves allocations of the GL driver
# Mesa loads and unloads, which LeakSanitizer cannot even name; memory errors are
# still reported, and the game's own leaks are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
run() { LIBGL_ALWAYS_SOFTWARE=1 timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$velith" "$@"; }

err="$(run --script "$work/bad.script" --data-dir "$work/d1" --exit-after-frames 2 --capture "$work/bad.png" 2>&1 >/dev/null)"
rc=$?
[[ $rc -eq 2 && "$err" == *"line 2: unknown command 'fly'"* ]] || fail "a bad line: status $rc, $err"
[[ ! -e "$work/bad.png" ]] || fail "a bad script still drew its frame"

out="$(run --script "$work/good.script" --data-dir "$work/d2" --seed 3 --exit-after-frames 2 --capture "$work/good.png" 2>"$work/err")"
rc=$?
[[ $rc -eq 0 ]] || fail "a good script: status $rc, $(tail -3 "$work/err")"
[[ "$out" == '{"running":false}' ]] || fail "the answers are not on standard output: $out"
[[ -s "$work/good.png" ]] || fail "no capture of the script's frame"

[[ $fails -eq 0 ]] || exit 1
echo "ok"
