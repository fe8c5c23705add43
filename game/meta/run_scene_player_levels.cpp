// RunScene player level and XP: the run's XP and the level-up.
//
// The curve, the rewards and the level-up loop are PlayerLevels'
// (game/meta/player_levels.h); the scene hands it its level, XP and wallet,
// keeps the gain's outcome in its last-gain fields and refreshes what a new
// level shows: the kit selector, the craft, the stage and lane guides, the
// Style Index and the menu's lines. Nothing here saves.
#include <string>

#include "game/run_scene.h"
#include "game/meta/palette.h"
#include "game/meta/player_levels.h"
#include "game/meta/velith_kit_progress.h"
#include "platform/strings.h"

namespace game {

std::int64_t RunScene::_player_xp_required_for_level(std::int64_t level) {
  return PlayerLevels::xp_required_for_level(level);
}

std::int64_t RunScene::_player_xp_to_next_level() const {
  return PlayerLevels::xp_to_next_level(player_level, player_xp);
}

std::string RunScene::_player_level_progress_line() const {
  if (player_level >= PLAYER_LEVEL_MAX)
    return plat::format("Player Level %d MAX | Style unlocks: %s", player_level, _basic_style_unlock_summary());
  return plat::format("Player Level %d | XP %d/%d | Next in %d XP", player_level, player_xp,
                      _player_xp_required_for_level(player_level), _player_xp_to_next_level());
}

std::int64_t RunScene::_calculate_raw_run_xp(const std::string& end_reason) const {
  PlayerLevels::RunCounters run;
  run.elapsed_seconds = run_elapsed_seconds;
  run.highest_stage = highest_stage_reached;
  run.gate_stage = last_extraction_gate_reached;
  run.run_sparks = shard_count;
  run.hazard_gates = hazard_gates_passed;
  run.artifacts = static_cast<std::int64_t>(run_upgrade_history.size());
  run.targets_destroyed = targets_destroyed;
  run.boss_xp_bonus = run_boss_xp_bonus;
  return PlayerLevels::raw_run_xp(run, end_reason == "Extracted");
}

std::int64_t RunScene::_calculate_run_xp(const std::string& end_reason) const {
  if (_dev_sandbox_save_guard_active()) return 0;
  const bool extracted = end_reason == "Extracted";
  return VelithKitProgress::earned_xp(_calculate_raw_run_xp(end_reason),
                                      static_cast<double>(_mastery_scored_distance()), run_elapsed_seconds,
                                      extracted ? PlayerLevels::EXTRACTED_FLAT_XP : PlayerLevels::FAILED_FLAT_XP);
}

PlayerXpGain RunScene::_apply_player_xp_gain(std::int64_t amount) {
  note_operation("_apply_player_xp_gain");
  PlayerXpGain gain = PlayerLevels::apply_xp_gain({player_level, player_xp, total_holvar_fragments}, amount);
  last_player_xp_earned = gain.xp_earned;
  last_player_level_before = gain.level_before;
  last_player_level_after = gain.level_after;
  last_level_reward_summary = gain.reward_summary;
  if (gain.level_rose()) {
    _populate_starter_kit_selector();
    _apply_player_visual_identity();
    _apply_stage_visual_identity();
    _update_lane_guides();
    _update_style_index_ui();
    _update_build_identity_labels();
  }
  return gain;
}

std::string RunScene::_grant_player_level_reward(std::int64_t level) {
  return std::string(PlayerLevels::grant_reward(total_holvar_fragments, level));
}

bool RunScene::_show_level_up_celebration(const PlayerXpGain& gain) {
  if (!gain.level_rose()) return false;
  _show_juice_feedback("level", plat::format("Level Up! L%d", gain.level_after), VISUAL_REWARD_COLOR, 1.4, 0.16,
                       0.11);
  return true;
}

}  // namespace game
