#!/bin/bash
# A named score handed on outside a browser page: the headless program is not
# a web build and asks no page ("local_only"); told it is one, it finds no
# score board to hand the entry to ("bridge_unavailable"). A name that would
# end a script is just text to the driver.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

script='print last_web_score_outcome
call _submit_global_web_score "{\"entry_id\":\"1_4120_5000\",\"name\":\"</script>\\\\\\\"x\",\"distance\":4120,\"stage\":3}"
print last_web_score_outcome
quit'

drive <<<"$script"
expect_ok
expect_output '{"last_web_score_outcome":""}
{"last_web_score_outcome":"local_only"}'

drive --feature web <<<"$script"
expect_ok
expect_output '{"last_web_score_outcome":""}
{"last_web_score_outcome":"bridge_unavailable"}'
pass
