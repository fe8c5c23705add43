// The results screen shown when a run ends: a headline, the next step to try
// and what the run earned, with its details folded away until the player asks
// for them. The settlement (run_scene_settlement.cpp) fixes the figures and
// this screen shows them; a purchase made from the results refreshes it.
#include <algorithm>
#include <string>
#include <vector>

#include "game/meta/player_levels.h"
#include "game/rewards/run_settlement.h"
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

namespace {

// This limit and the next go to clipped_result_text for the artifact and board summaries, whose
// length depends on what the player holds.
constexpr std::size_t RESULT_ARTIFACT_SUMMARY_MAX_CHARS = 56;
constexpr std::size_t RESULT_BOARD_SUMMARY_MAX_CHARS = 78;
constexpr std::string_view SAVED_LOCALLY_PRIMARY_LINE = "SAVED LOCALLY • PROGRESS, REWARDS, RECORDS, AND HISTORY";
constexpr std::string_view SAVED_LOCALLY_DETAILED_LINE = "SAVED LOCALLY: progress, rewards, records, and history";
// What the improvement line holds before any run was compared.
constexpr std::string_view NO_COMPLETED_RUN = "No completed run yet";

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

// Before a settlement the redraw returns early, but the flag has still flipped, so the new state
// shows with the next settled results.
void RunScene::_toggle_results_details() {
  note_operation("_toggle_results_details");
  // (A waiting optional rename is dismissed here once the leaderboard entry exists.)
  results_details_expanded = !results_details_expanded;
  _update_results_ui();
}

// Does nothing until results_awarded is set. The guard also protects the text of
// _show_unsettled_results_notice, which writes to the same labels while the flag is false and
// would otherwise be replaced by an earlier run's figures. Each label may be null and is then
// skipped.
void RunScene::_update_results_ui() {
  if (!results_awarded) return;
  last_next_action = _next_action_suggestion();  // a purchase since the run may change it
  if (results_headline_label) results_headline_label->set_text(_results_headline_summary());
  if (results_next_action_label) results_next_action_label->set_text(plat::format("Next: %s", last_next_action));
  if (results_details_button) results_details_button->set_text("Details");
  if (results_summary_label)
    results_summary_label->set_text(joined_lines(results_details_expanded ? _detailed_result_lines()
                                                                          : _primary_result_lines()));
  _apply_interface_theme();
}

// Distance and time are the copies made at settlement, while the stage is the live
// highest_stage_reached. A run may read "EXTRACTED • D1200 • 95.3s • STAGE 4".
std::string RunScene::_results_headline_summary() const {
  return plat::format("%s • D%d • %.1fs • STAGE %d", plat::to_upper_ascii(last_run_end_reason), last_run_distance,
                      last_run_time_seconds, highest_stage_reached);
}

// The exact reason "Extracted" picks the banked form; any other reason shows what was salvaged and
// lost.
std::string RunScene::_results_fragment_score_summary() const {
  if (last_run_end_reason == "Extracted") return plat::format("Banked %dF", last_banked_fragments);
  return plat::format("Salvaged %dF | Lost %dF", last_salvage_fragments, last_lost_fragments);
}

std::string RunScene::_level_reward_result_line() const {
  if (last_level_reward_summary.empty()) return {};
  return plat::format("LEVEL REWARDS: %s", last_level_reward_summary);
}

namespace {

// The last line of both lists: saved, or why not.
std::string save_result_line(bool settled, bool saved, const std::string& notice, std::string_view saved_line) {
  // A successful save takes precedence over any notice. Otherwise the notice is shown, and with no
  // notice the empty result tells both lists to add no line.
  if (settled && saved) return std::string(saved_line);
  if (!notice.empty()) return plat::to_upper_ascii(notice);
  return {};
}

}  // namespace

// Optional parts are tested before they are pushed, because joined_lines would turn an empty entry
// into a blank line on the screen.
std::vector<std::string> RunScene::_primary_result_lines() const {
  std::vector<std::string> lines;
  lines.push_back(boss_tally_result_line(run_boss_wins, run_boss_escapes, last_run_shards,
                                         static_cast<std::int64_t>(run_upgrade_history.size())));
  lines.push_back(fragment_result_line(last_run_end_reason == "Extracted", last_banked_fragments,
                                       last_salvage_fragments, last_lost_fragments, last_player_xp_earned));
  if (!last_mastery_notice.empty()) lines.push_back(last_mastery_notice);
  lines.push_back(plat::format("LEVEL %d → %d", last_player_level_before, last_player_level_after));
  // The init statement keeps reward local to the if, so the string is built once, tested, and then
  // moved into the list.
  if (std::string reward = _level_reward_result_line(); !reward.empty()) lines.push_back(std::move(reward));
  // An empty summary and the two placeholder texts carry no result worth a line, so they are left
  // out.
  if (!last_improvement_signal_summary.empty() && last_improvement_signal_summary != NO_NEW_LOCAL_BESTS &&
      last_improvement_signal_summary != NO_COMPLETED_RUN)
    lines.push_back(plat::to_upper_ascii(last_improvement_signal_summary));
  if (std::string saved = save_result_line(results_awarded, last_arcade_result_save_succeeded,
                                           last_arcade_result_save_notice, SAVED_LOCALLY_PRIMARY_LINE);
      !saved.empty())
    lines.push_back(std::move(saved));
  // The rename's outcome, once its panel has closed.
  if (!last_arcade_name_notice.empty()) lines.push_back(last_arcade_name_notice);
  return lines;
}

// Besides the last_* copies this reads live run fields such as the health, the stage part and the
// counters, so it describes the finished run as long as those have not been reset for another.
std::vector<std::string> RunScene::_detailed_result_lines() const {
  std::vector<std::string> lines;
  lines.push_back(plat::format("RUN: %s | %.1fs | D%d | Stage %d Part %d/%d", last_run_end_reason,
                               last_run_time_seconds, last_run_distance, highest_stage_reached, current_stage_part,
                               current_stage_part_count));
  lines.push_back(plat::format("[%s] %s | %s | HP %d/%d | Damage %d", active_starter_kit_symbol,
                               active_starter_kit_name, active_difficulty_tier_name, player_health,
                               PLAYER_MAX_HEALTH, run_damage_taken));
  std::string score = _results_fragment_score_summary();
  // Added when the run had at least one boss attempt; without the test, a run that met no boss
  // would show "Boss kills 0/0".
  if (run_boss_attempts > 0)
    score += plat::format(" | Boss kills %d/%d | Escapes %d | Boss bonus +%dF +%dXP", run_boss_wins,
                          run_boss_attempts, run_boss_escapes, run_boss_bonus_fragments, run_boss_xp_bonus);
  const std::string gate_note = last_extraction_gate_reached > 0
                                    ? plat::format("Reached Gate %d", last_extraction_gate_reached)
                                    : std::string("No Holvar Gate reached");
  lines.push_back(plat::format("FRAGMENTS: %s | Potential %d | Salvage %d | Lost %d | %s", score,
                               last_potential_fragments, last_salvage_fragments, last_lost_fragments, gate_note));
  lines.push_back(plat::format("Sparks %d | Gates %d | Cracked %d | Ammo %d | Shots %d", last_run_shards,
                               hazard_gates_passed, targets_destroyed, ammo_pickups_collected, shots_fired));
  lines.push_back(plat::format("PROGRESS: +%d XP | Level %d → %d | Next %d XP", last_player_xp_earned,
                               last_player_level_before, last_player_level_after, _player_xp_to_next_level()));
  if (std::string reward = _level_reward_result_line(); !reward.empty()) lines.push_back(std::move(reward));
  {
    // Folds the three-entry board summary into one line. The search resumes where the break was
    // replaced, and as " | " holds no line break the loop moves on and ends: "A\nB\nC" becomes "A
    // | B | C".
    std::string top = _arcade_leaderboard_summary_filtered(active_difficulty_tier_id, 3);
    for (std::size_t at = top.find('\n'); at != std::string::npos; at = top.find('\n', at))
      top.replace(at, 1, " | ");
    lines.push_back(plat::format("Top %s: %s", active_difficulty_tier_name, top));
  }
  lines.push_back(
      plat::format("ARTIFACTS: %s", clipped_result_text(_run_upgrade_summary(), RESULT_ARTIFACT_SUMMARY_MAX_CHARS)));
  lines.push_back(
      plat::format("BOARD: %s", clipped_result_text(_holvar_board_benefit_summary(), RESULT_BOARD_SUMMARY_MAX_CHARS)));
  lines.push_back("Holvar Gates bank the full run; failure keeps capped salvage.");
  if (std::string saved = save_result_line(results_awarded, last_arcade_result_save_succeeded,
                                           last_arcade_result_save_notice, SAVED_LOCALLY_DETAILED_LINE);
      !saved.empty())
    lines.push_back(std::move(saved));
  return lines;
}

// Combines settled figures with the names of the active kit, tier and modifier, so it has to be
// built while those still belong to the run it describes.
std::string RunScene::_result_one_line_summary() const {
  return plat::format("Run %d - %s | Lv %d +%dXP | Kit %s | %s / %s | +%d Holvar Fragments | Stage %d %s | Distance %d",
                      session_run_number, last_run_end_reason, last_player_level_after, last_player_xp_earned,
                      active_starter_kit_name, active_difficulty_tier_name, current_run_modifier_name,
                      last_holvar_fragments_earned, highest_stage_reached, _stage_name_for(highest_stage_reached),
                      last_run_distance);
}

// Names the kits whose unlock level lies above level_before and no higher than level_after. Going
// from 3 to 5 names kits of levels 4 and 5, but not 3, which was met earlier. With equal levels
// the range is empty and so is the result.
std::string RunScene::_kit_unlock_summary_for_level_range(std::int64_t level_before, std::int64_t level_after) const {
  std::string names;
  for (const StarterKitData& kit : _starter_kit_registry()) {
    if (kit.unlock_level <= level_before || kit.unlock_level > level_after) continue;
    if (!names.empty()) names += ", ";
    names += plat::to_upper_ascii(kit.name);
  }
  if (names.empty()) return {};
  // The suffix tells the player that the level alone does not give the kit.
  return names + " LEVEL MET · CLEAR + PURCHASE NEEDED";
}

}  // namespace game
