#!/bin/bash
# Two hazard hits (the second after the recovery window) fail the run: the
# results screen takes over with the failure line; the first run's score waits
# on the board as "YOU" with its optional rename, which swallows every key until
# Escape closes it; then R starts a fresh run.
set -u
velith="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

out="$("$velith" --headless --data-dir "$data" <<'SCRIPT'
call start_run
step 5
call _on_hazard_hit
print player_health hit_recovery_timer
step 60
call _on_hazard_hit
print running failed results_awarded last_run_end_reason player_health
node HUD/ResultsPanel visible_in_tree
status
node HUD/ArcadeNameEntryPanel visible_in_tree
key R tap
step 1
print running
key ESCAPE tap
step 1
node HUD/ArcadeNameEntryPanel visible_in_tree
key R tap
step 1
print running failed player_health
status
quit
SCRIPT
)"
rc=$?
expected='{"player_health":50,"hit_recovery_timer":0.85}
{"running":false,"failed":true,"results_awarded":true,"last_run_end_reason":"Failed","player_health":0}
{"visible_in_tree":true}
"Run failed at 0 HP. Unbanked Holvar Fragments were lost; only capped salvage was kept."
{"visible_in_tree":true}
{"running":false}
{"visible_in_tree":false}
{"running":true,"failed":false,"player_health":100}
"Run restarted. Bank Holvar Fragments at stage-end Holvar Gates."'
if [ "$rc" -ne 0 ]; then echo "velith --headless exited with $rc"; exit 1; fi
if [ "$out" != "$expected" ]; then
  echo "unexpected output:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1
fi
echo "ok"
