#!/bin/bash
# A run whose first Artifact offer opens is skipped with key 0: nothing is
# taken, the next offer's index rises, the cycle starts over, and the status
# line says the run continues without an Artifact while speed ramps back up.
# The craft holds its line through the course; the developer sandbox keeps it alive.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --seed 7 --feature vuvevuvivod_developer <<'SCRIPT'
call _dev_sandbox_toggle_invincible
call start_run
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_hazard_gate_passed
call _on_hazard_gate_passed
step 2101
print upgrade_choice_active running
node HUD/UpgradePanel/UpgradeSkipButton visible text
key 0 tap
step 1
print upgrade_choice_active running next_upgrade_index upgrade_levels upgrade_cycle_shards upgrade_cycle_gates
status
node HUD/FeedbackLabel text
node HUD/UpgradePanel visible
step 179
print post_upgrade_ramp_timer upgrade_cycle_active_seconds
step 2
print post_upgrade_ramp_timer upgrade_cycle_active_seconds
quit
SCRIPT
expect_ok
expect_output '{"upgrade_choice_active":true,"running":false}
{"visible":true,"text":"Skip / Continue (0)"}
{"upgrade_choice_active":false,"running":true,"next_upgrade_index":1,"upgrade_levels":{},"upgrade_cycle_shards":0,"upgrade_cycle_gates":0}
"RE-ENTERING: continued without an Artifact; speed ramps back up over 3.0s."
{"text":"RE-ENTERING | SPEEDING UP"}
{"visible":false}
{"post_upgrade_ramp_timer":0.0,"upgrade_cycle_active_seconds":0.0}
{"post_upgrade_ramp_timer":0.0,"upgrade_cycle_active_seconds":0.016666666666666666}'
pass
