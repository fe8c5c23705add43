#!/bin/bash
# The developer world freeze, driven as the panel's check box drives it: on a
# top-tier course with a rotor laid ahead, a second of frozen play leaves the
# run clock, the distance, the craft and the ammo as they were (a shot asked
# for is refused), and the state snapshot says so; thawed, the run goes on.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

drive --seed 11 --feature vuvevuvivod_developer <<SCRIPT
call _dev_sandbox_unlock_tiers
call _on_difficulty_tier_selected 6
call start_run
call dev_set_location 5
call dev_set_feature invincible true
call dev_spawn "Timing Rotor"
print dev_sandbox_status
step 30
call dev_spawn full_ammo
call dev_set_feature freeze_world true
print dev_sandbox_status dev_sandbox_freeze_world
print run_elapsed_seconds distance current_ammo
node Player position
step 60
key F tap
step 1
print run_elapsed_seconds distance current_ammo
node Player position
call dev_set_feature freeze_world false
step 1
print dev_sandbox_status dev_sandbox_freeze_world
quit
SCRIPT
expect_ok
mapfile -t lines <<<"$out"
[ "${#lines[@]}" -eq 7 ] || fail "seven lines expected"
same_json '{"dev_sandbox_status":"Spawned Timing Rotor"}' "${lines[0]}" || fail "the rotor is laid"
same_json '{"dev_sandbox_status":"freeze_world ON","dev_sandbox_freeze_world":true}' "${lines[1]}" || fail "the freeze is on"
case "${lines[2]}" in *'"current_ammo":0'*) fail "the ammo was refilled before the freeze" ;; esac
same_json "${lines[2]}" "${lines[4]}" 0 || fail "the clock, the distance and the ammo stand still"
same_json "${lines[3]}" "${lines[5]}" 0 || fail "the craft stands still"
same_json '{"dev_sandbox_status":"freeze_world OFF","dev_sandbox_freeze_world":false}' "${lines[6]}" || fail "the freeze is off"
pass
