#!/bin/bash
# Steering up into the scene's own Run Spark collects it once: the overlap
# reaches the handler between steps, the Spark hides, and the run counts it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive <<'SCRIPT'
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
expect_ok
expect_output '{"shard_count":1,"upgrade_cycle_shards":1}
{"visible":false}
{"shard_count":1}'
pass
