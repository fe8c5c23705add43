#!/usr/bin/env python3
"""The tones of a recording: cue_tones.py FILE.wav prints one JSON line per tone.

A tone is a run of sound between stretches of silence (at least GAP samples of
zero). For each: "start" (its first sounding sample), "samples" (its length,
from its start at phase zero to where its falling envelope reaches zero, so
a quiet tone's last samples, which round to zero, still count) and "frequency" (hertz, from its first and last rising zero crossings).
The recording must be 16-bit PCM (plain or extensible), mono; a header whose sizes were never
written (a writer that did not close) is read to the end of the file.
"""
import json
import math
import struct
import sys

GAP = 100  # zero samples that end a tone (no cue has a zero run near this long inside it)


def read_wave(path):
    data = open(path, 'rb').read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        sys.exit('%s: not a RIFF WAVE file' % path)
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        body = data[at + 8:]
        if tag == b'fmt ':
            fmt = list(struct.unpack('<HHIIHH', body[:16]))
            if fmt[0] == 0xFFFE and size >= 40:  # WAVE_FORMAT_EXTENSIBLE: the sub-format says
                fmt[0] = struct.unpack('<H', body[24:26])[0]
        elif tag == b'data':
            end = size if 0 < size <= len(body) else len(body) - len(body) % 2
            samples = struct.unpack('<%dh' % (end // 2), body[:end - end % 2])
            break
        at += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit('%s: no format or no data' % path)
    kind, channels, rate, _, _, bits = fmt
    if kind != 1 or channels != 1 or bits != 16:
        sys.exit('%s: wanted 16-bit PCM mono, found format %d, %d channels, %d bits' % (path, kind, channels, bits))
    return rate, samples


def runs(samples):
    start, last_sound = None, None
    for i, v in enumerate(samples):
        if v != 0:
            if start is None:
                start = i
            last_sound = i
        elif start is not None and i - last_sound >= GAP:
            yield start, last_sound + 1
            start = None
    if start is not None:
        yield start, last_sound + 1


def crossings(samples, a, b):
    """Rising zero crossings, interpolated between samples."""
    found = []
    for i in range(a, b - 1):
        if samples[i] < 0 <= samples[i + 1]:
            found.append(i + (-samples[i]) / (samples[i + 1] - samples[i]))
    return found


def line_zero(points):
    """Where the least-squares line through the points crosses zero."""
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    slope = sum((x - mx) * (y - my) for x, y in points) / sxx
    return mx - my / slope


def tone(samples, rate, a, b):
    ups = crossings(samples, a, b)
    if len(ups) < 2:
        return {'start': a, 'samples': b - a, 'frequency': 0.0}
    period = (ups[-1] - ups[0]) / (len(ups) - 1)
    frequency = rate / period
    # A tone starts at phase 0 rising, one sample before its first sounding
    # sample: its rising crossings lie whole periods after its start.
    first = round((ups[0] - a) / period)
    start = sum(u - (first + k) * period for k, u in enumerate(ups)) / len(ups)
    # The envelope falls in a straight line to zero at the tone's end: read it
    # off the falling part (the sine divided out where it is well clear of 0).
    span = b - start
    fall = []
    for i in range(int(start + 0.35 * span), int(start + 0.9 * span)):
        phase = math.sin(2 * math.pi * (i - start) / period)
        if abs(phase) > 0.5:
            fall.append((i, samples[i] / phase))
    length = round(line_zero(fall) - start) if len(fall) >= 2 else round(span)
    return {'start': round(start), 'samples': length, 'frequency': round(frequency, 2)}


def main():
    rate, samples = read_wave(sys.argv[1])
    print(json.dumps({'rate': rate}))
    for a, b in runs(samples):
        print(json.dumps(tone(samples, rate, a, b)))


main()
