#!/bin/bash
# A run that banks at the first Holvar Gate: seed 7's course is flown with two
# short moves (up at 10 s, down at 28 s) so the craft lives to the stage change
# at 30 s, where stage 1's Holvar Gate opens; E banks it. The results show the
# banked fragments and the saved line, and the next start of the program on
# the same data folder holds the new balance, level and XP, and Personal
# Stats counts the run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# The flight to the stage change, shared with the scenario beside this one.
flight="$(cat "$(dirname "${BASH_SOURCE[0]}")/scripts/seed7_to_first_gate.script")"
drive --seed 7 < <(printf '%s\n' "$flight"; cat <<'SCRIPT'
print running current_stage extraction_gate_available player_health
key E tap
step 1
print running results_awarded last_run_end_reason last_banked_fragments last_salvage_fragments total_holvar_fragments player_level player_xp last_player_xp_earned last_arcade_result_save_succeeded
node HUD/ResultsPanel visible_in_tree
node HUD/ResultsPanel/ResultsHeadlineLabel text
node HUD/ResultsPanel/ResultsSummaryLabel text
status
quit
SCRIPT
)
expect_ok
expect_output '{"running":true,"current_stage":2,"extraction_gate_available":true,"player_health":100}
{"running":false,"results_awarded":true,"last_run_end_reason":"Extracted","last_banked_fragments":1,"last_salvage_fragments":0,"total_holvar_fragments":1,"player_level":1,"player_xp":24,"last_player_xp_earned":24,"last_arcade_result_save_succeeded":true}
{"visible_in_tree":true}
{"text":"EXTRACTED • D5279 • 30.5s • STAGE 2"}
{"text":"0 BOSS KILLS • 0 ESCAPES • 4 SPARKS • 0 ARTIFACTS\n+1F BANKED • +24 XP\nLEVEL 1 → 1\nNEW LOCAL BEST: DISTANCE 5279, STAGE 2, RUN SPARKS 4, GATES 4 | LONGEST RUN 30.5S | BEST BANK 1F\nSAVED LOCALLY • PROGRESS, REWARDS, RECORDS, AND HISTORY"}
"Banked at Holvar Gate. Rewards secured. Press R or Restart for the next run."'

drive <<'SCRIPT'
print total_holvar_fragments player_level player_xp best_distance_persistent best_stage_persistent
node HUD/MainMenuPanel visible_in_tree
node HUD/MainMenuPanel/MenuPlayerLevelLabel text
call _open_holvar_board
node HUD/HolvarBoardPanel/HolvarFragmentsLabel text
call _close_holvar_board
call _open_local_stats
node HUD/LocalStatsPanel/LocalStatsScroll/LocalStatsBodyLabel text
quit
SCRIPT
expect_ok
# Personal Stats counts the banked run (its first section; the rest is the panel's own).
stats="$(printf '%s\n' "$out" | sed -n 5p)"
case "$stats" in
  *'PLAYER PROGRESS\nRuns 1 | Extracts 1 | Fails 0 | Extract rate 100%\nPlayer Level 1 | XP 24/180 | Next in 156 XP\n\nLOCAL BESTS\nBest distance 5279 | Best stage 2 | Best bank 1F'*) ;;
  *) fail "Personal Stats after the restart: $stats" ;;
esac
out="$(printf '%s\n' "$out" | sed -n 1,4p)"
expect_output '{"total_holvar_fragments":1,"player_level":1,"player_xp":24,"best_distance_persistent":5279,"best_stage_persistent":2}
{"visible_in_tree":true}
{"text":"Player Level 1 | XP 24/180 | Next in 156 XP"}
{"text":"Holvar Fragments: 1"}'
pass
