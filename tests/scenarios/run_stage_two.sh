#!/bin/bash
# A fresh run's first steps, then the stage change at 30 seconds of run time:
# stage 2 "Ember Drift" with its wider band, the Holvar Gate of stage 1 open,
# and the status line naming it. The step count is what double arithmetic
# gives for 30 s in steps of 1/60 s, computed the same way here. The craft
# holds its line through the course, so the developer sandbox keeps it alive;
# the course is seeded, so no Run Spark is picked up in the step the gate opens.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

steps_to_30="$(python3 -c '
t = 0.0
n = 0
while t < 30.0:
    t += 1.0 / 60.0
    n += 1
print(n)')"

drive --seed 7 --feature vuvevuvivod_developer <<SCRIPT
call _dev_sandbox_toggle_invincible
call start_run
print running failed paused current_stage distance run_elapsed_seconds
step 1
node Player position velocity min_y max_y
step $((steps_to_30 - 2))
print current_stage current_stage_name
step 1
print current_stage current_stage_name current_arena_min_y current_arena_max_y highest_stage_reached extraction_gate_available extraction_gate_stage
node Player min_y max_y
status
quit
SCRIPT
expect_ok
expect_output '{"running":true,"failed":false,"paused":false,"current_stage":1,"distance":0,"run_elapsed_seconds":0.0}
{"position":[123.666664,360.0],"velocity":[0.0,0.0],"min_y":245.0,"max_y":475.0}
{"current_stage":1,"current_stage_name":"Holvarbound"}
{"current_stage":2,"current_stage_name":"Ember Drift","current_arena_min_y":205.0,"current_arena_max_y":525.0,"highest_stage_reached":2,"extraction_gate_available":true,"extraction_gate_stage":1}
{"min_y":205.0,"max_y":525.0}
"Holvar Gate reached after Stage 1. PRESS E TO BANK or continue deeper."'
pass
