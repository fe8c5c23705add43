#!/usr/bin/env bash
# Opens the desktop program in a virtual X display, lets it run 30 frames,
# captures the last one and checks the picture is not blank.
#
#   scripts/smoke-desktop.sh BUILD_DIR
#
# Needs xvfb-run (package xvfb). Mesa's software renderer draws OpenGL ES 2 there.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir=$1
program="$build_dir/velith"
if [[ ! -x "$program" ]]; then
  echo "smoke-desktop: FAIL: no program at $program (build it first)" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null; then
  echo "smoke-desktop: FAIL: xvfb-run is missing (apt-get install xvfb)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot="$work/smoke.png"

status=0
LIBGL_ALWAYS_SOFTWARE=1 timeout 120 \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$program" --data-dir "$work/data" --exit-after-frames 30 --capture "$shot" >"$work/out.txt" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  cat "$work/out.txt" >&2
  echo "smoke-desktop: FAIL: the program exited with status $status" >&2
  exit 1
fi
if [[ ! -s "$shot" ]]; then
  cat "$work/out.txt" >&2
  echo "smoke-desktop: FAIL: no capture was written to $shot" >&2
  exit 1
fi

# Decode the PNG (8-bit RGB or RGBA, as the capture writes) and count colours.
python3 - "$shot" <<'PY'
import struct, sys, zlib

def decode(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, width = 8, b'', None
    while pos + 8 <= len(data):
        size, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        pos += 12 + size
        if kind == b'IHDR':
            width, height, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError('unsupported PNG layout')
            bpp = 4 if ctype == 6 else 3
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    if width is None:
        raise ValueError('no IHDR chunk')
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    colours = set()
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(0, stride, bpp * 4):  # every fourth pixel is plenty
            colours.add(bytes(line[x:x + 3]))
        prev = line
    return width, height, len(colours)

try:
    width, height, colours = decode(sys.argv[1])
except Exception as error:  # a corrupt capture is a failure, not a crash
    print(f'smoke-desktop: FAIL: cannot read the capture: {error}', file=sys.stderr)
    sys.exit(1)
if colours < 2:
    print(f'smoke-desktop: FAIL: the {width}x{height} capture is blank (one colour)', file=sys.stderr)
    sys.exit(1)
print(f'smoke-desktop: OK: {width}x{height} capture with {colours} colours')
PY
