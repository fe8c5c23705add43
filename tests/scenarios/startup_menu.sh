#!/bin/bash
# A new player's first start: the main menu is up, nothing runs, and the
# status line points at the first run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive <<'SCRIPT'
# straight after start-up
status
print running failed paused
node HUD/MainMenuPanel visible_in_tree
step 3
print running failed paused
quit
SCRIPT
expect_ok
expect_output '"First Run: start on Beginner. Bank 50k to unlock Easy."
{"running":false,"failed":false,"paused":false}
{"visible_in_tree":true}
{"running":false,"failed":false,"paused":false}'
pass
