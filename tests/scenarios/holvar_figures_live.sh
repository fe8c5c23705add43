#!/bin/bash
# The Holvar figures a player reads during a run: in stage 3, part 2 with 40
# Run Sparks on Beginner (reward x0.55) under Quiet Start (x0.9), the HUD's
# Holvar line reads potential 5 (40/18 + 2 + 8 parts/6) and a failure salvage
# of 1 (the floor of a potential of 4 or more); once a Holvar Gate opens the
# bank button and the line both say what banking pays: round(5 x 0.87375) = 4.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --seed 7 --feature vuvevuvivod_developer <<'SCRIPT'
call start_run
call dev_set_location 3 2
call _dev_sandbox_grant_run_sparks
call _dev_sandbox_grant_run_sparks
call _dev_sandbox_grant_run_sparks
call _dev_sandbox_grant_run_sparks
step 1
print shard_count highest_stage_reached current_stage_part difficulty_reward_multiplier current_run_modifier_reward_multiplier
node HUD/ExtractHintLabel visible text
call _dev_sandbox_force_holvar_gate
step 1
node HUD/ExtractButton visible text
node HUD/ExtractHintLabel visible text
quit
SCRIPT
expect_ok
expect_output '{"shard_count":40,"highest_stage_reached":3,"current_stage_part":2,"difficulty_reward_multiplier":0.55,"current_run_modifier_reward_multiplier":0.9}
{"visible":true,"text":"HOLVAR • POTENTIAL 5F • FAIL 1F • NEXT GATE: STAGE 3"}
{"visible":true,"text":"BANK +4F • 7.0s"}
{"visible":true,"text":"HOLVAR GATE OPEN • E BANKS +4F • 7.0s"}'
pass
