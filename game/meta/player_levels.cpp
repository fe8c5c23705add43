/*
 * Turns a run's counters into raw XP, and turns a gain of XP into level steps with their rewards.
 * Nothing is kept here between calls: apply_xp_gain changes the level, the XP and the wallet
 * through the references in its view, and the curve and table lookups work on plain arguments.
 * raw_run_xp stands apart from the level-up loop, and its result reaches that loop only through a
 * caller.
 */
#include "game/meta/player_levels.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr std::int64_t XP_PER_STAGE_BEYOND_FIRST = 18;
constexpr std::int64_t XP_PER_GATE_STAGE = 12;  // times the deepest stage whose Holvar Gate opened
constexpr std::int64_t XP_PER_RUN_SPARK = 2;
constexpr std::int64_t XP_PER_HAZARD_GATE = 4;
constexpr std::int64_t XP_PER_ARTIFACT = 10;
constexpr std::int64_t XP_PER_TARGET = 7;
constexpr double SECONDS_PER_XP = 2.0;

// The rows are in level order, each level at most once.
constexpr bool rewards_in_level_order() {
  for (std::size_t i = 1; i < PLAYER_LEVEL_REWARDS.size(); ++i)
    if (PLAYER_LEVEL_REWARDS[i].level <= PLAYER_LEVEL_REWARDS[i - 1].level) return false;
  // The rows were just proved to rise, so the last one holds the highest level and is the only one
  // to hold against the top.
  return PLAYER_LEVEL_REWARDS.back().level <= PLAYER_LEVEL_MAX;
}
static_assert(rewards_in_level_order(), "level rewards must be in rising level order, up to the top level");

}  // namespace

std::int64_t PlayerLevels::xp_required_for_level(std::int64_t level) {
  if (level >= PLAYER_LEVEL_MAX) return 0;
  return PLAYER_LEVEL_BASE_XP + (level - 1) * PLAYER_LEVEL_XP_STEP;
}

std::int64_t PlayerLevels::xp_to_next_level(std::int64_t level, std::int64_t xp) {
  if (level >= PLAYER_LEVEL_MAX) return 0;
  return std::max<std::int64_t>(0, xp_required_for_level(level) - xp);
}

const LevelReward* PlayerLevels::reward(std::int64_t level) {
  // The pointer answered leads into the constant table, so it stays valid after the call.
  for (const LevelReward& row : PLAYER_LEVEL_REWARDS)
    if (row.level == level) return &row;
  return nullptr;
}

std::string_view PlayerLevels::grant_reward(std::int64_t& fragments, std::int64_t level) {
  const LevelReward* row = reward(level);
  if (!row) return {};
  fragments += row->fragments;
  return row->text;
}

PlayerXpGain PlayerLevels::apply_xp_gain(PlayerLevelView state, std::int64_t amount) {
  PlayerXpGain gain;
  gain.xp_earned = std::max<std::int64_t>(0, amount);
  gain.level_before = gain.level_after = state.level;
  if (gain.xp_earned == 0) return gain;
  state.xp += gain.xp_earned;
  // From level 1 with 0 XP, a gain of 500 pays 180 for level 2 and 295 for level 3 and leaves 25.
  // The wallet grows by 1, from level 2's row.
  while (state.level < PLAYER_LEVEL_MAX) {
    const std::int64_t required = xp_required_for_level(state.level);
    if (required <= 0 || state.xp < required) break;
    state.xp -= required;
    ++state.level;
    // The grant is measured as the wallet's change, so a level without a row adds 0.
    const std::int64_t wallet = state.fragments;
    const std::string_view text = grant_reward(state.fragments, state.level);
    gain.fragments_added += state.fragments - wallet;
    if (!text.empty()) gain.reward_texts.emplace_back(text);
  }
  // At the top the XP stays, held at the cost of the last step.
  if (state.level >= PLAYER_LEVEL_MAX) state.xp = std::min(state.xp, xp_required_for_level(PLAYER_LEVEL_MAX - 1));
  gain.level_after = state.level;
  for (std::size_t i = 0; i < gain.reward_texts.size(); ++i) {
    if (i > 0) gain.reward_summary += " | ";
    gain.reward_summary += gain.reward_texts[i];
  }
  return gain;
}

std::int64_t PlayerLevels::raw_run_xp(const RunCounters& run, bool extracted) {
  std::int64_t xp = RAW_XP_START;
  // Negative time counts as 0 and the odd half is dropped: 125 seconds give 62 XP.
  xp += static_cast<std::int64_t>(std::floor(std::max(0.0, run.elapsed_seconds) / SECONDS_PER_XP));
  xp += XP_PER_STAGE_BEYOND_FIRST * std::max<std::int64_t>(0, run.highest_stage - 1);
  xp += XP_PER_GATE_STAGE * std::max<std::int64_t>(0, run.gate_stage);
  xp += XP_PER_RUN_SPARK * run.run_sparks + XP_PER_HAZARD_GATE * run.hazard_gates +
        XP_PER_ARTIFACT * run.artifacts + XP_PER_TARGET * run.targets_destroyed;
  xp += extracted ? EXTRACTED_XP : FAILED_XP;
  xp += run.boss_xp_bonus;
  return std::max(RAW_XP_FLOOR, xp);
}

}  // namespace game
