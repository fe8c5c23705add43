/*
 * Turns tier, layer and modifier ids into table rows, numbers and display text, and computes
 * reward amounts. Tier rows and VelithTierMastery ranks share one index, so a rank can address a
 * row directly. Ids are resolved in two ways: difficulty_tier_index turns an unknown id into 0,
 * while VelithTierMastery::rank results are tested for negatives first. The functions keep no
 * mutable state of their own, so the order of calls is free.
 */
#include "game/meta/difficulty_tiers.h"

#include <algorithm>
#include <cmath>

#include "platform/strings.h"

namespace game {

namespace {

// Code below indexes DIFFICULTY_TIERS with ranks and the mastery table with row positions, so a
// reordered row would pair one tier's id with another's numbers. Checking at compile time stops
// the build instead.
constexpr bool tier_rows_follow_mastery_order() {
  for (std::size_t i = 0; i < DIFFICULTY_TIERS.size(); ++i)
    if (DIFFICULTY_TIERS[i].id != VelithTierMastery::TIERS[i]) return false;
  // Row 0 is also what unknown ids resolve to, so it has to be the default tier.
  return DIFFICULTY_TIERS[0].id == DEFAULT_DIFFICULTY_TIER_ID;
}
static_assert(tier_rows_follow_mastery_order(), "DIFFICULTY_TIERS rows follow VelithTierMastery::TIERS");

// Speed caps by tier index; the scale reaches its cap at this scored distance.
constexpr std::array<double, VelithTierMastery::TIER_COUNT> kSpeedCaps = {1.15, 1.35, 1.55, 1.75, 1.95, 2.1, 2.25};
// Equal to the cap at index 0, which keeps unknown ids in line with the fallback of
// difficulty_tier_index.
constexpr double kUnknownTierSpeedCap = 1.15;

constexpr double FIRST_UPGRADE_SECONDS = 35.0;    // first offer, before the tier's share
constexpr double LATER_UPGRADE_SECONDS = 45.0;    // every later offer, before the tier's share
constexpr double UPGRADE_SECONDS_PER_TIER = 5.0;  // per tier index
constexpr double UPGRADE_SECONDS_PER_OFFER = 5.0;  // per offer past the second
constexpr double UPGRADE_SECONDS_OFFER_CAP = 30.0;

constexpr std::string_view kClearReadyLine = "CLEAR READY · BANK AT A GATE";

// Only the bytes a to z change, so multi-byte UTF-8 characters pass through intact and the locale
// plays no part.
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string layer_caps(std::string_view tier_id) { return upper_ascii(difficulty_tier_data(tier_id).name); }

}  // namespace

// --- Difficulty tiers ------------------------------------------------------------

std::span<const DifficultyTierData> difficulty_tier_registry() { return DIFFICULTY_TIERS; }

const DifficultyTierData& difficulty_tier_data(std::string_view tier_id) {
  return DIFFICULTY_TIERS[static_cast<std::size_t>(difficulty_tier_index(tier_id))];
}

// A result of 0 means either the first tier or an unknown id; use VelithTierMastery::rank where
// the two must be told apart.
int difficulty_tier_index(std::string_view tier_id) {
  for (std::size_t i = 0; i < DIFFICULTY_TIERS.size(); ++i)
    if (DIFFICULTY_TIERS[i].id == tier_id) return static_cast<int>(i);
  return 0;
}

double difficulty_speed_cap(std::string_view tier_id) {
  const int r = VelithTierMastery::rank(tier_id);
  return r < 0 ? kUnknownTierSpeedCap : kSpeedCaps[static_cast<std::size_t>(r)];
}

// index counts offers from 0. For tier index 2 the first offer needs 35 + 10 = 45 s, the second 45
// + 10 = 55 s and the fourth 65 s; from index 7 on the growth stops at 30, giving 85 s.
double upgrade_cycle_seconds_requirement(int index, std::string_view tier_id) {
  const double tier_share = UPGRADE_SECONDS_PER_TIER * difficulty_tier_index(tier_id);
  if (index <= 0) return FIRST_UPGRADE_SECONDS + tier_share;
  return LATER_UPGRADE_SECONDS + tier_share +
         std::min(UPGRADE_SECONDS_OFFER_CAP, UPGRADE_SECONDS_PER_OFFER * static_cast<double>(index - 1));
}

std::string difficulty_tier_summary_text(const DifficultyTierData& row, std::int64_t legacy_rank) {
  std::string note = row.id == "impossible"
                         ? std::string("Endless mastery")
                         : plat::format("Bank %dk to clear", VelithTierMastery::requirement(row.id) / 1000);
  const int index = difficulty_tier_index(row.id);
  // The first tier never gets this note, whatever the legacy rank.
  if (index > 0 && index <= legacy_rank) note += "\nLegacy access retained";
  const int seconds = static_cast<int>(upgrade_cycle_seconds_requirement(0, row.id));
  return plat::format("%s\nSpeed %.2f to %.2f\n%s\nArtifact: at least %ds\n+ fresh Sparks and gates", row.summary,
                      row.speed, difficulty_speed_cap(row.id), note, seconds);
}

std::string difficulty_tier_entry_text(const DifficultyTierData& row, bool available) {
  return available ? std::string(row.name) : plat::format("%s · LOCKED", row.name);
}

std::string difficulty_tier_locked_tooltip(const DifficultyTierData& row) {
  const int r = VelithTierMastery::rank(row.id);
  // Covers unknown ids and the lowest tier alike; neither has a tier below, and r - 1 would index
  // out of range.
  if (r <= 0) return {};
  const std::string_view below = VelithTierMastery::TIERS[static_cast<std::size_t>(r - 1)];
  return plat::format("Bank %dk starting on %s to unlock.", VelithTierMastery::requirement(below) / 1000,
                      VelithTierMastery::capitalized(below));
}

// --- Encounter layers ----------------------------------------------------------------

std::vector<EncounterLayer> encounter_layer_registry(std::string_view start_tier) {
  std::vector<EncounterLayer> layers;
  // An unknown start tier begins at rank 0. The list runs from the start tier to the top, so lower
  // tiers never appear.
  for (int r = std::max(VelithTierMastery::rank(start_tier), 0); r < VelithTierMastery::TIER_COUNT; ++r) {
    const DifficultyTierData& row = DIFFICULTY_TIERS[static_cast<std::size_t>(r)];
    layers.push_back({row.id, row.name, VelithTierMastery::layer_distance(start_tier, r)});
  }
  return layers;
}

std::string_view target_encounter_tier_id(std::string_view start_tier, double distance) {
  return VelithTierMastery::content_tier(start_tier, distance);
}

std::int64_t next_encounter_layer_distance(std::string_view start_tier, std::string_view current_layer) {
  const int current = difficulty_tier_index(current_layer);
  // Zero stands for no further layer, which encounter_layer_line shows as MAX.
  if (current >= VelithTierMastery::MAX_RANK) return 0;
  return VelithTierMastery::layer_distance(start_tier, current + 1);
}

// The cases are tried in order of priority: a pending clear hides the layer entirely, and a deeper
// target hides the distance to the next one.
std::string encounter_layer_line(bool clear_pending, std::string_view current_layer, std::string_view target_layer,
                                 std::int64_t next_layer_distance) {
  if (clear_pending) return std::string(kClearReadyLine);
  const std::string current = layer_caps(current_layer);
  if (difficulty_tier_index(target_layer) > difficulty_tier_index(current_layer))
    return plat::format("LAYER %s • %s READY", current, layer_caps(target_layer));
  // Integer division rounds down, so 12999 reads as 12k.
  if (next_layer_distance > 0) return plat::format("LAYER %s • NEXT %dk", current, next_layer_distance / 1000);
  return plat::format("LAYER %s • MAX", current);
}

std::string encounter_layer_feedback(std::string_view layer) {
  return plat::format("%s LAYER • new obstacles ahead", layer_caps(layer));
}

// --- Run modifiers -----------------------------------------------------------------------

std::span<const RunModifierData> run_modifier_registry() { return RUN_MODIFIERS; }

const RunModifierData& run_modifier_data(std::string_view modifier_id) {
  for (const RunModifierData& row : RUN_MODIFIERS)
    if (row.id == modifier_id) return row;
  return RUN_MODIFIERS[0];
}

double run_modifier_total_weight() {
  double total = 0.0;
  for (const RunModifierData& row : RUN_MODIFIERS) total += row.weight;
  return total;
}

// Walks the running sum of weights until it reaches the roll, which is meant to lie between 0 and
// run_modifier_total_weight. With weights 3 and 1, a roll of 3.0 takes the first row and 3.5 the
// second. Both functions add in the same order, so a roll equal to the total still matches inside
// the loop; a larger one gets row 0.
const RunModifierData& run_modifier_for_roll(double roll) {
  double cursor = 0.0;
  for (const RunModifierData& row : RUN_MODIFIERS) {
    cursor += row.weight;
    if (roll <= cursor) return row;
  }
  return RUN_MODIFIERS[0];
}

// --- Rewards ---------------------------------------------------------------------------------

double reward_multiplier(double tier_reward, double modifier_reward, double kit_reward) {
  // The floor applies to the product, so a low factor can still be offset by a high one.
  return std::max(REWARD_MULTIPLIER_FLOOR, tier_reward * modifier_reward * kit_reward);
}

std::int64_t apply_reward_multiplier(double value, double multiplier) {
  const double scaled = value * multiplier;
  // Must come before the clamp, which lets NaN through to an undefined integer cast. Infinity also
  // pays 1.
  if (!std::isfinite(scaled)) return 1;
  // Holvar Fragment counts stay far below this; the clamp only keeps the cast defined.
  const double rounded = std::round(std::clamp(scaled, -9.0e15, 9.0e15));
  // Halves round away from zero, so 10 × 1.25 = 12.5 pays 13. Zero, negative and tiny results are
  // raised to 1.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(rounded));
}

std::string difficulty_and_modifier_line(std::string_view tier_name, std::string_view modifier_name) {
  return plat::format("%s | %s", tier_name, modifier_name);
}

}  // namespace game
