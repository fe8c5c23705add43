# The weave of ten minutes of play that runtime admission is held to: 36000
# steps, the craft weaving up and down, invincible so that the run lasts, and
# slot 1 of every Artifact offer taken. Sourced by
# tests/scenarios/admission_in_play.sh and scripts/capture-admission-plans.sh,
# which must play the very same run. The weave holds A with W and D with S:
# in the side view A and D are the slow pulse and the burst, and in the
# portal view of a boss stage they steer the craft up and down the world as
# W and S do in the side view, so it weaves through the portal corridor too.
admission_weave() {
  echo "call _dev_sandbox_toggle_invincible"
  echo "call start_run"
  for _ in $(seq 60); do  # 600 steps each
    printf '%s\n' "key W down" "key A down" "step 45" "key W up" "key A up" "key 1 tap" "step 55" "key S down" "key D down" "step 80" "key S up" "key D up" "step 40" \
      "key W down" "key A down" "step 30" "key W up" "key A up" "key 1 tap" "step 90" "key S down" "key D down" "step 35" "key S up" "key D up" "step 65" \
      "key W down" "key A down" "step 60" "key W up" "key A up" "key 1 tap" "step 30" "key S down" "key D down" "step 50" "key S up" "key D up" "step 20"
  done
}
