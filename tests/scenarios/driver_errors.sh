#!/bin/bash
# Bad script lines stop the driver with status 2 and name their line; lines
# before them still ran and printed.
set -u
velith="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failures=0

# expect_error NAME EXPECTED_STDERR SCRIPT
expect_error() {
  local name="$1" want="$2" script="$3" err rc
  err="$(printf '%s' "$script" | "$velith" --headless --data-dir "$data" 2>&1 >/dev/null)"
  rc=$?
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
expect_error step      "line 1: bad step count 'ten'"              $'step ten\n'

# Output before the bad line is kept.
out="$(printf 'status\nbogus\nstatus\n' | "$velith" --headless --data-dir "$data" 2>/dev/null)"
if [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
  echo "expected exactly one status line before the error, got: $out"
  failures=$((failures + 1))
fi

# A script file that cannot be opened is an error too.
if "$velith" --headless --data-dir "$data" --script "$data/missing.txt" >/dev/null 2>&1; then
  echo "a missing script file was accepted"
  failures=$((failures + 1))
fi

# A clean script ends with 0.
if ! printf 'step 2\nquit\nbogus\n' | "$velith" --headless --data-dir "$data" >/dev/null; then
  echo "a clean script did not exit with 0"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "ok"
exit "$failures"
