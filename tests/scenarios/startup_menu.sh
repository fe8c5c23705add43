#!/bin/bash
# A new player's first start: the main menu is up, nothing runs, and the
# status line points at the first run.
set -u
velith="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

out="$("$velith" --headless --data-dir "$data" <<'SCRIPT'
# straight after start-up
status
print running failed paused
node HUD/MainMenuPanel visible_in_tree
step 3
print running failed paused
quit
SCRIPT
)"
rc=$?
expected='"First Run: start on Beginner. Bank 50k to unlock Easy."
{"running":false,"failed":false,"paused":false}
{"visible_in_tree":true}
{"running":false,"failed":false,"paused":false}'
if [ "$rc" -ne 0 ]; then
  echo "velith --headless exited with $rc"
  exit 1
fi
if [ "$out" != "$expected" ]; then
  echo "unexpected output:"
  echo "$out"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "ok"
