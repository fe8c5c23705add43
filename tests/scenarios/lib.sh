# The scenarios' shared start, sourced by each scenario with the program's
# path (CTest passes it as the scenario's argument):
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
#
# It sets $velith and $data, a fresh data folder removed on exit, and gives:
#
#   drive [ARG...] <<SCRIPT   runs `velith --headless --data-dir $data ARG...` on the
#                             script from standard input; sets $out, $err and $rc
#   expect_ok                 fails unless the last drive exited with 0
#   expect_output EXPECTED    compares $out with EXPECTED line by line: JSON lines field
#                             by field, in order, reals within $tolerance, the rest exactly
#   same_json WANT GOT [TOL]  the same comparison for two texts; reports and answers 1 on a difference
#   fail MESSAGE              prints the message and the last output and ends the scenario with 1
#   pass                      prints "ok" and ends the scenario with 0
set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PATH_TO_VELITH" >&2
  exit 2
fi
velith="$1"
tolerance=1e-6  # relative, and absolute near zero
scenario_work="$(mktemp -d)"
trap 'rm -rf "$scenario_work"' EXIT
data="$scenario_work/data"
mkdir "$data"
out=""
err=""
rc=0

drive() {
  out="$("$velith" --headless --data-dir "$data" "$@" 2>"$scenario_work/stderr")"
  rc=$?
  err="$(cat "$scenario_work/stderr")"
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

expect_ok() {
  [ "$rc" -eq 0 ] || fail "velith --headless exited with $rc"
}

same_json() {
  python3 - "${3:-$tolerance}" "$1" "$2" <<'PY'
import json, math, sys

tolerance = float(sys.argv[1])
want_lines = sys.argv[2].split('\n')
got_lines = sys.argv[3].split('\n')


def parse(line):
    try:
        return json.loads(line, object_pairs_hook=lambda pairs: ('object', pairs))
    except ValueError:
        return ('text', line)


def differences(want, got, where):
    if isinstance(want, bool) or isinstance(got, bool) or isinstance(want, str) or want is None:
        return [] if type(want) is type(got) and want == got else [(where, want, got)]
    if isinstance(want, (int, float)):
        # A real must stay a real and a whole number whole: the type is part of the output.
        if type(want) is not type(got):
            return [(where, want, got)]
        if isinstance(want, int):
            return [] if want == got else [(where, want, got)]
        return [] if math.isclose(want, got, rel_tol=tolerance, abs_tol=tolerance) else [(where, want, got)]
    if isinstance(want, list):
        if not isinstance(got, list) or len(want) != len(got):
            return [(where, want, got)]
        found = []
        for i, (w, g) in enumerate(zip(want, got)):
            found += differences(w, g, '%s[%d]' % (where, i))
        return found
    kind, items = want
    if not isinstance(got, tuple) or got[0] != kind:
        return [(where, want, got)]
    if kind == 'text':
        return [] if items == got[1] else [(where, items, got[1])]
    if [k for k, _ in items] != [k for k, _ in got[1]]:
        return [(where + ' fields', [k for k, _ in items], [k for k, _ in got[1]])]
    found = []
    for (k, w), (_, g) in zip(items, got[1]):
        found += differences(w, g, '%s.%s' % (where, k))
    return found


def plain(value):
    if isinstance(value, tuple):
        return {k: plain(v) for k, v in value[1]} if value[0] == 'object' else value[1]
    if isinstance(value, list):
        return [plain(v) for v in value]
    return value


problems = []
if len(want_lines) != len(got_lines):
    problems.append('%d lines, wanted %d' % (len(got_lines), len(want_lines)))
for number, (w, g) in enumerate(zip(want_lines, got_lines), start=1):
    for where, want, got in differences(parse(w), parse(g), 'line %d' % number):
        problems.append('%s: got %s, wanted %s (tolerance %g)' % (where, json.dumps(plain(got)), json.dumps(plain(want)), tolerance))
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
}

expect_output() {
  same_json "$1" "$out" || fail "unexpected output (wanted:
$1)"
}
