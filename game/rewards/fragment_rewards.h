// Holvar Fragments: what the run in progress is worth.
//
// Three figures are read live while a run flies (the bank button, the touch
// bank button and the HUD's extract hint, every step) and once more when the
// run ends: the run's potential, the bank payout (what banking at an open
// Holvar Gate pays now) and the failure salvage (what a fatal hit would keep
// now). They are pure arithmetic over a snapshot of the run, so the payout
// the bank button shows is, by construction, the payout the settlement banks.
//
// Whole numbers divided by whole numbers are floored (nothing here is
// negative); "truncate" turns a real into a whole number toward zero; rounding
// is half away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// --- Tuning ---------------------------------------------------------------------------------

inline constexpr std::int64_t SHARDS_PER_POTENTIAL_FRAGMENT = 18;       // Run Sparks per potential fragment
inline constexpr std::int64_t STAGE_PARTS_PER_POTENTIAL_FRAGMENT = 6;   // cleared stage parts per potential fragment
inline constexpr std::int64_t MAX_BASE_POTENTIAL_FRAGMENTS = 8;         // base cap of the potential
inline constexpr double FAILED_REWARD_MULTIPLIER = 0.12;                // base share of the potential a failure keeps
inline constexpr double DEFENSE_FAIL_SALVAGE_PER_LEVEL = 0.035;         // added share per "Defense" level
inline constexpr double MAX_DEFENSE_FAIL_SALVAGE = 0.14;                // ceiling of the Defense share
inline constexpr std::int64_t FAILED_SALVAGE_DISTANCE_FLOOR = 2800;     // distance below which an early failure keeps nothing
inline constexpr std::int64_t FAILED_MAX_SALVAGE_FRAGMENTS = 2;         // hard cap of the failure salvage

// Past stage 5 each stage raises the potential's cap by this much.
inline constexpr std::int64_t POTENTIAL_CAP_FREE_STAGES = 5;
inline constexpr std::int64_t POTENTIAL_CAP_PER_DEEP_STAGE = 2;
inline constexpr std::int64_t GATE_RUNNER_GATES_PER_FRAGMENT = 5;       // hazard gates per Gate Runner fragment and level
inline constexpr std::int64_t GATE_LEDGER_GATES_PER_FRAGMENT = 8;       // hazard gates per Gate Ledger fragment
inline constexpr std::int64_t MAX_EXTRACT_BUILD_BONUS = 8;
// The pacing cap of the bank payout: a base, one per stage of depth and one per whole minute.
inline constexpr std::int64_t EXTRACT_PACING_BASE_FRAGMENTS = 5;
inline constexpr double EXTRACT_PACING_SECONDS_PER_FRAGMENT = 60.0;
// The bank payout feels a quarter of the reward multiplier, within these bounds.
inline constexpr double EXTRACT_MULTIPLIER_DAMPING = 0.25;
inline constexpr double EXTRACT_MULTIPLIER_MIN = 0.75;
inline constexpr double EXTRACT_MULTIPLIER_MAX = 1.35;
inline constexpr double SALVAGE_CONTRACT_SHARE = 0.04;                  // "salvage_contract" node's added failure share
inline constexpr double MAX_FAILED_REWARD_MULTIPLIER = 0.34;
// Deep failures keep at least this much of a rich potential.
inline constexpr std::int64_t DEEP_SALVAGE_MIN_STAGE = 4;
inline constexpr std::int64_t DEEP_SALVAGE_MIN_POTENTIAL = 10;
inline constexpr std::int64_t DEEP_SALVAGE_FLOOR = 2;
inline constexpr std::int64_t SALVAGE_FLOOR_MIN_POTENTIAL = 4;          // a potential this rich keeps at least 1
inline constexpr std::int64_t EARLY_FAILURE_MIN_GATES = 4;              // gates that lift a stage-1 failure out of "keeps nothing"
inline constexpr std::size_t SHORT_REWARD_NOTE_MAX_CHARS = 34;

// --- The run, as the figures read it ------------------------------------------------------------

// A snapshot of what the figures read; the run scene fills one from its
// fields each time it asks (nothing is cached).
struct FragmentRunState {
  std::int64_t shard_count = 0;              // Run Sparks held, starting Sparks included
  std::int64_t highest_stage_reached = 1;
  std::int64_t current_stage_part = 1;       // from 1
  std::int64_t hazard_gates_passed = 0;
  std::int64_t distance = 0;                 // scored distance
  double run_elapsed_seconds = 0.0;
  std::int64_t run_boss_bonus_fragments = 0;
  // Upgrade category levels and the two fragment Artifacts.
  std::int64_t risk_reward_level = 0;        // "Risk / Reward"
  std::int64_t collection_level = 0;         // "Collection"
  std::int64_t defense_level = 0;            // "Defense"
  std::int64_t relic_hunger_level = 0;       // "Deep Bank"
  std::int64_t gate_runner_level = 0;        // "Gate Runner"
  std::string starting_tier_id = "beginner";
  double reward_multiplier = 1.0;            // tier × run modifier × kit, at least 0.1
  std::string run_modifier_name;             // display name, may be empty
  // Holvar Board nodes the figures ask about.
  bool spark_refinery = false;
  bool gate_ledger = false;
  bool risk_insight = false;
  bool storm_bargain = false;
  bool banked_heat = false;
  bool salvage_contract = false;
};

// --- The figures ----------------------------------------------------------------------------------

// Parts of every earlier stage (stage + 2, within 3..8) plus the current part − 1.
std::int64_t total_stage_parts_cleared(const FragmentRunState& run);
// The run's potential, boss bonus included (inside its cap).
std::int64_t potential_fragments(const FragmentRunState& run);
// Extra bank payout from the build and the board, 0..8.
std::int64_t extract_build_bonus(const FragmentRunState& run);
// 1 + (multiplier − 1) × 0.25, within 0.75..1.35.
double damped_extract_multiplier(double reward_multiplier);
// What banking pays now.
std::int64_t predicted_extract_fragments(const FragmentRunState& run);
// Share of the potential a failure keeps, 0.12..0.34.
double failed_reward_multiplier(const FragmentRunState& run);
// What a failure keeps now, 0..2.
std::int64_t predicted_failed_fragments(const FragmentRunState& run);

// "Build bonus +2 / Failure salvage caps at 2F / ..."
std::string build_reward_note(const FragmentRunState& run);
// At most 34 characters: "Payout" and "Salvage" for the long words, then "..." when cut.
std::string short_reward_note(std::string_view note);

// --- Settling a run ---------------------------------------------------------------------------------

// What the end of a run pays: the bank payout on extraction, the salvage on
// failure, and on failure what banking would have paid beyond it.
struct FragmentSettlement {
  std::int64_t awarded = 0;     // added to the Holvar Fragment balance
  std::int64_t banked = 0;      // the bank payout, 0 on failure
  std::int64_t salvaged = 0;    // the salvage, 0 on extraction
  std::int64_t lost = 0;        // on failure: bank payout − salvage, at least 0
};
FragmentSettlement settle_run_fragments(const FragmentRunState& run, bool extracted);

}  // namespace game
