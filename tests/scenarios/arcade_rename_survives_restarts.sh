#!/bin/bash
# A finished run on the local arcade board across program starts: the run
# waits as "YOU" with the optional rename open; a rename the save refuses
# keeps "YOU" and says so on the panel; the saved rename shows its line on
# the results; and the next start reads the named entry back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
save="$data/vuvevuvivod_save.json"

board_names() {
  python3 -c 'import json, sys; print([e["name"] for e in json.load(open(sys.argv[1])).get("arcade_leaderboard", [])])' "$save"
}

drive <<SCRIPT
call start_run
step 5
call _on_hazard_hit
step 60
call _on_hazard_hit
call _enter_settled_run_on_arcade_board
print last_arcade_result_save_succeeded
node HUD/ArcadeNameEntryPanel visible
node HUD/ArcadeNameEntryPanel/ArcadeNameSubmitButton visible text
node HUD/ArcadeNameEntryPanel/ArcadeNameCancelButton visible text
call _submit_arcade_name "ace p!l"
node HUD/ArcadeNameEntryPanel visible
status
print last_arcade_name_notice last_web_score_outcome
quit
SCRIPT
expect_ok
expect_output '{"last_arcade_result_save_succeeded":true}
{"visible":true}
{"visible":true,"text":"Save Name Locally"}
{"visible":true,"text":"Keep YOU / Close"}
{"visible":false}
"Local arcade score saved as ACEPL. Local board only on this device."
{"last_arcade_name_notice":"Local arcade score saved as ACEPL. Local board only on this device.","last_web_score_outcome":"local_only"}'
[ "$(board_names)" = "['ACEPL']" ] || fail "the save holds $(board_names)"

# The next start reads the name back; a second run's rename the save refuses
# keeps "YOU", says so on the panel, and leaves the panel open.
drive <<SCRIPT
print last_save_recovery_status pending_arcade_entry
call start_run
step 5
call _on_hazard_hit
step 60
call _on_hazard_hit
call _enter_settled_run_on_arcade_board
tag zq_t02_save_transaction_fault after_marker
call _submit_arcade_name "maverick"
node HUD/ArcadeNameEntryPanel visible
node HUD/ArcadeNameEntryPanel/ArcadeNameStatusLabel text
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"primary_loaded","pending_arcade_entry":{}}
{"visible":true}
{"text":"Optional rename could not be saved. The local YOU score remains. Global submission was not attempted."}'

drive <<SCRIPT
print arcade_leaderboard
quit
SCRIPT
expect_ok
python3 -c 'import json, sys
board = json.loads(sys.argv[1])["arcade_leaderboard"]
assert sorted(e["name"] for e in board) == ["ACEPL", "YOU"], board
assert all(e["reason"] == "Failed" and e["banked_fragments"] == 0 for e in board), board' "$out" \
  || fail "the third start does not read both entries back"
pass
