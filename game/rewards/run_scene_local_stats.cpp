// The scene's side of the local stats: it gathers the facts the rules of
// local_stats.h read (the run's counters, the bests, the history, the kit and
// board state) and writes back what a settled run changes.
#include <algorithm>
#include <cmath>

#include "game/meta/difficulty_tiers.h"
#include "game/rewards/local_stats.h"
#include "game/rewards/run_history.h"
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

namespace {

// The separator goes in once out holds text, so an empty part after text still leaves its
// separator: joined with "\n", {"A", "", "B"} becomes "A\n\nB". _local_stats_body_text gets its
// blank lines this way.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}



}  // namespace

// -- Reading the history and the challenge facts ---------------------------------------------

std::vector<StatsRunEntry> RunScene::_local_stats_history() const {
  // Each entry goes through its JSON form, the same conversion _update_local_retention_after_run
  // applies to the newest entry, so both read a run alike. The copy keeps run_history's order and
  // is built again on each call.
  std::vector<StatsRunEntry> out;
  out.reserve(run_history.size());
  for (const RunHistoryEntry& entry : run_history) out.push_back(StatsRunEntry::from_json(entry.to_json()));
  return out;
}

// During settlement the bests read here already include the run just ended, because
// _award_run_rewards raises them first.
ChallengeFacts RunScene::_local_challenge_facts() const {
  ChallengeFacts f;
  f.run_stage = highest_stage_reached;
  f.run_gates = hazard_gates_passed;
  f.run_targets = targets_destroyed;
  f.last_end_reason = last_run_end_reason;
  f.active_kit_id = active_starter_kit_id;
  f.best_stage = best_stage_persistent;
  f.best_gates = best_gates_persistent;
  f.best_targets = best_targets_persistent;
  const std::vector<StatsRunEntry> history = _local_stats_history();
  f.history_extract_after_stage_2 = history_has_extract_after_stage(history, 2);
  f.history_non_default_kit = history_has_non_default_kit(history);
  f.kept_done = local_challenges_done;
  return f;
}

// -- The settlement's step --------------------------------------------------------------------

void RunScene::_update_local_stats_from_last_run(const StatsRunEntry& entry) {
  // Must run once per settled run, because the totals below are added to and a second call would
  // count the run twice. It expects the last_* figures and last_local_best_changes to be set and
  // the run to be in run_history already, since the trend and the challenge rules read that
  // history.
  note_operation("_update_local_stats_from_last_run");
  // 1. Runs and their ends.
  ++lifetime_total_runs;
  // The exact text "Extracted" decides; any other reason counts as a failure. Extractions plus
  // failures therefore grow in step with lifetime_total_runs.
  if (last_run_end_reason == "Extracted") {
    ++lifetime_extractions;
    ++lifetime_holvar_gate_banks;
  } else {
    ++lifetime_failures;
  }
  // 2. What the run did.
  lifetime_banked_fragments += last_banked_fragments;
  lifetime_salvage_fragments += last_salvage_fragments;
  lifetime_lost_fragments += last_lost_fragments;
  lifetime_run_sparks += shard_count;
  lifetime_holvar_gates_passed += hazard_gates_passed;
  lifetime_cracked_blockers += targets_destroyed;
  lifetime_shots_fired += shots_fired;
  lifetime_ammo_pickups += ammo_pickups_collected;
  lifetime_dash_uses += run_dash_uses;
  lifetime_slow_pulse_uses += run_slow_pulse_uses;
  lifetime_heavy_core_seconds += run_heavy_core_seconds;
  lifetime_slow_step_seconds += run_slow_step_seconds;
  lifetime_magnet_jam_seconds += run_magnet_jam_seconds;
  lifetime_boss_attempts += run_boss_attempts;
  lifetime_boss_wins += run_boss_wins;
  // 3. What the run improved.
  std::vector<std::string> signals;
  // These two texts mean that no best was raised; anything else becomes the first signal. The
  // order of the pushes matters, as the summary keeps the first three.
  if (last_local_best_changes != "No new local bests" && last_local_best_changes != "No completed run yet")
    signals.push_back(plat::format("New local best: %s", last_local_best_changes));
  if (run_boss_wins > 0) signals.push_back("Boss cleared");
  // Time, bank, gate stage and single-run XP have their bests raised here, while distance, stage,
  // Sparks, gates and blockers were raised in _award_run_rewards. The comparison is strict: with a
  // best of 90.0 seconds, another run of 90.0 adds no signal.
  if (run_elapsed_seconds > best_time_seconds_persistent) {
    best_time_seconds_persistent = run_elapsed_seconds;
    signals.push_back(plat::format("Longest run %.1fs", run_elapsed_seconds));
  }
  if (last_banked_fragments > best_banked_fragments_persistent) {
    best_banked_fragments_persistent = last_banked_fragments;
    signals.push_back(plat::format("Best bank %dF", last_banked_fragments));
  }
  // The larger of the scene's figure and the entry's. The entry gives holvar_gate_stage if
  // present, else extraction_gate_stage, else 0: with 2 in the scene, no holvar_gate_stage and an
  // extraction_gate_stage of 3, the result is 3.
  const std::int64_t gate_stage =
      std::max(last_extraction_gate_reached, entry.holvar_gate_stage.value_or(entry.extraction_gate_stage.value_or(0)));
  if (gate_stage > best_holvar_gate_stage_persistent) {
    best_holvar_gate_stage_persistent = gate_stage;
    signals.push_back(plat::format("Best Holvar Gate Stage %d", gate_stage));
  }
  if (last_player_xp_earned > best_player_xp_single_run) {
    best_player_xp_single_run = last_player_xp_earned;
    signals.push_back(plat::format("Best run XP %d", last_player_xp_earned));
  }
  // 4. The kit's and the tier's best runs.
  _update_record_bucket(kit_records, active_starter_kit_id, _starter_kit_data(active_starter_kit_id).name, entry,
                        signals, "Kit");
  // Keyed by the tier the run was played on, not by selected_difficulty_tier_id, which
  // _next_action_suggestion looks up. Coming last, a signal added here reaches the summary when
  // fewer than three precede it.
  _update_record_bucket(difficulty_records, active_difficulty_tier_id,
                        difficulty_tier_data(active_difficulty_tier_id).name, entry, signals, "Difficulty");
  // 5. The summary line.
  if (signals.empty()) {
    last_improvement_signal_summary = plat::format("No new record. %s", _recent_run_trend_summary());
  } else {
    // The minimum keeps resize from growing the vector with empty strings: five signals are cut to
    // three, two stay two.
    signals.resize(std::min<std::size_t>(signals.size(), 3));
    last_improvement_signal_summary = join(signals, " | ");
  }
  // A challenge done stays done: the save keeps it once its run scrolls out of
  // the history.
  const ChallengeFacts facts = _local_challenge_facts();
  // The facts are taken once before the loop, so ids added here do not affect later checks in this
  // pass. The find keeps the stored ids unique when a challenge passes the test again after
  // another run.
  for (const LocalChallenge& c : LOCAL_CHALLENGES)
    if (local_challenge_completed(c.id, facts) &&
        std::find(local_challenges_done.begin(), local_challenges_done.end(), c.id) == local_challenges_done.end())
      local_challenges_done.emplace_back(c.id);
  // 6.
  _update_local_stats_ui();
}

bool RunScene::_update_record_bucket(RecordBuckets& records, std::string_view key, std::string_view label,
                                     const StatsRunEntry& entry, std::vector<std::string>& signals,
                                     std::string_view prefix) {
  return update_record_bucket(records, key, label, entry, signals, prefix);
}

std::int64_t RunScene::_entry_local_record_score(const StatsRunEntry& entry) { return entry_local_record_score(entry); }

// -- Trend and challenges ---------------------------------------------------------------------

std::string RunScene::_recent_run_trend_summary() const { return recent_run_trend_summary(_local_stats_history()); }

double RunScene::_history_average(HistoryField field, std::size_t start_index, std::size_t count) const {
  return history_average(_local_stats_history(), field, start_index, count);
}

std::span<const LocalChallenge> RunScene::_local_challenge_registry() { return LOCAL_CHALLENGES; }

// Gathers all facts anew, the history conversion included, so code that tests several ids should
// take the facts once and reuse them, as _next_action_suggestion does.
bool RunScene::_challenge_completed(std::string_view challenge_id) const {
  return local_challenge_completed(challenge_id, _local_challenge_facts());
}

int RunScene::_completed_local_challenge_count() const {
  return completed_local_challenge_count(_local_challenge_facts());
}

// True once the whole registry is done, not just one challenge.
bool RunScene::_local_challenge_completed() const {
  return _completed_local_challenge_count() >= static_cast<int>(LOCAL_CHALLENGES.size());
}

// Replaces three bests in the present facts with the caller's values. _award_run_rewards takes
// this count before raising the bests and compares it with _completed_local_challenge_count
// afterwards, to see whether the run finished a challenge. The order is stage, targets, gates; all
// are std::int64_t, so swapped arguments would still compile.
int RunScene::_completed_persistent_challenge_count(std::int64_t previous_stage, std::int64_t previous_targets,
                                                    std::int64_t previous_gates) const {
  ChallengeFacts f = _local_challenge_facts();
  f.best_stage = previous_stage;
  f.best_targets = previous_targets;
  f.best_gates = previous_gates;
  return completed_persistent_challenge_count(f);
}

bool RunScene::_history_has_extract_after_stage(std::int64_t stage_target) const {
  return history_has_extract_after_stage(_local_stats_history(), stage_target);
}

bool RunScene::_history_has_non_default_kit() const { return history_has_non_default_kit(_local_stats_history()); }

// Returns the first advice that applies, so the order of the checks is the priority: open
// challenges, a kit to buy, board nodes, then the best distance, which has no condition and so
// guarantees an answer.
std::string RunScene::_next_action_suggestion() const {
  const ChallengeFacts f = _local_challenge_facts();
  if (!local_challenge_completed("LOCAL-HOLVAR-001", f)) return "Reach Stage 2: dodge hazards and collect yellow Sparks.";
  if (!local_challenge_completed("LOCAL-HOLVAR-002", f)) return "Reach Stage 2, then BANK at a Holvar Gate.";
  // The figure is the better of this run and the stored best, capped at 4: with 3 gates now and a
  // best of 2 it reads "best 3/4".
  if (!local_challenge_completed("LOCAL-HOLVAR-003", f))
    return plat::format("Pass 4 hazard gates in one run (best %d/4).",
                        std::min<std::int64_t>(4, std::max(hazard_gates_passed, best_gates_persistent)));
  if (!local_challenge_completed("LOCAL-HOLVAR-004", f)) return "Collect blue Ammo; shoot 2 teal blockers in one run.";
  // Needs an unlocked kit other than the default. Without one the loop ends without returning and
  // the checks go on to purchases, instead of asking for a choice the player does not have.
  if (!local_challenge_completed("LOCAL-HOLVAR-005", f)) {
    for (const StarterKitData& kit : _starter_kit_registry())
      if (kit.id != DEFAULT_STARTER_KIT_ID && _starter_kit_is_unlocked(kit.id))
        return plat::format("Choose %s in Starter Kits, then start a run.", kit.name);
  }
  // The first purchasable kit in registry order is named, which need not be the cheapest.
  for (const StarterKitData& kit : _starter_kit_registry())
    if (_kit_can_purchase(kit.id))
      return plat::format("Buy %s for %dF in Starter Kits.", kit.name,
                          VelithKitProgress::COSTS[static_cast<std::size_t>(VelithKitProgress::index(kit.id))]);
  // Ember, Anchor and Wayfinder come before the rest of the board. Each is suggested while it is
  // locked and the fragments cover its cost; holding exactly the cost is enough.
  if (!_holvar_node_unlocked(HolvarNodeId::ember_node) && total_holvar_fragments >= EMBER_NODE_COST)
    return "Unlock Ember Node (+1 starting Run Spark).";
  if (!_holvar_node_unlocked(HolvarNodeId::anchor_node) && total_holvar_fragments >= ANCHOR_NODE_COST)
    return "Unlock Anchor Node (softer future runs).";
  if (!_holvar_node_unlocked(HolvarNodeId::wayfinder_node) && total_holvar_fragments >= WAYFINDER_NODE_COST)
    return "Unlock Wayfinder Node (first Artifact sooner).";
  for (const HolvarBoardNodeData& node : _holvar_board_node_registry()) {
    const auto id = holvar_node_id_from_text(node.id);
    // An id that does not parse must be ruled out first, because the comparisons after it
    // dereference the optional. The three nodes handled above are skipped too, along with the root
    // and preview-only nodes.
    if (!id || *id == HolvarNodeId::holvar_core_root || *id == HolvarNodeId::ember_node ||
        *id == HolvarNodeId::anchor_node || *id == HolvarNodeId::wayfinder_node || node.preview_only)
      continue;
    if (!_holvar_node_unlocked(*id) && _holvar_node_available(node) && total_holvar_fragments >= node.cost)
      return plat::format("Unlock %s on the Holvar Board.", node.name);
  }
  // A tier without a record gives a null bucket, and the line then shows 0. A tier id missing from
  // the registry keeps the words "this tier".
  const RecordBucket* bucket = difficulty_records.find(selected_difficulty_tier_id);
  std::string tier_name = "this tier";
  for (const DifficultyTierData& tier : difficulty_tier_registry())
    if (tier.id == selected_difficulty_tier_id) tier_name = std::string(tier.name);
  return plat::format("Beat your best distance: %d on %s.", bucket ? bucket->distance : 0, tier_name);
}

// -- Texts ---------------------------------------------------------------------------------------

std::string RunScene::_record_summary_line(const RecordBuckets& records, std::string_view key, std::string_view label) {
  return record_summary_line(records, key, label);
}

// Each registered kit gets a line in registry order, whether or not it has a record, since the
// lookup is left to record_summary_line.
std::string RunScene::_kit_records_summary() const {
  std::vector<std::string> lines;
  for (const StarterKitData& kit : _starter_kit_registry()) lines.push_back(record_summary_line(kit_records, kit.id, kit.name));
  return join(lines, "\n");
}

std::string RunScene::_difficulty_records_summary() const {
  std::vector<std::string> lines;
  for (const DifficultyTierData& tier : difficulty_tier_registry())
    lines.push_back(record_summary_line(difficulty_records, tier.id, tier.name));
  return join(lines, "\n");
}

std::string RunScene::_local_leaderboard_summary() const {
  return plat::format("Distance %d | Stage %d | Sparks %d | Gates %d | Blockers %d | Time %.1fs",
                      best_distance_persistent, best_stage_persistent, best_shards_persistent, best_gates_persistent,
                      best_targets_persistent, best_time_seconds_persistent);
}

std::string RunScene::_local_progress_result_line() const {
  return plat::format("Runs %d | Extracts %d | Best bank %dF | Local bests: %s", lifetime_total_runs,
                      lifetime_extractions, best_banked_fragments_persistent, _local_leaderboard_summary());
}

std::string RunScene::_challenge_status_summary() const { return challenge_status_summary(_local_challenge_facts()); }

std::string RunScene::_next_open_challenge_text() const { return next_open_challenge_text(_local_challenge_facts()); }

std::string RunScene::_local_stats_body_text() const {
  // The extraction rate in whole percent. The test for zero runs avoids a division by zero, and
  // llround rounds halves away from zero: 2 of 3 gives 67, and 1 of 8, exactly 12.5, gives 13.
  const std::int64_t rate =
      lifetime_total_runs > 0
          ? static_cast<std::int64_t>(std::llround(static_cast<double>(lifetime_extractions) * 100.0 /
                                                   static_cast<double>(lifetime_total_runs)))
          : 0;
  // The order here is the order on screen, and the "" entries become the blank lines between
  // sections. Blocks such as the kit records are single entries that bring their own line breaks.
  const std::vector<std::string> lines = {
      "PLAYER PROGRESS",
      plat::format("Runs %d | Extracts %d | Fails %d | Extract rate %d%%", lifetime_total_runs, lifetime_extractions,
                   lifetime_failures, rate),
      _player_level_progress_line(),
      "",
      "LOCAL BESTS",
      plat::format("Best distance %d | Best stage %d | Best bank %dF", best_distance_persistent, best_stage_persistent,
                   best_banked_fragments_persistent),
      "",
      "HOLVAR GATE / BANKING",
      plat::format("Holvar Fragments banked %dF | salvaged %dF | lost %dF", lifetime_banked_fragments,
                   lifetime_salvage_fragments, lifetime_lost_fragments),
      "",
      "RECORDS",
      plat::format("Holvar Gate best Stage %d | Best run XP %d", best_holvar_gate_stage_persistent,
                   best_player_xp_single_run),
      plat::format("Boss attempts %d | Boss clears %d", lifetime_boss_attempts, lifetime_boss_wins),
      "Top distances:",
      _arcade_leaderboard_summary(5),
      "",
      "RUN TOOLS",
      plat::format("Dash/Burst %d | Slow Pulse %d | Shots %d | Ammo pickups %d | Cracked blockers %d", lifetime_dash_uses,
                   lifetime_slow_pulse_uses, lifetime_shots_fired, lifetime_ammo_pickups, lifetime_cracked_blockers),
      "",
      "KIT RECORDS",
      _kit_records_summary(),
      "",
      "RECENT TREND",
      _recent_run_trend_summary(),
      "",
      "DIFFICULTY RECORDS",
      _difficulty_records_summary(),
      "",
      "RECENT RUNS",
      run_history_summary_limited(run_history, static_cast<int>(LOCAL_STATS_RECENT_WINDOW)),
      "",
      "LOCAL RECORDS / OPTIONAL WEB SHARE",
      // clang-format off
      "Personal records, the local arcade board, and run history are saved on this device. A qualifying Web run may be renamed and optionally submitted to the client-submitted global alpha board; local records remain authoritative.",
      // clang-format on
  };
  return join(lines, "\n");
}

// The label may be null, and its text is then not built; the main menu's leaderboard is refreshed
// either way.
void RunScene::_update_local_stats_ui() {
  if (local_stats_body_label) local_stats_body_label->set_text(_local_stats_body_text());
  _update_main_menu_leaderboard_ui();
}

}  // namespace game
