#!/bin/bash
# A look earned by player levels and pinned in the Style Index survives a
# restart: the choice is saved with the whole record (the level that earned it
# included), and the next start shows it in the list, the Style Index's text
# and the menu's style line. A choice whose save is refused changes nothing,
# on disk or after the next start (the save is stopped right after its marker).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
save="$data/vuvevuvivod_save.json"

# 5760 XP: the nine steps from level 1 to level 10.
drive <<SCRIPT
call _apply_player_xp_gain 5760
print player_level player_xp total_holvar_fragments
call _on_style_choice_selected core 2
print selected_style_ids style_choice_notice
quit
SCRIPT
expect_ok
expect_output '{"player_level":10,"player_xp":0,"total_holvar_fragments":1}
{"selected_style_ids":{"core":"vanguard","trail":"auto","theme":"auto","gate":"auto"},"style_choice_notice":"Saved. Your earned styles stay available."}'

drive <<SCRIPT
print player_level player_xp total_holvar_fragments selected_style_ids
node HUD/StyleIndexPanel/StyleChoice_core selected text
node HUD/MainMenuPanel/MenuStyleThemeLabel text
node HUD/MainMenuPanel/MenuPlayerLevelLabel text
tag zq_t02_save_transaction_fault after_marker
call _on_style_choice_selected theme 2
print selected_style_ids style_choice_notice
quit
SCRIPT
expect_ok
expect_output '{"player_level":10,"player_xp":0,"total_holvar_fragments":1,"selected_style_ids":{"core":"vanguard","trail":"auto","theme":"auto","gate":"auto"}}
{"selected":2,"text":"Vanguard Core"}
{"text":"Style: Ember Grid • Vanguard Core • local only"}
{"text":"Player Level 10 | XP 0/1215 | Next in 1215 XP"}
{"selected_style_ids":{"core":"vanguard","trail":"auto","theme":"auto","gate":"auto"},"style_choice_notice":"Style was not saved. Your equipped look is unchanged. Retry after save recovery."}'

drive <<SCRIPT
print selected_style_ids
quit
SCRIPT
expect_ok
expect_output '{"selected_style_ids":{"core":"vanguard","trail":"auto","theme":"auto","gate":"auto"}}'
pass
