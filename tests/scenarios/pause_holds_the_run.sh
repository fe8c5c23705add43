#!/bin/bash
# Pausing: P pauses a live run; any number of steps leave run time, distance
# and every run timer unchanged; P again resumes through the pause panel's
# Resume shortcut and shows that button's status line. Focus loss pauses a
# live run and does nothing on the menu.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

fields="run_elapsed_seconds distance dash_cooldown_timer hit_recovery_timer extraction_gate_timer upgrade_cycle_active_seconds"
drive <<SCRIPT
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
expect_ok
mapfile -t lines <<<"$out"
[ "${#lines[@]}" -eq 8 ] || fail "expected 8 lines"
# Unchanged means unchanged: the paused clocks compare with no tolerance.
same_json "${lines[1]}" "${lines[2]}" 0 || fail "paused steps changed the run's clocks"
same_json '{"paused":true}' "${lines[0]}" || fail "P did not pause"
same_json '"Paused. Resume, restart, or review controls."' "${lines[3]}" || fail "wrong pause status"
same_json '{"paused":false}' "${lines[4]}" || fail "P did not resume"
same_json '"Run resumed. Push toward the next Holvar Gate."' "${lines[5]}" || fail "not resumed by the Resume button"
same_json '{"paused":true}' "${lines[6]}" || fail "Escape did not pause"
same_json '{"paused":false}' "${lines[7]}" || fail "Escape did not resume"
pass
