// Difficulty tiers, encounter layers and run modifiers.
//
// The starting tier, picked in the menu, fixes a run's pressure, payout,
// density, starting speed, safe gaps, Burden frequency and artifact pacing.
// While the run goes on, encounter layers raise only the course's content
// tier, each time the scored distance covers the next tier's clear distance
// (the distances add up). A run modifier drawn at every reset scales pressure
// and reward once more. Unknown tier and modifier ids answer the first row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/meta/velith_tier_mastery.h"

namespace game {

inline constexpr std::string_view DEFAULT_DIFFICULTY_TIER_ID = "beginner";

// --- Difficulty tiers ------------------------------------------------------------

struct DifficultyTierData {
  std::string_view id;
  std::string_view name;
  std::string_view summary;
  double pressure;    // times the modifier's pressure: the tier factor of the difficulty value
  double reward;      // one factor of the reward multiplier
  double density;     // spawn density handed to the course generator
  double speed;       // starting speed scale
  double safe_gap;    // safe gap scale handed to the course generator
  double negative;    // how often Burden bait is laid
  int upgrade_shards;  // added to every artifact offer's Run Spark requirement
  int upgrade_gates;   // added to every artifact offer's gate requirement
};

// clang-format off
inline constexpr std::array<DifficultyTierData, VelithTierMastery::TIER_COUNT> DIFFICULTY_TIERS = {{
  // id            name          summary                                         pressure reward density speed safe_gap negative shards gates
  {"beginner",   "Beginner",   "Static gates, gentle movers and teal targets.", 0.68, 0.55, 0.72, 0.78, 1.3,  0.35, -1, -1},
  {"easy",       "Easy",       "One mover. Read its direction.",                0.88, 0.8,  0.92, 0.88, 1.1,  0.72, -1, -1},
  {"normal",     "Normal",     "Dodge or shoot for extra rewards.",             1.08, 1.12, 1.05, 0.98, 1.0,  1.0,   0,  0},
  {"hard",       "Hard",       "Alternate exits. Dodge diagonals.",             1.28, 1.32, 1.17, 1.05, 0.96, 1.16,  1,  0},
  {"expert",     "Expert",     "Read rotating arms. Use the bypass.",           1.5,  1.55, 1.28, 1.12, 0.9,  1.36,  1,  1},
  {"master",     "Master",     "Phase rotors. Optional burden trades.",         1.78, 1.82, 1.4,  1.2,  0.84, 1.64,  2,  1},
  {"impossible", "Impossible", "Reactive sweepers. Hardest sequences.",         2.2,  2.15, 1.52, 1.28, 0.78, 2.1,   3,  2},
}};
// clang-format on
static_assert(DIFFICULTY_TIERS.size() == 7, "the tier table has seven rows");

std::span<const DifficultyTierData> difficulty_tier_registry();
// The row with that id, else the first row (Beginner).
const DifficultyTierData& difficulty_tier_data(std::string_view tier_id);
// 0 to 6, else 0.
int difficulty_tier_index(std::string_view tier_id);

// Speed scale a run reaches at scored distance 180000; 1.15 for an unknown id.
double difficulty_speed_cap(std::string_view tier_id);
// Active seconds the artifact offer of this index asks for: the first
// (index 0 or less) 35 s plus 5 s per tier index; each later one 45 s plus
// 5 s per tier index plus 5 s per offer past the second, at most 30 s more.
double upgrade_cycle_seconds_requirement(int index, std::string_view tier_id);

// The text under the tier selector; `legacy_rank` from the live mastery record.
std::string difficulty_tier_summary_text(const DifficultyTierData& row, std::int64_t legacy_rank);
// The selector entry: the name, and " · LOCKED" when it cannot be started.
std::string difficulty_tier_entry_text(const DifficultyTierData& row, bool available);
// "Bank 50k starting on Beginner to unlock." for a locked entry; empty for Beginner.
std::string difficulty_tier_locked_tooltip(const DifficultyTierData& row);

// --- Encounter layers ----------------------------------------------------------------

// One layer a run started on some tier can reach, and the scored distance
// from which it is due.
struct EncounterLayer {
  std::string_view tier_id;
  std::string_view name;
  std::int64_t start_distance;
};

// The layers from the starting tier (an unknown id starts at Beginner) up to
// Impossible, in order; the first starts at 0.
std::vector<EncounterLayer> encounter_layer_registry(std::string_view start_tier);
// The layer due at this scored distance.
std::string_view target_encounter_tier_id(std::string_view start_tier, double distance);
// Cumulative scored distance at which the layer above `current_layer` is due; 0 on Impossible.
std::int64_t next_encounter_layer_distance(std::string_view start_tier, std::string_view current_layer);
// The HUD's layer line.
std::string encounter_layer_line(bool clear_pending, std::string_view current_layer, std::string_view target_layer,
                                 std::int64_t next_layer_distance);
// "NORMAL LAYER • new obstacles ahead"
std::string encounter_layer_feedback(std::string_view layer);

// --- Run modifiers -----------------------------------------------------------------------

struct RunModifierData {
  std::string_view id;
  std::string_view name;
  std::string_view summary;
  double pressure;
  double reward;
  double weight;  // share of the draw
};

// clang-format off
inline constexpr std::array<RunModifierData, 4> RUN_MODIFIERS = {{
  // id                name              summary                                         pressure reward weight
  {"quiet_start",    "Quiet Start",    "Gentler opening, still some tension.",         0.9,  0.9,  3.0},
  {"shard_surge",    "Spark Surge",    "More Run Spark routes, slightly more risk.",   1.06, 1.1,  3.0},
  {"fracture_field", "Fracture Field", "More cracked blockers and Ammo decisions.",    1.04, 1.08, 2.7},
  {"ember_pressure", "Ember Pressure", "More gate pressure, stronger fragments.",      1.1,  1.14, 1.8},
}};
// clang-format on
static_assert(RUN_MODIFIERS.size() == 4, "the run modifier table has four rows");

std::span<const RunModifierData> run_modifier_registry();
// The row with that id, else the first row.
const RunModifierData& run_modifier_data(std::string_view modifier_id);
double run_modifier_total_weight();
// The modifier a uniform draw `roll` in [0, total weight] picks: the first
// row whose running weight total reaches it; the first row when none does.
const RunModifierData& run_modifier_for_roll(double roll);

// --- Rewards ---------------------------------------------------------------------------------

inline constexpr double REWARD_MULTIPLIER_FLOOR = 0.1;

// max(0.1, tier reward × modifier reward × kit reward)
double reward_multiplier(double tier_reward, double modifier_reward, double kit_reward);
// max(1, value × multiplier rounded half away from zero)
std::int64_t apply_reward_multiplier(double value, double multiplier);
// "Beginner | Quiet Start"
std::string difficulty_and_modifier_line(std::string_view tier_name, std::string_view modifier_name);

}  // namespace game
