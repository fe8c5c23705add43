#!/bin/bash
# Steering up into the scene's own Run Spark collects it once: the overlap
# reaches the handler between steps, the Spark hides, and the run counts it.
set -u
velith="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

out="$("$velith" --headless --data-dir "$data" <<'SCRIPT'
call start_run
key W down
step 12
key W up
step 150
print shard_count upgrade_cycle_shards
node Shard visible
step 60
print shard_count
quit
SCRIPT
)"
rc=$?
expected='{"shard_count":1,"upgrade_cycle_shards":1}
{"visible":false}
{"shard_count":1}'
if [ "$rc" -ne 0 ]; then echo "velith --headless exited with $rc"; exit 1; fi
if [ "$out" != "$expected" ]; then
  echo "unexpected output:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1
fi
echo "ok"
