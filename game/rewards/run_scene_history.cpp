// RunScene run history: the settled run's entry from the scene's fields, its
// place at the front of the history, and the goal and history texts. The
// rules are the history's own (game/rewards/run_history.h).
#include "game/meta/difficulty_tiers.h"
#include "game/rewards/run_history.h"
#include "game/run_scene.h"
#include "platform/clock.h"

namespace game {

namespace {

// The clock's "YYYY-MM-DD HH:MM:SS" as ISO 8601 without a zone: date and time joined by a T.
std::string history_timestamp() {
  std::string text = plat::local_datetime_text();
  // Index 10 is the character right after the ten of YYYY-MM-DD. The size test guards the access,
  // and text that is too short or has no space there is returned unchanged.
  if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
  return text;
}

}  // namespace

// Mixes the last_ fields of the settlement with live run fields such as the gates, health and boss
// counts. It has to run once the settlement has filled the former and before anything changes the
// latter for another run.
RunHistoryEntry RunScene::_run_history_entry_for_settled_run() const {
  RunHistoryEntry e;
  e.schema_version = LOCAL_STATS_SCHEMA_VERSION;
  e.timestamp = history_timestamp();
  e.build_version = std::string(GAME_VERSION);
  e.run = session_run_number;
  e.reason = last_run_end_reason;
  e.stage = highest_stage_reached;
  e.stage_part = current_stage_part;
  e.stage_part_count = current_stage_part_count;
  e.distance = last_run_distance;
  e.time_seconds = last_run_time_seconds;
  e.shards = last_run_shards;
  e.gates = hazard_gates_passed;
  e.holvar_gate_stage = last_extraction_gate_reached;
  e.targets = targets_destroyed;
  e.negative_artifacts = last_negative_artifact_hits;
  e.health_remaining = player_health;
  e.damage_taken = run_damage_taken;
  e.health_packs = run_health_packs_collected;
  e.heavy_core_seconds = run_heavy_core_seconds;
  e.slow_step_seconds = run_slow_step_seconds;
  e.magnet_jam_seconds = run_magnet_jam_seconds;
  e.fragments = last_holvar_fragments_earned;
  e.potential_fragments = last_potential_fragments;
  e.banked_fragments = last_banked_fragments;
  e.salvage_fragments = last_salvage_fragments;
  e.lost_fragments = last_lost_fragments;
  e.player_level = last_player_level_after;
  e.player_level_before = last_player_level_before;
  e.player_xp_earned = last_player_xp_earned;
  e.boss_attempts = run_boss_attempts;
  e.boss_wins = run_boss_wins;
  e.boss_escapes = run_boss_escapes;
  e.boss_bonus_fragments = run_boss_bonus_fragments;
  e.boss_xp_bonus = run_boss_xp_bonus;
  e.dash_uses = run_dash_uses;
  e.slow_pulse_uses = run_slow_pulse_uses;
  e.ammo_pickups = ammo_pickups_collected;
  e.shots_fired = shots_fired;
  e.seed = current_run_seed;
  e.kit_id = active_starter_kit_id;
  e.kit = active_starter_kit_name;
  e.tier_id = active_difficulty_tier_id;
  // The tier's name is looked up from its id, while the kit's and modifier's names come from
  // fields of the scene. The entry holds the text itself, so reading it needs no lookup.
  e.tier = std::string(difficulty_tier_data(active_difficulty_tier_id).name);
  e.modifier_id = current_run_modifier_id;
  e.modifier = current_run_modifier_name;
  e.artifacts = run_upgrade_history;
  // The compact form: two levels in "Mobility / Burst" and one in "Risk / Reward" give "Burst2 |
  // Risk1". With no upgrade levels it is "None".
  e.build = _run_build_summary(true);
  return e;
}

// The entry is built here, so its timestamp is the moment of recording rather than the end of the
// run.
void RunScene::_record_run_history() {
  record_run_history(run_history, _run_history_entry_for_settled_run(), static_cast<std::size_t>(RUN_HISTORY_LIMIT));
}

std::string RunScene::_local_goal_result_summary(int completed_challenges, int challenge_count) const {
  // Filled by position: stage, shards, gates, targets, reason. Swapping two of the numbers could
  // still compile, so keep this in step with GoalRun's members.
  const GoalRun run{highest_stage_reached, last_run_shards, hazard_gates_passed, targets_destroyed, last_run_end_reason};
  return local_goal_result_summary(run, completed_challenges, challenge_count);
}

std::string RunScene::_local_goal_prompt(std::string_view next_action) const { return local_goal_prompt(next_action); }

std::string RunScene::_run_history_summary_limited(int limit) const {
  return run_history_summary_limited(run_history, limit);
}

// The history's own size serves as the limit, so the limit cuts nothing off; an empty history
// passes 0.
std::string RunScene::_run_history_summary() const {
  return run_history_summary_limited(run_history, static_cast<int>(run_history.size()));
}

// Passes the tier records along with the history because the history is capped at
// RUN_HISTORY_LIMIT: a tier's longest run may already have left it.
std::int64_t RunScene::_tier_longest_distance(std::string_view tier_id) const {
  return tier_longest_distance(run_history, difficulty_records, tier_id);
}

}  // namespace game
