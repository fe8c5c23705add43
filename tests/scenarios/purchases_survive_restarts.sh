#!/bin/bash
# Buying with Holvar Fragments across program starts: a save stopped by the
# fault tag undoes the board purchase in memory and says so, and the next
# start finds nothing bought; then a board node and a starter kit are bought,
# and the next start finds both owned, the balance lowered once, and applies
# them to its run. Runs earn no fragments here: the balance, the level and a
# banked Beginner clear are written into the save between starts.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
save="$data/vuvevuvivod_save.json"

drive <<SCRIPT
call _save_progress
quit
SCRIPT
expect_ok
python3 - "$save" <<'PY' || fail "could not give the save its balance"
import json, sys
path = sys.argv[1]
record = json.load(open(path))
proof = {"serial": 1, "run_id": "a" * 32, "tier": "beginner", "distance": 50000, "reason": "Extracted"}
record["tier_mastery"].update({"next_run": 1, "settled_run": 1, "clears": {"beginner": proof}, "last_result": proof})
record["total_holvar_fragments"] = 40
record["player_level"] = 2
json.dump(record, open(path, "w"))
PY

owned_on_disk() {
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["holvar_board_unlocked_nodes"].get("ammo_cache"))' "$save"
}

drive <<SCRIPT
print last_save_recovery_status total_holvar_fragments
call _open_holvar_board
call _select_holvar_category Weapons
tag zq_t02_save_transaction_fault after_marker
call _unlock_selected_holvar_tree_node
status
node HUD/HolvarBoardPanel/HolvarFeedbackLabel visible text
node HUD/HolvarBoardPanel/HolvarTreeNodeButton_ammo_cache text
print total_holvar_fragments
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"primary_loaded","total_holvar_fragments":40}
"Unlock not saved. No Fragments were spent; Ammo Cache remains locked."
{"visible":true,"text":"Unlock not saved. No Fragments were spent; Ammo Cache remains locked."}
{"text":"Ammo Cache\nREADY"}
{"total_holvar_fragments":40}'
[ "$(owned_on_disk)" = "False" ] || fail "the refused purchase reached the save"

drive <<SCRIPT
print last_save_recovery_status total_holvar_fragments
call _open_holvar_board
call _select_holvar_category Weapons
call _unlock_selected_holvar_tree_node
status
call _close_holvar_board
call _show_kit_purchase shard_seeker
call _confirm_kit_purchase
status
print total_holvar_fragments selected_starter_kit_id kit_progress
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"primary_loaded","total_holvar_fragments":40}
"Saved locally. Ammo Cache unlocked for future runs."
"Shard Seeker owned and equipped · 12F spent"
{"total_holvar_fragments":18,"selected_starter_kit_id":"shard_seeker","kit_progress":{"version":1,"owned":{"balanced_runner":true,"shard_seeker":true}}}'
[ "$(owned_on_disk)" = "True" ] || fail "the saved purchase is not in the save"

# The next start: both owned, and the run applies them: Ammo Cache's +1
# maximum and starting ammo, Shard Seeker's +1 starting Run Spark.
drive <<SCRIPT
print last_save_recovery_status total_holvar_fragments selected_starter_kit_id kit_progress
call _open_holvar_board
call _select_holvar_category Weapons
node HUD/HolvarBoardPanel/HolvarTreeNodeButton_ammo_cache text
call _close_holvar_board
call _start_run_from_main_menu
step 1
print active_starter_kit_id max_ammo current_ammo shard_count
quit
SCRIPT
expect_ok
expect_output '{"last_save_recovery_status":"primary_loaded","total_holvar_fragments":18,"selected_starter_kit_id":"shard_seeker","kit_progress":{"version":1,"owned":{"balanced_runner":true,"shard_seeker":true}}}
{"text":"Ammo Cache\nUNLOCKED"}
{"active_starter_kit_id":"shard_seeker","max_ammo":4,"current_ammo":1,"shard_count":1}'
pass
