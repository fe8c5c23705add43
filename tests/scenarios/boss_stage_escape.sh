#!/bin/bash
# A boss escaped: started by the developer spawn on "beginner" and left alone,
# it lays its portal corridor (the craft has passed the run's starting
# hazard), runs the portal's 3 s warning and the 17 s fight, then escapes:
# the portal mode closes, no reward, the
# sooner return (stage 1 + 4, 54 s of run time), and the exit recovery, three
# seconds in which the world moves at 0.62 and no course is laid, after which
# the course resumes at least 1120 beyond the craft's x at the escape.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --feature vuvevuvivod_developer --seed 5 <<'SCRIPT'
call _dev_sandbox_toggle_invincible
call start_run
step 420
call dev_spawn Boss
node PortalStage active corridor_active
step 1902
print boss_stage_active run_boss_escapes
node PortalStage active corridor_active
step 10
print boss_stage_active run_boss_escapes run_boss_wins run_boss_bonus_fragments boss_next_stage boss_stage_completed_this_run
node PortalStage active exits
status
node HUD/BossStagePanel visible_in_tree
node HUD/RunStateLabel text
print boss_next_eligible_run_seconds run_elapsed_seconds boss_exit_recovery_timer
node ProceduralSpawner generation_suspended next_spawn_x
node Player position
step 176
print boss_exit_recovery_timer
node ProceduralSpawner next_spawn_x
step 35
print boss_stage_active
node ProceduralSpawner spawn_index
quit
SCRIPT
expect_ok
checks="$(sed -n '9,13p;15p' <<<"$out")"
out="$(sed -n '1,8p;14p' <<<"$out")"
expect_output '{"active":true,"corridor_active":true}
{"boss_stage_active":true,"run_boss_escapes":0}
{"active":true,"corridor_active":false}
{"boss_stage_active":false,"run_boss_escapes":1,"run_boss_wins":0,"run_boss_bonus_fragments":0,"boss_next_stage":5,"boss_stage_completed_this_run":true}
{"active":false,"exits":1}
"Boss escaped: no clear reward. It returns at Stage 5."
{"visible_in_tree":false}
{"text":"[BR] Route stabilizing 3.0s"}
{"boss_stage_active":false}'
python3 - "$checks" <<'PY' || fail "the escape's schedule or recovery is wrong"
import json, sys
times, course, craft, later, course_later, laid = (json.loads(l) for l in sys.argv[1].split('\n'))
# The next boss no sooner than 54 s after the escape (both clocks ran on since).
ran_since = 3.0 - times['boss_exit_recovery_timer']
assert abs(times['boss_next_eligible_run_seconds'] - times['run_elapsed_seconds'] + ran_since - 54.0) < 1e-6, times
assert not course['generation_suspended'], course
assert course['next_spawn_x'] >= craft['position'][0] - 10 * 220 / 60 + 1120 - 1e-3, (course, craft)
assert 0.0 < later['boss_exit_recovery_timer'] < 0.05, later
assert course_later['next_spawn_x'] == course['next_spawn_x'], 'a course was laid during the recovery'
assert laid['spawn_index'] > 0, laid
PY
pass
