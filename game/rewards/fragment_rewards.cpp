/*
 * Turns a run's counters into whole fragments. potential_fragments sums and caps what the run has
 * earned; the extraction and failure predictions both start from it and answer 0 when it is 0.
 * settle_run_fragments then picks between them by how the run ended, so the settlement follows the
 * same rules as the predictions shown during the run. The run record is only read, and the note
 * functions put the same bonuses and shares into text.
 */
#include "game/rewards/fragment_rewards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/meta/difficulty_tiers.h"
#include "platform/strings.h"

namespace game {

namespace {

// Stage parts run from 3 (stage 1) to 8 (stage 6 and deeper).
constexpr std::int64_t stage_part_count(std::int64_t stage) { return std::clamp<std::int64_t>(stage + 2, 3, 8); }
// total_stage_parts_cleared counts 8 parts for each stage past 5 without asking stage_part_count;
// this stops the build if the two drift apart at that border.
static_assert(stage_part_count(5) == 7 && stage_part_count(6) == 8, "stages past 5 have 8 parts");

// Stages below the highest one reached: stage 1 gives 0, stage 4 gives 3.
constexpr std::int64_t stage_depth(const FragmentRunState& run) {
  return std::max<std::int64_t>(0, run.highest_stage_reached - 1);
}

// Toward zero; the clamp only keeps the cast defined for absurd inputs.
std::int64_t truncate_whole(double value) {
  // clamp would pass a NaN through, and casting that to an integer is undefined.
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(value, -9.0e15, 9.0e15));
}

// Half away from zero.
std::int64_t round_whole(double value) { return truncate_whole(std::round(value)); }

// An id outside the list, also an empty or capitalised one, counts as below hard.
bool tier_hard_or_above(std::string_view tier_id) {
  constexpr std::array<std::string_view, 4> hard_tiers = {"hard", "expert", "master", "impossible"};
  return std::find(hard_tiers.begin(), hard_tiers.end(), tier_id) != hard_tiers.end();
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty: it would match everywhere and the loop would not
  // end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::int64_t total_stage_parts_cleared(const FragmentRunState& run) {
  // Stages 1 to 5 have 3 to 7 parts, every later one 8: summed without a walk,
  // so a read every frame costs the same at any depth.
  constexpr std::int64_t kLastGrowingStage = 5;
  constexpr std::int64_t kDeepStageParts = 8;
  // Highest stage 7 at part 3: six earlier stages, of which five give 3+4+5+6+7 = 25 and one gives
  // 8; the two finished parts bring it to 35.
  const std::int64_t earlier = std::max<std::int64_t>(0, run.highest_stage_reached - 1);
  const std::int64_t growing = std::min(earlier, kLastGrowingStage);
  std::int64_t parts = 0;
  for (std::int64_t stage = 1; stage <= growing; ++stage) parts += stage_part_count(stage);
  parts += (earlier - growing) * kDeepStageParts;
  return parts + std::max<std::int64_t>(0, run.current_stage_part - 1);
}

std::int64_t potential_fragments(const FragmentRunState& run) {
  // Each division drops its own remainder, so leftovers of one term never help to fill another.
  const std::int64_t spark_term = run.shard_count / SHARDS_PER_POTENTIAL_FRAGMENT;
  const std::int64_t stage_term = stage_depth(run);
  const std::int64_t part_term = total_stage_parts_cleared(run) / STAGE_PARTS_PER_POTENTIAL_FRAGMENT;
  const std::int64_t deep_bank_term = run.relic_hunger_level * stage_term;
  const std::int64_t gate_runner_term = run.gate_runner_level * (run.hazard_gates_passed / GATE_RUNNER_GATES_PER_FRAGMENT);
  std::int64_t board_term = 0;
  // Counts the shard term a second time, which doubles it.
  if (run.spark_refinery) board_term += run.shard_count / SHARDS_PER_POTENTIAL_FRAGMENT;
  if (run.gate_ledger) board_term += run.hazard_gates_passed / GATE_LEDGER_GATES_PER_FRAGMENT;
  if (run.risk_insight && tier_hard_or_above(run.starting_tier_id)) board_term += 1;
  const std::int64_t raw = spark_term + stage_term + part_term + deep_bank_term + gate_runner_term + board_term +
                           run.run_boss_bonus_fragments;
  // The boss bonus sits inside the cap, so the cap never cuts a boss kill away.
  const std::int64_t cap =
      MAX_BASE_POTENTIAL_FRAGMENTS +
      POTENTIAL_CAP_PER_DEEP_STAGE * std::max<std::int64_t>(0, run.highest_stage_reached - POTENTIAL_CAP_FREE_STAGES) +
      run.run_boss_bonus_fragments;
  // The inner max keeps the upper bound from falling below 0, since clamp is undefined when its
  // bounds are reversed.
  return std::clamp<std::int64_t>(raw, 0, std::max<std::int64_t>(0, cap));
}

std::int64_t extract_build_bonus(const FragmentRunState& run) {
  const std::int64_t depth = stage_depth(run);
  // The half is cut, not rounded: level 3 at depth 3 gives 9 / 2 = 4.5, so 4.
  const std::int64_t risk_term = truncate_whole(static_cast<double>(run.risk_reward_level * depth) / 2.0);
  const std::int64_t collection_term =
      truncate_whole(static_cast<double>(run.collection_level * run.shard_count) / static_cast<double>(SHARDS_PER_POTENTIAL_FRAGMENT));
  std::int64_t board_term = 0;
  if (run.storm_bargain && run.highest_stage_reached >= 2) board_term += 1;
  if (run.banked_heat && run.highest_stage_reached >= 3) board_term += 1;
  // The limit applies to the sum, so one strong term can use it up alone.
  return std::min(MAX_EXTRACT_BUILD_BONUS, risk_term + collection_term + board_term);
}

double damped_extract_multiplier(double reward_multiplier) {
  // Only the part away from 1.0 is damped: with a damping of 0.5, 1.4 would become 1.2 and 0.8
  // would become 0.9, before the limits apply.
  return std::clamp(1.0 + (reward_multiplier - 1.0) * EXTRACT_MULTIPLIER_DAMPING, EXTRACT_MULTIPLIER_MIN,
                    EXTRACT_MULTIPLIER_MAX);
}

std::int64_t predicted_extract_fragments(const FragmentRunState& run) {
  const std::int64_t potential = potential_fragments(run);
  if (potential <= 0) return 0;
  // The boss bonus is taken out before the build bonus, the pacing cap and the
  // multiplier, and added back unscaled.
  const std::int64_t boss_bonus = std::max<std::int64_t>(0, run.run_boss_bonus_fragments);
  const std::int64_t ordinary = std::max<std::int64_t>(0, potential - boss_bonus);
  const std::int64_t with_build = std::max<std::int64_t>(0, ordinary + extract_build_bonus(run));
  // The cap grows with depth and time played, so a short run rich in shards is paid no more than
  // its pace allows. Time counts in whole steps, and negative time as 0.
  const std::int64_t pacing_cap =
      EXTRACT_PACING_BASE_FRAGMENTS + stage_depth(run) +
      truncate_whole(std::max(0.0, run.run_elapsed_seconds) / EXTRACT_PACING_SECONDS_PER_FRAGMENT);
  const std::int64_t paced = std::min(with_build, pacing_cap);
  // Rounded only here, after the cap: 10 fragments at 1.25 make 12.5 and pay 13.
  const std::int64_t scaled =
      std::max<std::int64_t>(0, round_whole(static_cast<double>(paced) * damped_extract_multiplier(run.reward_multiplier)));
  return scaled + boss_bonus;
}

double failed_reward_multiplier(const FragmentRunState& run) {
  // Defense has its own limit inside the sum; the contract share comes on top of it, and the final
  // clamp holds both under the overall maximum.
  double share = FAILED_REWARD_MULTIPLIER +
                 std::min(MAX_DEFENSE_FAIL_SALVAGE, static_cast<double>(run.defense_level) * DEFENSE_FAIL_SALVAGE_PER_LEVEL);
  if (run.salvage_contract) share += SALVAGE_CONTRACT_SHARE;
  return std::clamp(share, FAILED_REWARD_MULTIPLIER, MAX_FAILED_REWARD_MULTIPLIER);
}

std::int64_t predicted_failed_fragments(const FragmentRunState& run) {
  const std::int64_t potential = potential_fragments(run);
  if (potential <= 0) return 0;
  // An early failure keeps nothing.
  if (run.highest_stage_reached <= 1 && run.distance < FAILED_SALVAGE_DISTANCE_FLOOR &&
      run.hazard_gates_passed < EARLY_FAILURE_MIN_GATES)
    return 0;
  // The boss bonus is still part of the potential here, so the share cuts it too, while an
  // extraction pays it unscaled.
  std::int64_t salvage = truncate_whole(static_cast<double>(potential) * failed_reward_multiplier(run));
  // The floors act before the multiplier, the cap after it.
  if (run.highest_stage_reached >= DEEP_SALVAGE_MIN_STAGE && potential >= DEEP_SALVAGE_MIN_POTENTIAL)
    salvage = std::max(salvage, DEEP_SALVAGE_FLOOR);
  else if (salvage <= 0 && potential >= SALVAGE_FLOOR_MIN_POTENTIAL)
    salvage = 1;
  // Leaves before the multiplier, so a salvage of nothing stays nothing.
  if (salvage <= 0) return 0;
  return std::min(FAILED_MAX_SALVAGE_FRAGMENTS,
                  apply_reward_multiplier(static_cast<double>(salvage), run.reward_multiplier));
}

std::string build_reward_note(const FragmentRunState& run) {
  std::vector<std::string> pieces;
  if (const std::int64_t bonus = extract_build_bonus(run); bonus > 0) pieces.push_back(plat::format("Build bonus +%d", bonus));
  if (const double share = failed_reward_multiplier(run); share > FAILED_REWARD_MULTIPLIER)
    pieces.push_back(plat::format("Defense salvage %d%%", round_whole(share * 100.0)));
  // Added in every case, so the note is never empty.
  pieces.push_back(plat::format("Failure salvage caps at %dF", FAILED_MAX_SALVAGE_FRAGMENTS));
  if (run.reward_multiplier != 1.0) pieces.push_back(plat::format("Tier/modifier payout x%.2f", run.reward_multiplier));
  if (!run.run_modifier_name.empty()) pieces.push_back(run.run_modifier_name);
  std::string note;
  for (const std::string& piece : pieces) note += (note.empty() ? "" : " / ") + piece;
  return note;
}

std::string short_reward_note(std::string_view note) {
  std::string text = replace_all(std::string(note), "Tier/modifier payout", "Payout");
  text = replace_all(std::move(text), "Defense salvage", "Salvage");
  // The wording is shortened before it is measured. Lengths count characters, not bytes, and the
  // cut leaves three places for the dots, so the result stays within the maximum.
  if (plat::utf8_length(text) <= SHORT_REWARD_NOTE_MAX_CHARS) return text;
  return plat::utf8_substr(text, 0, SHORT_REWARD_NOTE_MAX_CHARS - 3) + "...";
}

FragmentSettlement settle_run_fragments(const FragmentRunState& run, bool extracted) {
  FragmentSettlement settled;
  // Needed for a failed run as well, because the loss is measured against what extracting would
  // have paid: payout 20 and salvage 4 give a loss of 16.
  const std::int64_t payout = predicted_extract_fragments(run);
  if (extracted) {
    settled.banked = payout;
    settled.awarded = payout;
    return settled;
  }
  settled.salvaged = predicted_failed_fragments(run);
  settled.awarded = settled.salvaged;
  settled.lost = std::max<std::int64_t>(0, payout - settled.salvaged);
  return settled;
}

}  // namespace game
