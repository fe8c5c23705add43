#!/bin/bash
# Bad script lines stop the driver with status 2 and name their line; lines
# before them still ran and printed. Scripts that cannot be read are errors
# too, never an empty script.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
failures=0

# expect_error NAME EXPECTED_STDERR SCRIPT
expect_error() {
  local name="$1" want="$2" script="$3"
  drive < <(printf '%s' "$script")
  if [ "$rc" -ne 2 ] || [ "$err" != "$want" ]; then
    echo "$name: status $rc, stderr: $err (wanted 2 and: $want)"
    failures=$((failures + 1))
  fi
}

expect_error command   "line 3: unknown command 'jump'"            $'# comment\n\njump\n'
expect_error field     "line 2: unknown field 'no_such_field'"     $'step 1\nprint running no_such_field\n'
expect_error node      "line 1: unknown node 'HUD/NoSuchPanel'"    $'node HUD/NoSuchPanel\n'
expect_error property  "line 1: unknown property 'flavour' of node 'HUD/MainMenuPanel' (Panel)" $'node HUD/MainMenuPanel flavour\n'
expect_error key       "line 2: unknown key 'Q'"                   $'key W tap\nkey Q down\n'
expect_error operation "line 1: unknown operation 'fly_to_the_moon'" $'call fly_to_the_moon\n'
expect_error step      "line 1: bad step count 'ten': not a number" $'step ten\n'
expect_error step_cap  "line 1: bad step count '9223372036854775807': more than 216000 (one hour of game time) in one command" \
  $'step 9223372036854775807\n'
expect_error real_arg  "line 2: bad arguments for '_on_starter_kit_selected': '2.9' is not a whole number" \
  $'status\ncall _on_starter_kit_selected 2.9\n'
expect_error huge_arg  "line 1: bad arguments for '_on_starter_kit_selected': '1e300' is not a whole number" \
  $'call _on_starter_kit_selected 1e300\n'
long_line="$(printf 'x%.0s' $(seq 1 70000))"
expect_error long_line "line 2: longer than 65536 bytes: '$(printf 'x%.0s' $(seq 1 80))...'" $'status\n'"$long_line"$'\n'

# Output before the bad line is kept.
drive <<<$'status\nbogus\nstatus'
if [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
  echo "expected exactly one status line before the error, got: $out"
  failures=$((failures + 1))
fi

# A script that cannot be opened or read is an error.
drive --script "$data/missing.txt" </dev/null
[ "$rc" -eq 2 ] || { echo "a missing script file: status $rc"; failures=$((failures + 1)); }
drive --script "$data" </dev/null
if [ "$rc" -ne 2 ] || [[ "$err" != *"script $data is a folder"* ]]; then
  echo "a folder as the script: status $rc, stderr: $err"
  failures=$((failures + 1))
fi
drive <"$data"
if [ "$rc" -ne 2 ] || [[ "$err" != *"standard input is a folder"* ]]; then
  echo "a folder as standard input: status $rc, stderr: $err"
  failures=$((failures + 1))
fi

# A clean script ends with 0.
drive <<<$'step 2\nquit\nbogus'
[ "$rc" -eq 0 ] || { echo "a clean script did not exit with 0: $err"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
pass
