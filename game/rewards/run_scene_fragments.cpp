// The scene's side of the Holvar Fragment figures: one snapshot of the run's
// fields, handed to the arithmetic of game/rewards/fragment_rewards.h.
#include "game/meta/difficulty_tiers.h"
#include "game/rewards/fragment_rewards.h"
#include "game/run_scene.h"

namespace game {

// Built anew on every call and kept nowhere, so each figure below follows the fields as they stand
// at that moment. Two figures agree only if no field changed between their calls.
FragmentRunState RunScene::_fragment_run_state() const {
  FragmentRunState run;
  run.shard_count = shard_count;
  run.highest_stage_reached = highest_stage_reached;
  run.current_stage_part = current_stage_part;
  run.hazard_gates_passed = hazard_gates_passed;
  // The live distance, not the last_run_distance that the history entry takes.
  run.distance = distance;
  run.run_elapsed_seconds = run_elapsed_seconds;
  run.run_boss_bonus_fragments = run_boss_bonus_fragments;
  run.risk_reward_level = _category_level(UpgradeCategory::risk_reward);
  run.collection_level = _category_level(UpgradeCategory::collection);
  run.defense_level = _category_level(UpgradeCategory::defense);
  run.relic_hunger_level = relic_hunger_level;
  run.gate_runner_level = gate_runner_level;
  run.starting_tier_id = active_difficulty_tier_id;
  // Taken from the same method _apply_reward_multiplier uses, so the snapshot and a value scaled
  // directly share one multiplier.
  run.reward_multiplier = _current_reward_multiplier();
  run.run_modifier_name = current_run_modifier_name;
  run.spark_refinery = _holvar_node_unlocked(HolvarNodeId::spark_refinery);
  run.gate_ledger = _holvar_node_unlocked(HolvarNodeId::gate_ledger);
  run.risk_insight = _holvar_node_unlocked(HolvarNodeId::risk_insight);
  run.storm_bargain = _holvar_node_unlocked(HolvarNodeId::storm_bargain);
  run.banked_heat = _holvar_node_unlocked(HolvarNodeId::banked_heat);
  run.salvage_contract = _holvar_node_unlocked(HolvarNodeId::salvage_contract);
  return run;
}

// Hands over the difficulty, modifier and kit factors; how they combine is settled in
// reward_multiplier alone.
double RunScene::_current_reward_multiplier() const {
  return reward_multiplier(difficulty_reward_multiplier, current_run_modifier_reward_multiplier,
                           starter_kit_reward_multiplier);
}

std::int64_t RunScene::_apply_reward_multiplier(double value) const {
  return apply_reward_multiplier(value, _current_reward_multiplier());
}

std::int64_t RunScene::_total_stage_parts_cleared() const { return total_stage_parts_cleared(_fragment_run_state()); }
std::int64_t RunScene::_calculate_potential_fragments() const { return potential_fragments(_fragment_run_state()); }
// Base and potential are one figure here, so a change to the potential changes both.
std::int64_t RunScene::_calculate_base_fragments() const { return _calculate_potential_fragments(); }
std::int64_t RunScene::_extract_build_bonus() const { return extract_build_bonus(_fragment_run_state()); }
std::int64_t RunScene::_predicted_extract_fragments() const { return predicted_extract_fragments(_fragment_run_state()); }
double RunScene::_failed_reward_multiplier() const { return failed_reward_multiplier(_fragment_run_state()); }
std::int64_t RunScene::_predicted_failed_fragments() const { return predicted_failed_fragments(_fragment_run_state()); }
std::string RunScene::_build_reward_note() const { return build_reward_note(_fragment_run_state()); }
std::string RunScene::_short_reward_note(const std::string& note) const { return short_reward_note(note); }

// Settles from the same kind of snapshot as the predictions. The method is const and banks
// nothing: the caller has to store the returned settlement, and must call while the fields still
// describe the finished run.
FragmentSettlement RunScene::_settle_run_fragments(bool extracted) const {
  return settle_run_fragments(_fragment_run_state(), extracted);
}

}  // namespace game
