#!/usr/bin/env bash
# The layer check must fail on the faults it exists for: a course unit that
# includes the interface, a record unit that includes the scene, a missing
# header, and a run scene operation filed under the wrong heading. Each runs
# on a copy of the tree with one fault planted.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$root/docs" "$root/game" "$root/platform" "$root/app" "$work/tree/"
  [ -d "$root/tools" ] && cp -r "$root/tools" "$work/tree/"
  return 0
}

expect_fault() {  # description, expected text
  if out=$(python3 "$root/scripts/check-layers.py" "$work/tree"); then
    echo "FAIL: $1: the check passed"; exit 1
  fi
  grep -qF "$2" <<<"$out" || { echo "FAIL: $1: expected '$2' in:"; echo "$out"; exit 1; }
  echo "ok: $1"
}

fresh_copy
python3 "$root/scripts/check-layers.py" "$work/tree" || { echo "FAIL: the unchanged copy does not pass"; exit 1; }

fresh_copy
sed -i '0,/#include "platform/s//#include "game\/interface\/velith_chamber.h"\n#include "platform/' "$work/tree/game/course/shard.cpp"
expect_fault "the course includes the interface" "game/course/ may not include game/interface/velith_chamber.h"

fresh_copy
sed -i '0,/#include "game/s//#include "game\/run_scene.h"\n#include "game/' "$work/tree/game/meta/starter_kits.cpp"
expect_fault "a meta record includes the scene" "game/meta/ may not include game/run_scene.h"

fresh_copy
sed -i '1i #include "game/craft/no_such_unit.h"' "$work/tree/game/craft/projectile.cpp"
expect_fault "a missing header" "includes game/craft/no_such_unit.h, which does not exist"

fresh_copy
python3 - "$work/tree/game/run_scene.h" <<'PY'
import sys
p = sys.argv[1]; s = open(p).read()
s = s.replace("  void _try_shoot();\n", "", 1)
s = s.replace("  void start_up();\n", "  void start_up();\n  void _try_shoot();\n", 1)
open(p, "w").write(s)
PY
expect_fault "an operation under the wrong heading" "_try_shoot sits under game/run/run_scene_startup.cpp"
