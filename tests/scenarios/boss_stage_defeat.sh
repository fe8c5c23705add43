#!/bin/bash
# A boss defeated by shots on its teal weak points: the developer spawn starts
# a boss on "beginner" (health 2); the craft holds the middle lane, where the
# weak points ride, and fires with a full magazine each time. The defeat pays
# the Holvar Fragment bonus and the boss XP, refills health, ammo and
# shields and names the next boss stage (stage 1 + 6); the boss body and its
# weak point are gone. The boss is spawned once the craft has passed the
# run's starting hazard, so the portal mode lays its corridor: the fight
# begins after the corridor and the portal's 3 s warning, and the portal
# mode closes with the defeat.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

round='call _dev_sandbox_refill_ammo
key F tap
step 30'
drive --feature vuvevuvivod_developer --seed 5 <<SCRIPT
call _dev_sandbox_toggle_invincible
call start_run
step 600
call dev_spawn Boss
print boss_stage_active boss_health run_boss_attempts
node PortalStage active corridor_active
step 707
node PortalStage corridor_active
step 1
print boss_stage_warning_timer
node PortalStage corridor_active
step 330
$round
$round
$round
$round
print boss_health boss_stage_active
$round
print boss_health boss_stage_active run_boss_wins run_boss_escapes run_boss_bonus_fragments run_boss_xp_bonus boss_next_stage boss_stage_completed_this_run player_health current_ammo max_ammo
status
node HUD/BossStagePanel visible_in_tree
print boss_node boss_weak_point
node PortalStage active corridor_active entries exits
quit
SCRIPT
expect_ok
expect_output '{"boss_stage_active":true,"boss_health":2,"run_boss_attempts":1}
{"active":true,"corridor_active":true}
{"corridor_active":true}
{"boss_stage_warning_timer":2.9833333333333334}
{"corridor_active":false}
{"boss_health":1,"boss_stage_active":true}
{"boss_health":0,"boss_stage_active":false,"run_boss_wins":1,"run_boss_escapes":0,"run_boss_bonus_fragments":1,"run_boss_xp_bonus":120,"boss_next_stage":7,"boss_stage_completed_this_run":true,"player_health":100,"current_ammo":3,"max_ammo":3}
"Boss defeated: full recovery claimed. Next boss at Stage 7."
{"visible_in_tree":false}
{"boss_node":null,"boss_weak_point":null}
{"active":false,"corridor_active":false,"entries":1,"exits":1}'
pass
