#!/bin/bash
# A boss stage reached in play: on "beginner" the first boss is due at the
# change to stage 6; it waits while that change's Holvar Gate window is open
# and begins on the step the window closes, with its warning, its panel and
# the boss body 580 ahead of the craft, and the course stands aside. The
# portal mode opens with it: the boss body hides behind a certified straight
# corridor, the panel reads "CORRIDOR APPROACH" and the run's clock and the
# warning (lengthened to 3 s) wait until the craft leaves the corridor's exit.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --feature vuvevuvivod_developer --seed 5 <<'SCRIPT'
call _dev_sandbox_toggle_invincible
call start_run
call dev_set_location 5 9
step 128
print current_stage boss_stage_pending
step 1
print current_stage extraction_gate_available boss_stage_pending boss_stage_active
step 420
print boss_stage_pending boss_stage_active
step 1
print extraction_gate_available boss_stage_pending boss_stage_active boss_health run_boss_attempts boss_stage_seen_this_run
node HUD/BossStagePanel visible_in_tree
node HUD/BossStagePanel/BossStageTitleLabel text
node ProceduralSpawner generation_suspended
status
node CindralBossStageEntity position
node Player position
node PortalStage active corridor_active entries
node PortalCorridor active
node CindralBossStageEntity visible
node HUD/BossStagePanel/BossStageInstructionLabel text
print boss_stage_warning_timer run_elapsed_seconds
step 679
node PortalStage corridor_active
print boss_stage_warning_timer boss_stage_timer run_elapsed_seconds
step 1
node PortalStage active corridor_active
node CindralBossStageEntity visible
node HUD/BossStagePanel/BossStageTitleLabel text
step 180
node HUD/BossStagePanel/BossStageTitleLabel text
node HUD/BossStagePanel/BossStageInstructionLabel text
quit
SCRIPT
expect_ok
positions="$(sed -n 9,10p <<<"$out")"
out="$(sed '9,10d' <<<"$out")"
expect_output '{"current_stage":5,"boss_stage_pending":false}
{"current_stage":6,"extraction_gate_available":true,"boss_stage_pending":true,"boss_stage_active":false}
{"boss_stage_pending":true,"boss_stage_active":false}
{"extraction_gate_available":false,"boss_stage_pending":false,"boss_stage_active":true,"boss_health":2,"run_boss_attempts":1,"boss_stage_seen_this_run":true}
{"visible_in_tree":true}
{"text":"CORRIDOR APPROACH"}
{"generation_suspended":true}
"Boss incoming: dodge the telegraphed attacks; BLUE AMMO refills F shots; destroy all teal wea..."
{"active":true,"corridor_active":true,"entries":1}
{"active":true}
{"visible":false}
{"text":"Steer between the solid walls / Boss waits beyond the exit"}
{"boss_stage_warning_timer":3.0,"run_elapsed_seconds":157.00714285715014}
{"corridor_active":true}
{"boss_stage_warning_timer":3.0,"boss_stage_timer":17.0,"run_elapsed_seconds":157.00714285715014}
{"active":true,"corridor_active":false}
{"visible":true}
{"text":"BOSS INCOMING 3s"}
{"text":"BOSS STAGE 17s"}
{"text":"F shoots teal weak points • Kill = full recovery • Time = escape"}'
python3 - "$positions" <<'PY' || fail "the boss body does not ride 580 ahead of the craft"
import json, sys
body, craft = (json.loads(l)['position'] for l in sys.argv[1].split('\n'))
assert abs(body[0] - craft[0] - 580) < 1e-3 and body[1] == 360, (body, craft)
PY
pass
