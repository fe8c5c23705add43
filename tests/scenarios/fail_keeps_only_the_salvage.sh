#!/bin/bash
# A run that passes the first Holvar Gate without banking and then fails:
# seed 7's course flown as in bank_at_first_gate_and_restart.sh to the stage
# change, then held still until two hits end it. The results show the
# salvage kept and the bank payout lost; the wallet and the next start of the
# program hold only the salvage.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# The flight to the stage change, shared with the scenario beside this one.
flight="$(cat "$(dirname "${BASH_SOURCE[0]}")/scripts/seed7_to_first_gate.script")"
drive --seed 7 < <(printf '%s\n' "$flight"; cat <<'SCRIPT'
print running extraction_gate_available
step 2400
print running failed last_run_end_reason last_potential_fragments last_banked_fragments last_salvage_fragments last_lost_fragments total_holvar_fragments
node HUD/ResultsPanel/ResultsSummaryLabel text
status
quit
SCRIPT
)
expect_ok
expect_output '{"running":true,"extraction_gate_available":true}
{"running":false,"failed":true,"last_run_end_reason":"Failed","last_potential_fragments":1,"last_banked_fragments":0,"last_salvage_fragments":0,"last_lost_fragments":1,"total_holvar_fragments":0}
{"text":"0 BOSS KILLS • 0 ESCAPES • 4 SPARKS • 0 ARTIFACTS\n+0F SALVAGED • 1F LOST • +27 XP\nLEVEL 1 → 1\nNEW LOCAL BEST: DISTANCE 7465, STAGE 2, RUN SPARKS 4, GATES 5 | LONGEST RUN 43.0S | BEST HOLVAR GATE STAGE 1\nSAVED LOCALLY • PROGRESS, REWARDS, RECORDS, AND HISTORY"}
"Run failed at 0 HP. Unbanked Holvar Fragments were lost; only capped salvage was kept."'

drive <<'SCRIPT'
print total_holvar_fragments best_stage_persistent
quit
SCRIPT
expect_ok
expect_output '{"total_holvar_fragments":0,"best_stage_persistent":2}'
pass
