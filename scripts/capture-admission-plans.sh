#!/usr/bin/env bash
# Captures every runtime admission plan of ten minutes of headless play
# (36000 steps on seed 7, the craft weaving up and down, invincible so that
# the run lasts, as tests/scenarios/admission_in_play.sh plays it) into the
# fixture that the certifier's timings read: one JSON line per proof, the
# plan exactly as the stateful certifier got it (keys at their defaults left
# out) with the answer it gave in the run ("reason", "transition_checks").
# usage: scripts/capture-admission-plans.sh [BUILD_DIR] [OUT]
#        (default: build, bench/admission_plans_seed7.jsonl)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
out="${2:-bench/admission_plans_seed7.jsonl}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"

source tests/scenarios/scripts/admission_weave.bash

admission_weave | "$build_dir/velith" --headless --data-dir "$work/data" --feature vuvevuvivod_developer --seed 7 \
  --admission-log "$work/admissions.jsonl" > /dev/null 2>&1

python3 - "$work/admissions.jsonl" "$out" <<'PY'
import json, sys

grid_defaults = {"step_seconds": 1 / 60, "y_step": 2.0, "entry_y_values": []}
lines = []
for line in open(sys.argv[1]):
    record = json.loads(line)
    plan = {k: v for k, v in record["plan"].items() if grid_defaults.get(k, object()) != v}
    for hazard in plan.get("hazards", []):
        if hazard.get("kind") == "rect":
            del hazard["kind"]
        if hazard.get("motion_mode") == "static":
            del hazard["motion_mode"]
    answer = record["admission"]
    lines.append(json.dumps({"plan": plan, "reason": answer["reason"],
                             "transition_checks": answer["transition_checks"]}, separators=(",", ":")))
with open(sys.argv[2], "w") as f:
    f.write("\n".join(lines) + "\n")
print("%d admission plans written to %s" % (len(lines), sys.argv[2]))
PY
