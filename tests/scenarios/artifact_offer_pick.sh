#!/bin/bash
# A run collects Run Sparks and passes gates until its first Artifact offer
# opens after 35 s of traversal; key 1 picks slot 1, the run resumes behind
# the speed ramp, and the number that upgrade changes has changed. The offer
# is drawn from the run's own seed, so the script reads every number an
# offer at this point can change and checks the one slot 1 named.
# The craft holds its line through the course; the developer sandbox keeps it
# alive. What it meets on the way decides which upgrades may be offered, so a
# fixed seed fixes the course and the offer.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --feature vuvevuvivod_developer --seed 1 <<'SCRIPT'
call _dev_sandbox_toggle_invincible
call start_run
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_shard_collected
call _on_hazard_gate_passed
call _on_hazard_gate_passed
step 2040
print upgrade_choice_active
step 61
print upgrade_choice_active running current_upgrade_offer
node HUD/UpgradePanel visible
print stone_skin_hits_remaining gate_runner_level
node Player vertical_speed
node ProceduralSpawner shard_pickup_radius
key 1 tap
step 1
print upgrade_choice_active running next_upgrade_index upgrade_levels run_upgrade_history
print stone_skin_hits_remaining gate_runner_level
node Player vertical_speed
node ProceduralSpawner shard_pickup_radius
key D tap
step 1
print dash_cooldown_timer
quit
SCRIPT
expect_ok
python3 - "$out" <<'PY' || fail "the pick did not change its number"
import json, math, sys

lines = [json.loads(l) for l in sys.argv[1].split('\n')]
assert lines[0] == {"upgrade_choice_active": False}, "the offer opened before 35 s of traversal"
offer = lines[1]
assert offer["upgrade_choice_active"] and not offer["running"], offer
assert 1 <= len(offer["current_upgrade_offer"]) <= 3, offer
assert lines[2] == {"visible": True}, "the offer panel is not shown"
picked = offer["current_upgrade_offer"][0]
before = {**lines[3], **lines[4], **lines[5]}
after_state = lines[6]
after = {**lines[7], **lines[8], **lines[9], **lines[10]}
assert not after_state["upgrade_choice_active"] and after_state["running"], after_state
assert after_state["next_upgrade_index"] == 1, after_state
assert after_state["upgrade_levels"] == {picked: 1}, (picked, after_state)
assert len(after_state["run_upgrade_history"]) == 1, after_state
# What each upgrade an early offer can hold changes, before -> after.
step = 1.0 / 60.0
changes = {
    "swift_step": ("vertical_speed", 325.0, 344.5),
    "magnet_shard": ("shard_pickup_radius", 20.0, 48.0),
    "shard_sense": ("shard_pickup_radius", 20.0, 34.0),
    "stone_skin": ("stone_skin_hits_remaining", 0, 1),
    "gate_runner": ("gate_runner_level", 0, 1),
    "burst_capacitor": ("dash_cooldown_timer", None, 2.6 - step),
}
assert picked in changes, "slot 1 holds an upgrade this early offer cannot: " + picked
field, was, now = changes[picked]
if was is not None:
    assert math.isclose(before[field], was, abs_tol=1e-6), (field, before[field], was)
assert math.isclose(after[field], now, abs_tol=1e-6), (picked, field, after[field], now)
if picked != "burst_capacitor":
    assert math.isclose(after["dash_cooldown_timer"], 3.0 - step, abs_tol=1e-6), after
print("picked", picked, field, before.get(field), "->", after[field])
PY
pass
