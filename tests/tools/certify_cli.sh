# velith-certify: reads one plan, prints one result; a refused plan is an
# answer (status 0), input that is not a plan an error (status 2).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

stretch='"arena_min_y": 225, "arena_max_y": 500, "start_x": 0, "end_x": 440,
         "forward_speed": 220, "vertical_speed": 325,
         "vertical_acceleration": 2400, "vertical_deceleration": 5200'

# The stateful model from standard input, past one spike.
run --stateful <<JSON
{$stretch, "entry_states": [[300, 0]],
 "hazards": [{"kind": "rect", "motion_mode": "static", "origin": [220, 300], "half_extents": [20, 27]}]}
JSON
expect_rc 0
expect_field certified true
expect_field reason '"exact_keyboard_witness"'
expect_field model '"keyboard_exact_all_phase_envelopes_v1"'
expect_field initial_state '[300.0, 0.0]'
expect_field steps 120
[ -z "$err" ] || fail "a certified plan writes nothing on standard error"

# The grid model from a file, the same spike and two lanes to enter at.
cat >"$work/plan.json" <<JSON
{$stretch, "entry_y_values": [270, 450], "clearance": 6,
 "hazards": [{"origin": [220, 300], "half_extents": [20, 27]}, "not a record"]}
JSON
run "$work/plan.json"
expect_rc 0
expect_field certified true
expect_field reason '"certified"'
expect_field steps 120
expect_field minimum_reachable_states 2

# A refused plan is an ordinary answer.
echo '{"forward_speed": 0}' >"$work/refused.json"
run "$work/refused.json"
expect_rc 0
expect_field certified false
expect_field reason '"invalid_plan"'
expect_field steps 0
run --stateful "$work/refused.json"
expect_rc 0
expect_field reason '"invalid_stateful_plan"'
expect_field transition_checks 0
expect_field witness '[]'

# Entries that are not points, and points too large for the craft's single
# precision, are the certifier's to refuse.
run --stateful <<JSON
{$stretch, "entry_states": [[300, 0, 1]]}
JSON
expect_rc 0
expect_field reason '"invalid_entry_state"'
run --stateful <<JSON
{$stretch, "entry_states": [[1e39, 0]]}
JSON
expect_rc 0
expect_field reason '"invalid_stateful_plan"'

# Not a plan: status 2, a message, nothing on standard output.
for input in '[1, 2]' '"plan"' '{"start_x": 0' '' '{"start_x": "0"}' '{"hazards": [{"origin": [1]}]}' \
             '{"max_steps": 1.5}' '{"start_x": 1e999}'; do
  run <<<"$input"
  expect_rc 2
  [ -z "$out" ] || fail "bad input '$input' printed a result"
  expect_stderr_has "velith-certify: "
done
run <<<'[1, 2]'
expect_stderr_has "not a JSON object"
run <<<'{"start_x": "0"}'
expect_stderr_has '"start_x" must be a number'
run <<<'{"hazards": [{"origin": [1]}]}'
expect_stderr_has '"hazards"[0] "origin" must be a 2D point'
# A number too large for a double names where it stands.
run <<<'{"start_x": 0, "forward_speed": 1e999}'
expect_stderr_has 'number out of range (1e999) at /forward_speed'
run <<<'{"hazards": [{"origin": [220, -1e400]}]}'
expect_stderr_has 'number out of range (-1e400) at /hazards/0/origin/1'
# Nesting past the limit is refused, however deep, and crashes nothing.
for levels in 257 10000 100000; do
  for pair in '[ ]' '{"k": }'; do
    open="${pair% *}" close="${pair#* }"
    python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.write('{\"hazards\": ' + sys.argv[2]*n + '1' + sys.argv[3]*n + '}')" \
      "$levels" "$open" "$close" >"$work/deep.json"
    run "$work/deep.json"
    expect_rc 2
    [ -z "$out" ] || fail "a plan nested $levels deep printed a result"
    expect_stderr_has "velith-certify: the plan is not valid JSON: nested deeper than 256 levels"
  done
done

# The command line.
run "$work/no-such-plan.json"
expect_rc 2
expect_stderr_has "cannot open"
run --fast "$work/plan.json"
expect_rc 2
expect_stderr_has "unknown option '--fast'"
run "$work/plan.json" "$work/plan.json"
expect_rc 2
run "$work"
expect_rc 2
run --help
expect_rc 0
case "$out" in usage:*) ;; *) fail "--help prints the usage" ;; esac
case "$out" in *"at most 100000 rows"*) ;; *) fail "--help names the grid model's row cap" ;; esac

pass
