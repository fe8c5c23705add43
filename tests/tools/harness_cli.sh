# velith-harness: runs requests in order on one spawner, one report a line; a
# refusing check is an answer (status 0), input that is not a request an
# error (status 2) that runs nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

lanes='[145, 252, 360, 468, 575]'

# One pattern window from standard input.
run <<JSON
{"check": "pattern_window", "pattern": "Spike Gate", "stage": 5, "tier_id": "normal", "seed": 17,
 "lanes": $lanes, "forward_speed": 240, "vertical_speed": 325}
JSON
expect_rc 0
expect_field certified true
expect_field reason '"certified"'
expect_field laid_pattern '"Spike Gate"'
expect_field spawn_index 1
[ -z "$err" ] || fail "a certified window writes nothing on standard error"

# A refusal is an ordinary answer.
run <<JSON
{"check": "severe_sequence", "sequence": ["Spike Gate", 7], "tier_profile": {"id": "normal"},
 "lanes": $lanes}
JSON
expect_rc 0
expect_field certified false
expect_field reason '"unknown_sequence_pattern"'
expect_field evidence_label '"policy_safe"'

# A list runs in order on one spawner: the second window lays from the
# pattern counter the first left.
cat >"$work/requests.json" <<JSON
[{"check": "pattern_window", "pattern": "Risk Cluster", "stage": 3, "tier_id": "hard", "lanes": $lanes},
 {"check": "pattern_window", "pattern": "Risk Cluster", "stage": 3, "tier_id": "hard", "lanes": $lanes},
 {"check": "severe_sequence", "sequence": ["Spike Gate", "Recovery Lane", "Moving Wall"],
  "tier_profile": {"id": "hard", "forward_speed_scale": 1.2}, "player_state": {"id": "p", "ammo": 3},
  "seed": 5, "lanes": $lanes, "matrix_schema": "zq_balance_tier_matrix_v2", "source_base_commit": "abc"},
 {"check": "lock_on_sweeper", "stage": 4, "tier_id": "impossible", "seed": -3, "lanes": $lanes},
 {"check": "phase_rotor", "stage": 2, "lanes": $lanes},
 {"check": "plan_sequence", "stage": 4, "distance": 9000, "tier_id": "expert", "seed": 42, "count": 3}]
JSON
run "$work/requests.json"
expect_rc 0
python3 - "$out" <<'PY' || fail "the list's reports"
import json, sys
reports = [json.loads(line) for line in sys.argv[1].split('\n')]
assert len(reports) == 6, len(reports)
assert reports[0]["spawn_index"] == 1 and reports[1]["spawn_index"] == 4, reports[:2]
s = reports[2]
assert s["model"] == "keyboard_exact_all_phase_envelopes_v1", s
assert s["scope"] == "offline_instantiated_geometry_fixture_at_current_tier_cap", s
assert s["input_ammo"] == 3 and s["player_state_id"] == "p" and s["source_base_commit"] == "abc", s
assert s["sequence"] == ["Spike Gate", "Recovery Lane", "Moving Wall"], s
assert set(s["measured_budgets"]) == {"anchor_interval_seconds", "lookahead_seconds",
                                      "recognition_seconds", "telegraph_seconds"}, s
assert reports[3]["locked_y"] == 145 and reports[3]["anchor"] == [1500, 145], reports[3]  # (-3 + 7 x 4) mod 5 = 0
assert reports[4] == {"certified": False, "reason": "phase_rotor_stage_or_lane_gate"}, reports[4]
assert len(reports[5]["sequence"]) == 3, reports[5]
PY

# Input that is not a request runs nothing.
for bad in 'not json' '{"check": "nothing"}' '{"check": "pattern_window", "lanes": "wide"}' \
           '{"check": "severe_sequence", "tier_profile": {"id": 3}}' \
           '[{"check": "plan_sequence"}, {"check": "pattern_window", "stage": 1.5}]' '[1]'; do
  run <<<"$bad"
  expect_rc 2
  [ -z "$out" ] || fail "no report for bad input: $bad"
  expect_stderr_has "velith-harness: "
done
# Each request is bounded; past a bound it is refused before anything runs,
# naming the key and the bound.
many_names="$(python3 -c 'import json; print(json.dumps(["Spike Gate"] * 3000))')"
many_lanes="$(python3 -c 'print(list(range(1001)))')"
many_requests="$(python3 -c 'import json; print(json.dumps([{"check": "plan_sequence", "count": 1}] * 1001))')"
while IFS='|' read -r input message; do
  run <<<"$input"
  expect_rc 2
  [ -z "$out" ] || fail "no report past a bound: ${input:0:80}"
  expect_stderr_has "$message"
done <<CASES
{"check": "plan_sequence", "count": 1000000000}|request 1: "count" must be from 0 to 100000 (it is 1000000000)
[{"check": "plan_sequence"}, {"check": "plan_sequence", "count": -1}]|request 2: "count" must be from 0 to 100000
{"check": "severe_sequence", "sequence": $many_names, "tier_profile": {"id": "hard"}}|"sequence" must be at most 64 long (it holds 3000)
{"check": "pattern_window", "pattern": "Spike Gate", "lanes": $many_lanes}|"lanes" must be at most 1000 long (it holds 1001)
$many_requests|at most 1000 requests in one input (it holds 1001)
{"check": "plan_sequence", "seed": 1e999}|number out of range (1e999) at /seed
CASES
run <<<'{"check": "plan_sequence", "count": 100000}'
expect_rc 0
# Nesting past the limit, however deep: refused, no crash.
for levels in 257 100000; do
  python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.write('[{\"check\": \"plan_sequence\", \"x\": ' + '['*n + ']'*n + '}]')" \
    "$levels" >"$work/deep.json"
  run "$work/deep.json"
  expect_rc 2
  expect_stderr_has "velith-harness: the input is not JSON: nested deeper than 256 levels"
done
run --help
expect_rc 0
case "$out" in *'"count" over 100000'*'64 names'*) ;; *) fail "--help states the bounds" ;; esac

run --verbose </dev/null
expect_rc 2
run a.json b.json </dev/null
expect_rc 2
run "$work/missing.json"
expect_rc 2
expect_stderr_has "cannot open"

pass
