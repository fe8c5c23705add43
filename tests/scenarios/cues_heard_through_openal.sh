#!/bin/bash
# Sound, heard: the program plays every cue through OpenAL, whose wave-file
# output (OpenAL Soft's "wave" device) records what a speaker would have
# played; no sound card is needed. Each cue is played by name from the main
# menu, 20 steps (a third of a second, paced to the wall clock by --sound)
# apart, longer than any cue sounds, so none cuts another. Every tone of the
# recording must have its cue's frequency and its length in samples: the
# whole part of the cue's duration times 22050, which the recording keeps,
# since the device mixes at the cues' own rate.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

recording="$scenario_work/cues.wav"
cat >"$scenario_work/alsoft.conf" <<CONF
[general]
drivers = wave
frequency = 22050
channels = mono
sample-type = int16
output-limiter = false
dither = false
hrtf = false

[wave]
file = $recording
CONF

# cue, then each tone it makes: frequency in hertz and length in samples.
cues="portal_enter 330 2315 660 2315
shard 760 1323
ammo 520 1543
shoot 640 992
no_ammo 180 1212
target 790 1984
burst 920 1543
slow_pulse 390 2535
shield 330 2205
hit 110 2646
upgrade 720 1653
rare 960 2205
stage 560 2646
extract 760 2866
holvar 620 2646
bank 700 3197
record 840 2646
result_success 680 3307
result_fail 150 2866
challenge 700 3528
negative 150 1984
burden_fade 420 1764
heal 440 1102
boss 440 1102"

script="step 20"
while read -r name _; do
  script+=$'\n'"call _play_feedback_cue $name"$'\n'"print feedback_active_cue"$'\n'"step 20"
done <<<"$cues"

out="$(ALSOFT_CONF="$scenario_work/alsoft.conf" ALSOFT_DRIVERS=wave ALSOFT_LOGLEVEL=1 \
  "$velith" --headless --sound --data-dir "$data" <<<"$script" 2>"$scenario_work/stderr")"
rc=$?
err="$(cat "$scenario_work/stderr")"
expect_ok
[ -s "$recording" ] || fail "OpenAL wrote no recording: is OpenAL Soft's wave device there?"
played="$(echo "$out" | python3 -c 'import json,sys; print(" ".join(json.loads(l)["feedback_active_cue"] for l in sys.stdin))')"
want_played="$(echo "$cues" | awk '{printf "%s%s", (NR > 1 ? " " : ""), $1}')"
[ "$played" = "$want_played" ] || fail "cues started: $played"

tones="$(python3 "$(dirname "${BASH_SOURCE[0]}")/scripts/cue_tones.py" "$recording")" || fail "cannot read the recording"
out="$tones"
python3 - "$tones" "$cues" <<'PY' || fail "the recorded tones are not the cues'"
import json, sys

lines = [json.loads(l) for l in sys.argv[1].splitlines()]
rate, found = lines[0]['rate'], lines[1:]
want = []
for row in sys.argv[2].splitlines():
    name, *numbers = row.split()
    for i in range(0, len(numbers), 2):
        want.append((name, float(numbers[i]), int(numbers[i + 1])))
problems = []
if rate != 22050:
    problems.append('recorded at %d samples a second' % rate)
if len(found) != len(want):
    problems.append('%d tones recorded, %d played' % (len(found), len(want)))
for (name, frequency, samples), got in zip(want, found):
    # Within a hundredth of the pitch, and a sample or two of the length:
    # the nearest two cue lengths lie 110 samples apart.
    if abs(got['frequency'] - frequency) > 0.01 * frequency or abs(got['samples'] - samples) > 2:
        problems.append('%s: %s Hz for %d samples, wanted %g Hz for %d' %
                        (name, got['frequency'], got['samples'], frequency, samples))
# The portal cue's second tone follows its first after 661 samples of silence.
if len(found) >= 2 and abs(found[1]['start'] - found[0]['start'] - (2315 + 661)) > 1:
    problems.append('portal_enter: its second tone starts %d samples after the first, wanted %d' %
                    (found[1]['start'] - found[0]['start'], 2315 + 661))
print('\n'.join(problems))
sys.exit(1 if problems else 0)
PY
echo "$tones"
pass
