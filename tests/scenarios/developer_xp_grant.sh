#!/bin/bash
# The developer key F7 grants 160 player XP through the level-up: pressed
# twice it takes the first level step (level 2, its Holvar Fragment, 140 XP
# over) and the menu's level line says so. The developer build's save guard
# keeps the grant out of the save: the next start is back at level 1.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --feature vuvevuvivod_developer <<SCRIPT
key F7 tap
step 1
key F7 tap
step 1
print player_level player_xp total_holvar_fragments last_level_reward_summary
node HUD/MainMenuPanel/MenuPlayerLevelLabel text
status
quit
SCRIPT
expect_ok
expect_output '{"player_level":2,"player_xp":140,"total_holvar_fragments":1,"last_level_reward_summary":"Level 2: Shard Seeker level met; +1 Holvar Fragment"}
{"text":"Player Level 2 | XP 140/295 | Next in 155 XP"}
"Dev sandbox granted +160 Player XP. Normal saves are guarded."'

drive <<SCRIPT
print player_level player_xp total_holvar_fragments
quit
SCRIPT
expect_ok
expect_output '{"player_level":1,"player_xp":0,"total_holvar_fragments":0}'
pass
