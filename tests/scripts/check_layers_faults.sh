#!/usr/bin/env bash
# The layer check must fail on the faults it exists for: a course unit that
# includes the interface, a record unit that includes the scene, a missing
# header, a run scene operation filed under the wrong heading, and the ways
# round the table: a relative include, includes found from the unit's own
# folder, an angle-bracket include, a companion in a folder whose companions
# may not include the hub, and a header that is allowed where it sits but
# pulls in one the including unit's row forbids. Each runs on a copy of the tree with one fault planted.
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

fresh_copy
sed -i '0,/#include "platform/s//#include "..\/interface\/feedback.h"\n#include "platform/' "$work/tree/game/course/shard.cpp"
expect_fault "a relative include" 'includes "../interface/feedback.h" by a relative path'

fresh_copy
sed -i '0,/#include "game/s//#include "feedback.h"\n#include "game/' "$work/tree/game/interface/velith_chamber.cpp"
expect_fault "an include found next to the unit" 'includes "feedback.h" relative to its own folder'

fresh_copy
sed -i '1i #include "interface/feedback.h"' "$work/tree/game/run_scene.cpp"
expect_fault "an include found below the unit's folder" 'includes "interface/feedback.h" relative to its own folder'

fresh_copy
sed -i '0,/#include "platform/s//#include <game\/interface\/feedback.h>\n#include "platform/' "$work/tree/game/course/shard.cpp"
expect_fault "an angle-bracket project include" "includes <game/interface/feedback.h> in angle brackets"

fresh_copy
printf '#include "game/run_scene.h"\n' > "$work/tree/game/craft/run_scene_sneak.cpp"
expect_fault "a craft companion includes the hub" "game/craft/run_scene_sneak.cpp:1: game/craft/ may not include game/run_scene.h"

fresh_copy
# The registry may include the course, and the save files may include the
# registry; the save files then reach the course, which their row forbids.
sed -i '0,/#include "game/s//#include "game\/course\/shard.h"\n#include "game/' "$work/tree/game/rewards/upgrade_registry.h"
sed -i '1a #include "game/rewards/upgrade_registry.h"' "$work/tree/game/save/save_files.cpp"
python3 "$root/scripts/check-layers.py" "$work/tree" | grep -q "^game/rewards/" && { echo "FAIL: the planted header broke its own row"; exit 1; }
expect_fault "a header pulls in what the unit's row forbids" \
  "game/save/save_files.cpp:2: game/save/ may not include game/course/shard.h (game/course/) (through game/rewards/upgrade_registry.h -> game/course/shard.h)"
