#!/usr/bin/env bash
# velith-looks-compare on small made pictures: a picture matches itself and a
# copy with a few pixels off within the allowed share; a wider change, a
# change beyond the tolerance and another size differ, with the screen's name,
# the share, the box and the diff picture in the message; a missing reference
# is an error that says how to make one.
set -u
compare="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# make NAME WIDTH HEIGHT [X Y DELTA]...: a grey picture with pixels brightened by DELTA.
make() {
  python3 - "$work/$1.png" "${@:2}" <<'PY'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rows = [bytearray([100, 110, 120] * w) for _ in range(h)]
spots = sys.argv[4:]
for i in range(0, len(spots), 3):
    x, y, d = int(spots[i]), int(spots[i + 1]), int(spots[i + 2])
    for c in range(3):
        rows[y][x * 3 + c] = min(255, rows[y][x * 3 + c] + d)
raw = b''.join(b'\x00' + bytes(r) for r in rows)
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open(path, 'wb').write(png)
PY
}

make ref 100 100
make near 100 100 5 5 40 6 6 10            # one pixel over the tolerance, one within: 0.01 %
make wide 100 100 10 20 40 11 20 40 30 60 90  # three pixels over: 0.03 %
make small 100 50

# name, reference, actual, extra options, expected status, text the message must hold
cases=(
  "same|ref|ref||0|0.000%"
  "near|ref|near||0|matches"
  "near-strict|ref|near|--max-fraction 0|1|x 5-5, y 5-5"
  "wide|ref|wide|--max-fraction 0.0002|1|3 of 10000 pixels (0.030%)"
  "wide-tolerant|ref|wide|--tolerance 100 --max-fraction 0|0|matches"
  "size|ref|small||1|the screenshot is 100x50, the reference 100x100"
  "missing|nothing|ref||2|scripts/update-looks.sh"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name reference actual options status text <<<"$row"
  rm -f "$work/diff.png"
  # shellcheck disable=SC2086
  out="$("$compare" --name "case $name" $options "$work/$reference.png" "$work/$actual.png" "$work/diff.png" 2>&1)"
  rc=$?
  [[ $rc -eq $status ]] || fail "$name: status $rc, expected $status: $out"
  [[ "$out" == *"$text"* ]] || fail "$name: the message lacks '$text': $out"
  [[ "$out" == *"case $name"* ]] || fail "$name: the message does not name the screen: $out"
  if [[ $status -eq 1 && "$name" != size ]]; then
    [[ -s "$work/diff.png" && "$out" == *"diff image: $work/diff.png"* ]] || fail "$name: no diff picture named and written: $out"
  fi
  if [[ $status -eq 0 && -e "$work/diff.png" ]]; then fail "$name: a diff picture was left on a match"; fi
done

# A match removes the diff picture an earlier mismatch left.
"$compare" --max-fraction 0 "$work/ref.png" "$work/wide.png" "$work/diff.png" 2>/dev/null
"$compare" "$work/ref.png" "$work/ref.png" "$work/diff.png" >/dev/null || fail "the reference does not match itself"
[[ ! -e "$work/diff.png" ]] || fail "the stale diff picture stays after a match"

"$compare" "$work/ref.png" "$work/ref.png" >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "two paths are not refused"
"$compare" --tolerance 300 "$work/ref.png" "$work/ref.png" "$work/diff.png" >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "a tolerance over 255 is not refused"

if [[ $fails -gt 0 ]]; then exit 1; fi
echo "ok"
