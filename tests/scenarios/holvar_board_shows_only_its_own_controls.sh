#!/bin/bash
# After a banked run the Holvar Board opens on its cards and category column;
# the three oldest nodes' status labels and unlock buttons, which would sit
# over them, stay hidden, also after the board refreshes on a purchase try.
# The craft holds its line through the course, so the developer sandbox keeps
# it alive until the gate.
set -u
velith="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

legacy="EmberStatusLabel AnchorStatusLabel WayfinderStatusLabel UnlockEmberButton UnlockAnchorButton UnlockWayfinderButton"
script="call _dev_sandbox_toggle_invincible
call start_run
step 1810
print extraction_gate_available
key E tap
step 1
node HUD/ResultsPanel visible_in_tree
call _open_holvar_board
step 1
node HUD/HolvarBoardPanel visible_in_tree
node HUD/HolvarBoardPanel/HolvarTreeNodeButton_ember_node visible_in_tree
node HUD/HolvarBoardPanel/HolvarCategoryCollection visible_in_tree"
for name in $legacy; do script+=$'\n'"node HUD/HolvarBoardPanel/$name visible_in_tree"; done
script+=$'\n'"call _unlock_ember_node"$'\n'"step 1"
for name in $legacy; do script+=$'\n'"node HUD/HolvarBoardPanel/$name visible_in_tree"; done
script+=$'\n'"quit"

out="$("$velith" --headless --data-dir "$data" --seed 7 --feature vuvevuvivod_developer <<<"$script")"
rc=$?
if [ "$rc" -ne 0 ]; then echo "velith --headless exited with $rc"; echo "$out"; exit 1; fi
expected='{"extraction_gate_available":true}
{"visible_in_tree":true}
{"visible_in_tree":true}
{"visible_in_tree":true}
{"visible_in_tree":true}'
for _ in 1 2; do for _ in $legacy; do expected+=$'\n''{"visible_in_tree":false}'; done; done
if [ "$out" != "$expected" ]; then
  echo "unexpected output:"
  echo "$out"
  exit 1
fi
echo "ok"
