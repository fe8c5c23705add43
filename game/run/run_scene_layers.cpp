// What rises during a run besides the speed: the content tier (new obstacle
// layers every clear distance of scored distance, never falling) and the
// once-per-run chance to bank a tier clear.
#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/meta/velith_tier_mastery.h"
#include "platform/strings.h"

namespace game {

void RunScene::_update_encounter_layer() {
  // New obstacles wait for a calm moment. The last test also holds them back when the run time
  // already calls for a later stage than current_stage, so a layer does not arrive just ahead of a
  // stage change.
  const bool quiet = running && !paused && !failed && !upgrade_choice_active && !boss_stage_active &&
                     !boss_stage_pending && boss_exit_recovery_timer <= 0.0 && post_upgrade_ramp_timer <= 0.0 &&
                     post_upgrade_anti_spawn_death_timer <= 0.0 && hit_recovery_timer <= 0.0 &&
                     !(extraction_gate_available && extraction_gate_timer > 0.0) &&
                     _stage_for_run_time(run_elapsed_seconds) <= current_stage;
  // Nothing is lost by waiting: the target is worked out from the distance again at the next quiet
  // call, and may then skip straight over a tier.
  if (!quiet) return;
  const std::string_view target =
      VelithTierMastery::content_tier(active_difficulty_tier_id, static_cast<double>(distance));
  // Only a higher rank passes, so the layer never falls and each rise is announced once.
  if (VelithTierMastery::rank(target) <= VelithTierMastery::rank(active_encounter_tier_id)) return;
  active_encounter_tier_id = std::string(target);
  _sync_spawner_build_profile();
  _update_difficulty_hud();
  _show_feedback(plat::format("%s LAYER • new obstacles ahead", plat::to_upper_ascii(difficulty_tier_data(target).name)),
                 VISUAL_BALANCED_COLOR, 0.0);
}

std::int64_t RunScene::_mastery_scored_distance() const {
  return VelithTierMastery::mastery_scored_distance(run_elapsed_seconds, distance,
                                                    _scored_distance_from_player_position());
}

bool RunScene::_mastery_clear_pending() const {
  return VelithTierMastery::clear_pending(tier_mastery, mastery_run_serial, mastery_starting_tier,
                                          active_difficulty_tier_id, _mastery_scored_distance());
}

void RunScene::_update_mastery_bank_opportunity() {
  if (!running || paused || failed || upgrade_choice_active || boss_stage_active || boss_stage_pending) return;
  // The flag is tested first, so the clear is not evaluated again after the offer. A clear that
  // comes due during a pause or boss stage is not used up; it waits for a later call.
  if (mastery_bank_offered || !_mastery_clear_pending()) return;
  mastery_bank_offered = true;
  // Uses the ordinary gate, so a window that is already open gets its full time back.
  _activate_extraction_gate(current_stage);
  _show_feedback(VelithTierMastery::bank_offer_message(mastery_starting_tier), VISUAL_HOLVAR_COLOR, 2.8);
}

// During a boss stage the fight's own tier is returned; outside it, the layer the run has reached.
std::string RunScene::_boss_encounter_tier_id() const {
  return boss_stage_active ? boss_encounter_tier_id : active_encounter_tier_id;
}

}  // namespace game
