// The run's settlement: when a run ends, what it earned is paid once, staged
// and saved in one save, and the results screen is filled from it.
//
// The fragments come from the run's fragment figures (the same figures the
// bank button shows), the XP from the player levels, the raised bests from
// game/rewards/run_settlement.h and the tier clear from VelithTierMastery;
// the scene only keeps the outcome in its fields. A save that fails keeps
// everything in memory for this session and says so where the player looks.
#include "game/meta/palette.h"
#include "game/meta/velith_tier_mastery.h"
#include "game/rewards/fragment_rewards.h"
#include "game/rewards/local_stats.h"
#include "game/rewards/run_history.h"
#include "game/rewards/run_settlement.h"
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

namespace {

// A run whose result the tier record already holds, or whose tier changed
// under it, is shown as such instead of leaving the last run's results up.
constexpr std::string_view RUN_NOT_SETTLED_NOTICE =
    "This run was not settled: its result is already recorded or its tier changed. Nothing was paid or saved.";

}  // namespace

LocalBests RunScene::_persistent_local_bests() const {
  return {best_distance_persistent, best_stage_persistent, best_shards_persistent, best_gates_persistent,
          best_targets_persistent};
}

LocalBests RunScene::_run_local_bests() const {
  return {distance, highest_stage_reached, shard_count, hazard_gates_passed, targets_destroyed};
}

bool RunScene::_settlement_blocked_by_mastery() const {
  if (mastery_run_serial <= 0) return false;
  return mastery_run_serial <= tier_mastery.settled_run || active_difficulty_tier_id != mastery_starting_tier;
}

void RunScene::_award_run_rewards(const std::string& end_reason) {
  note_operation("_award_run_rewards");
  // 1. Guards: a run is paid at most once; a run whose result the tier record
  // already holds, or whose tier changed under it, is not paid at all.
  if (results_awarded) return;
  if (_settlement_blocked_by_mastery()) {
    _show_unsettled_results_notice();
    return;
  }
  // 2.
  results_awarded = true;
  last_arcade_result_save_succeeded = false;
  last_arcade_result_save_notice.clear();
  // 3. The run's figures.
  const bool extracted = end_reason == "Extracted";
  last_run_end_reason = end_reason;
  last_run_shards = shard_count;
  last_run_distance = distance;
  last_run_time_seconds = run_elapsed_seconds;
  last_negative_artifact_hits = negative_artifact_hits;
  // 4. Fragments: banked in full, or the capped salvage.
  const FragmentSettlement fragments = _settle_run_fragments(extracted);
  last_potential_fragments = _calculate_potential_fragments();
  last_banked_fragments = fragments.banked;
  last_salvage_fragments = fragments.salvaged;
  last_lost_fragments = fragments.lost;
  last_holvar_fragments_earned = fragments.awarded;
  // 5.
  ++session_run_number;
  // 6.-8. The bests before and after this run.
  const LocalBests old_bests = _persistent_local_bests();
  const int challenges_before =
      _completed_persistent_challenge_count(old_bests.stage, old_bests.blockers, old_bests.gates);
  const LocalBests raised = raised_local_bests(old_bests, _run_local_bests());
  best_distance_persistent = raised.distance;
  best_stage_persistent = raised.stage;
  best_shards_persistent = raised.run_sparks;
  best_gates_persistent = raised.gates;
  best_targets_persistent = raised.blockers;
  last_local_best_changes = _local_best_change_summary(old_bests.distance, old_bests.stage, old_bests.run_sparks,
                                                       old_bests.gates, old_bests.blockers);
  // 9.
  total_holvar_fragments += fragments.awarded;
  // 10. XP; a level reached may add fragments of its own.
  const PlayerXpGain gain = _apply_player_xp_gain(_calculate_run_xp(end_reason));
  // 11. History, lifetime stats, records, goal and next action.
  _update_local_retention_after_run();
  // 12. The run's "YOU" entry on the arcade board when it qualifies.
  (void)_handle_arcade_leaderboard_after_run();
  // 13.
  _stage_mastery_result(end_reason);
  // 14. The one save of the settlement.
  (void)_persist_awarded_run_result();
  // 15.
  _update_results_ui();
  _update_holvar_board_ui();
  _update_build_identity_labels();
  // 16. One celebration, the first that applies.
  if (_show_level_up_celebration(gain)) return;
  if (_completed_local_challenge_count() > challenges_before) {
    _show_juice_feedback("challenge", "Challenge complete", VISUAL_HOLVAR_COLOR, 1.2, 0.16, 0.11);
    return;
  }
  if (last_local_best_changes != NO_NEW_LOCAL_BESTS) {
    _show_juice_feedback("record", plat::format("NEW LOCAL BEST - %s", last_local_best_changes), VISUAL_REWARD_COLOR,
                         1.6, 0.18, 0.13);
    _update_hud(plat::format("New local best: %s. Records and Personal Stats updated.", last_local_best_changes));
  }
}

void RunScene::_update_local_retention_after_run() {
  _record_run_history();
  if (!run_history.empty()) _update_local_stats_from_last_run(StatsRunEntry::from_json(run_history.front().to_json()));
  last_goal_summary =
      _local_goal_result_summary(_completed_local_challenge_count(), static_cast<int>(LOCAL_CHALLENGES.size()));
  last_next_action = _next_action_suggestion();
}

std::string RunScene::_local_best_change_summary(std::int64_t previous_best_distance,
                                                 std::int64_t previous_best_stage,
                                                 std::int64_t previous_best_shards,
                                                 std::int64_t previous_best_gates,
                                                 std::int64_t previous_best_targets) const {
  return local_best_change_summary(
      {previous_best_distance, previous_best_stage, previous_best_shards, previous_best_gates, previous_best_targets},
      _run_local_bests());
}

void RunScene::_stage_mastery_result(const std::string& reason) {
  if (mastery_run_serial <= 0 || _dev_sandbox_save_guard_active()) return;
  MasteryRunResult run;
  run.serial = mastery_run_serial;
  run.run_id = mastery_run_id;
  run.starting_tier = mastery_starting_tier;
  run.distance = _mastery_scored_distance();
  run.reason = reason;
  run.bank_validated = mastery_bank_validated;
  run.clear_pending = _mastery_clear_pending();
  // Staged on top of a copy still waiting for its save, so no earlier clear is dropped.
  MasteryStaging staging = VelithTierMastery::stage_result(tier_mastery, pending_tier_mastery, run);
  if (!staging.staged) return;
  pending_tier_mastery = std::move(staging.record);
  if (staging.clear_recorded) last_mastery_notice = staging.notice;
}

void RunScene::_show_unsettled_results_notice() {
  if (results_headline_label)
    results_headline_label->set_text(plat::format("%s • NOT SETTLED", plat::to_upper_ascii(failed ? std::string("Failed") : std::string("Extracted"))));
  if (results_next_action_label) results_next_action_label->set_text("Next: Press R or Restart for a new run.");
  if (results_summary_label) results_summary_label->set_text(std::string(RUN_NOT_SETTLED_NOTICE));
  _update_hud(std::string(RUN_NOT_SETTLED_NOTICE));
}

std::string RunScene::_run_end_status_line(std::string_view settled_line) const {
  if (!results_awarded) return std::string(RUN_NOT_SETTLED_NOTICE);
  if (!last_arcade_result_save_succeeded && !last_arcade_result_save_notice.empty())
    return last_arcade_result_save_notice;
  return std::string(settled_line);
}

}  // namespace game
