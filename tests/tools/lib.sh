# The command-line tools' tests' shared start, sourced by each with the
# tool's path (CTest passes it as the test's argument):
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
#
# It sets $tool and a scratch folder $work removed on exit, and gives:
#
#   run [ARG...] <<INPUT      runs the tool on standard input; sets $out, $err and $rc
#   expect_rc N               fails unless the last run exited with N
#   expect_field KEY VALUE    fails unless $out is one JSON object whose KEY holds the
#                             JSON value VALUE (compared as parsed JSON)
#   expect_stderr_has TEXT    fails unless standard error contains TEXT
#   fail MESSAGE              prints the message and the last run's output, ends with 1
#   pass                      prints "ok" and ends with 0
set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PATH_TO_TOOL" >&2
  exit 2
fi
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out=""
err=""
rc=0

run() {
  out="$("$tool" "$@" 2>"$work/stderr")"
  rc=$?
  err="$(cat "$work/stderr")"
}

fail() {
  echo "$1"
  echo "--- output:"
  echo "$out"
  [ -n "$err" ] && { echo "--- errors:"; echo "$err"; }
  exit 1
}

pass() {
  echo "ok"
  exit 0
}

expect_rc() {
  [ "$rc" -eq "$1" ] || fail "exited with $rc, expected $1"
}

expect_field() {
  python3 - "$out" "$1" "$2" <<'PY' || fail "field $1 is not $2"
import json, sys
text, key, want = sys.argv[1], sys.argv[2], sys.argv[3]
lines = text.split('\n')
if len(lines) != 1:
    sys.exit("not one line of output")
got = json.loads(lines[0])
if not isinstance(got, dict):
    sys.exit("not a JSON object")
if key not in got:
    sys.exit("no key " + key)
if got[key] != json.loads(want):
    sys.exit("%s is %s" % (key, json.dumps(got[key])))
PY
}

expect_stderr_has() {
  case "$err" in
    *"$1"*) ;;
    *) fail "standard error lacks: $1" ;;
  esac
}
