#!/bin/bash
# Saved progress across program starts, through the headless program itself:
# settings saved by their toggles (each at the end of its step) load at the next start; a save stopped by
# the fault tag right after its marker leaves the old save, which the next
# start loads after cancelling the promotion that never began; a damaged save
# is recovered from its backup; without one it starts on defaults with the
# notice and pauses saves, and the confirmed reset replaces it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
save="$data/vuvevuvivod_save.json"

drive <<SCRIPT
call _toggle_feedback_sound
step 1
call _toggle_shake_feedback
step 1
print feedback_sound_enabled feedback_shake_enabled
quit
SCRIPT
expect_ok
expect_output '{"feedback_sound_enabled":false,"feedback_shake_enabled":true}'

drive <<SCRIPT
print last_save_recovery_status feedback_sound_enabled feedback_shake_enabled
tag zq_t02_save_transaction_fault after_marker
call _toggle_motion_feedback
print feedback_reduced_motion
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"primary_loaded","feedback_sound_enabled":false,"feedback_shake_enabled":true}
{"feedback_reduced_motion":false}'
[ -e "$save.tmp" ] && [ -e "$save.quarantine" ] || fail "the stopped save left no staged file or marker"

drive <<SCRIPT
print last_save_recovery_status feedback_reduced_motion
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"primary_loaded","feedback_reduced_motion":true}'
[ ! -e "$save.tmp" ] && [ ! -e "$save.quarantine" ] || fail "the unstarted promotion was not cancelled"

printf '{ "total_holvar_fragments": ' >"$save"
drive <<SCRIPT
print last_save_recovery_status last_unrecoverable_save_path feedback_sound_enabled
status
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"backup_recovered","last_unrecoverable_save_path":"","feedback_sound_enabled":false}
"Local progress was recovered from the protected backup because the main save was missing or u..."'

printf '{ "total_holvar_fragments": ' >"$save"
rm -f "$save.bak"
drive <<SCRIPT
print last_save_recovery_status last_unrecoverable_save_path
status
call _toggle_feedback_sound
call _request_progress_reset
call _confirm_progress_reset
status
print last_save_recovery_status last_unrecoverable_save_path
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"defaults_after_corruption","last_unrecoverable_save_path":"vuvevuvivod_save.json"}
"Local progress could not be read and no valid backup was available. Velith Yvark started with..."
"Reset complete: local progression and records erased. Sound, Flash, Shake, and Motion setting..."
{"last_save_recovery_status":"reset_complete","last_unrecoverable_save_path":""}'
# Besides the save only the data folder's lock remains.
[ "$(ls "$data" | grep -v '^velith.lock$')" = "vuvevuvivod_save.json" ] || fail "the reset left more than the primary: $(ls "$data")"
grep -q '"feedback_sound_enabled":false' "$save" || fail "the reset did not keep the sound setting"
pass
