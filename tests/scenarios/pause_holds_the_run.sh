#!/bin/bash
# Pausing: P pauses a live run; any number of steps leave run time, distance
# and every run timer unchanged; P again resumes through the pause panel's
# Resume shortcut and shows that button's status line. Focus loss pauses a
# live run and does nothing on the menu.
set -u
velith="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

fields="run_elapsed_seconds distance dash_cooldown_timer hit_recovery_timer extraction_gate_timer upgrade_cycle_active_seconds"
out="$("$velith" --headless --data-dir "$data" <<SCRIPT
call start_run
step 30
key P tap
step 1
print paused
print $fields
step 240
print $fields
status
key P tap
step 1
print paused
status
step 10
key ESCAPE tap
step 1
print paused
key ESCAPE tap
step 1
print paused
quit
SCRIPT
)"
rc=$?
if [ "$rc" -ne 0 ]; then echo "velith --headless exited with $rc"; echo "$out"; exit 1; fi
mapfile -t lines <<<"$out"
fail() { echo "$1"; echo "$out"; exit 1; }
[ "${lines[0]}" = '{"paused":true}' ] || fail "P did not pause"
[ "${lines[1]}" = "${lines[2]}" ] || fail "paused steps changed the run's clocks"
[ "${lines[3]}" = '"Paused. Resume, restart, or review controls."' ] || fail "wrong pause status"
[ "${lines[4]}" = '{"paused":false}' ] || fail "P did not resume"
[ "${lines[5]}" = '"Run resumed. Push toward the next Holvar Gate."' ] || fail "not resumed by the Resume button"
[ "${lines[6]}" = '{"paused":true}' ] || fail "Escape did not pause"
[ "${lines[7]}" = '{"paused":false}' ] || fail "Escape did not resume"
echo "ok"
