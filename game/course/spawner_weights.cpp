// The weighted list the ordinary pick walks: the current stage band's table,
// widened by every earlier pattern the run has reached and by the three timed
// hazards once introduced, rescaled in late stages and bent toward the run's
// build (its category levels, starter kit and run modifier). Also the
// build-profile accessors and the per-pattern chances of the optional extras
// (ambient ammo, a cracked target, a Burden). Nothing here draws.
#include <algorithm>

#include "game/course/procedural_spawner.h"

namespace game {

namespace {

using P = PatternId;
using Policy = CindralEncounterPolicy;

// Stage 1 weights: with a "beginner" start, and with any other starting tier.
struct StageOneRow {
  PatternId pattern;
  double beginner, other;
};
// Weights are relative, not percentages: only their size against the rest of the list matters.
// Spike Gate outweighs Safe Shard Line with the "other" column (4.6 to 4.2) but not with the
// beginner one (3.2 to 5.6).
constexpr std::array<StageOneRow, 5> kStageOne = {{
    {P::safe_shard_line, 5.6, 4.2},
    {P::breather_gap, 3.8, 2.8},
    {P::spike_gate, 3.2, 4.6},
    {P::risk_cluster, 2.2, 3.4},
    {P::recovery_lane, 2.2, 1.6},
}};
static_assert(kStageOne.size() == 5);

constexpr std::array<WeightedPattern, 9> kStageTwo = {{
    {P::safe_shard_line, 4.4},
    {P::risk_cluster, 3.2},
    {P::moving_wall, 2.4},
    {P::breather_gap, 2.6},
    {P::spike_gate, 3.2},
    {P::split_path, 3.4},
    {P::tactical_split, 4.2},
    {P::ammo_line, 2.8},
    {P::shard_temptation, 2.2},
}};
static_assert(kStageTwo.size() == 9);

constexpr std::array<WeightedPattern, 11> kStageThree = {{
    {P::risk_cluster, 3.8},
    {P::moving_wall, 4.2},
    {P::storm_mix, 3.6},
    {P::diagonal_drift, 3.4},
    {P::breather_gap, 1.8},
    {P::spike_gate, 2.4},
    {P::split_path, 3.0},
    {P::tactical_split, 3.6},
    {P::shard_temptation, 2.8},
    {P::cracked_blocker_choice, 3.2},
    {P::hazard_passage, 2.6},
}};
static_assert(kStageThree.size() == 11);

// Serves stage 4 and every later stage. From stage 6 the rescaling in _weighted_patterns_for_stage
// is applied on top, so a change here moves the late game too.
constexpr std::array<WeightedPattern, 15> kStageFour = {{
    {P::storm_mix, 4.6},
    {P::diagonal_drift, 4.2},
    {P::risk_cluster, 3.8},
    {P::moving_wall, 3.4},
    {P::spike_gate, 2.8},
    {P::split_path, 2.8},
    {P::tactical_split, 3.6},
    {P::breather_gap, 1.0},
    {P::shard_temptation, 3.0},
    {P::cracked_blocker_choice, 3.8},
    {P::burden_bait, 3.0},
    {P::hazard_passage, 3.2},
    {P::dense_pressure_wave, 3.6},
    {P::recovery_lane, 1.6},
    {P::ammo_line, 2.2},
}};
static_assert(kStageFour.size() == 15);

// The timed hazards join the list once introduced, and only every so often.
struct SpecialRow {
  PatternId pattern;
  double weight;
  std::int64_t min_stage;
  std::int64_t min_distance;
  // Counted in spawn_index steps. A timing rotor last delivered at index 10 can rejoin the list at
  // index 17, since 17 - 10 reaches its gap of 7.
  std::int64_t min_clusters_since;  // since its last delivery
};
// Row order matters: _weighted_patterns_for_stage pairs row i with entry i of its local arrays of
// last spawn indices and introduced flags. Reordering or adding a row here means changing both
// arrays there in the same way.
constexpr std::array<SpecialRow, 3> kSpecials = {{
    {P::timing_rotor, 1.8, 2, 3200, 7},
    {P::phase_rotor, 1.2, 3, 6500, 9},
    {P::lock_on_sweeper, 1.1, 4, 7800, 11},
}};
static_assert(kSpecials.size() == 3);

constexpr std::int64_t LATE_STAGE = 6;
// A break's weight is multiplied by this share, then held at the floor below. Recovery Lane goes
// from 1.6 to 0.72 and Breather Gap from 1.0 to 0.45; the floor takes over for weights under about
// 0.67.
constexpr double LATE_RECOVERY_SHARE = 0.45;
constexpr double LATE_RECOVERY_FLOOR = 0.3;
constexpr double LATE_PRESSURE_SCALE = 1.22;
constexpr double LATE_OTHER_SCALE = 1.06;
constexpr double BUILD_WEIGHT_FLOOR = 0.2;
// These two bounds limit the summed multiplier, not the single bonuses, so stacked levels, kit and
// modifier can at most cut a weight to 55% or raise it to 185%.
constexpr double BUILD_MULTIPLIER_MIN = 0.55;
constexpr double BUILD_MULTIPLIER_MAX = 1.85;

// How the run's build bends each pattern's weight: per category level, the
// gunner kit, and each modifier (quiet_start only to stage 2, fracture_field
// from stage 2).
struct BuildRow {
  PatternId pattern;
  // Each of these five is added to the multiplier once per level of its category, so 0.1 at level
  // 3 adds 0.3. The five on the next line are added once, when their condition holds.
  double control, collection, defense, mobility_burst, risk_reward;
  double gunner, quiet_start, shard_surge, fracture_field, ember_pressure;
};
// Looked up by the numeric value of PatternId, not by searching, so the rows must stand in enum
// order. The size check catches a missing row but not two swapped ones, which would hand each
// pattern the other's bonuses.
constexpr std::array<BuildRow, PATTERN_COUNT> kBuild = {{
    {P::safe_shard_line, 0.06, 0.05, 0, 0, 0, 0, 0.12, 0.22, 0, 0},
    {P::risk_cluster, -0.03, 0.1, 0, 0, 0.1, 0.1, -0.06, 0.22, 0.48, 0},
    {P::spike_gate, 0, 0, 0.1, 0, 0.06, 0, -0.06, 0, 0, 0.22},
    {P::target_practice, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {P::moving_wall, 0.03, 0, 0, 0.12, 0, 0, 0, 0, 0, 0},
    {P::breather_gap, 0.1, 0, 0, 0, -0.04, 0, 0.12, 0, 0, -0.14},
    {P::storm_mix, 0, 0, 0.06, 0.06, 0.1, 0, 0, 0, 0, 0.22},
    {P::diagonal_drift, 0.03, 0, 0, 0.12, 0, 0, 0, 0, 0, 0.22},
    {P::split_path, 0.04, 0.16, 0, 0, 0.1, 0.35, 0, 0.22, 0.48, 0},
    {P::tactical_split, 0, 0.08, 0, 0.16, 0.08, 0.35, 0, 0, 0.48, 0},
    {P::shard_temptation, -0.02, 0.12, 0, 0, 0.12, 0, 0, 0.22, 0, 0},
    {P::ammo_line, 0.04, 0, 0, 0.1, 0, 0, 0, 0, 0, 0},
    {P::cracked_blocker_choice, 0, 0.08, 0, 0.16, 0.08, 0.35, 0, 0, 0.48, 0},
    {P::burden_bait, 0, 0, 0.06, 0, 0.14, 0, 0, 0, 0, 0},
    {P::hazard_passage, 0, 0, 0.1, 0, 0.06, 0, 0, 0, 0, 0.22},
    {P::dense_pressure_wave, 0.03, 0, 0, 0.12, 0, 0, 0, 0, 0, 0.22},
    {P::recovery_lane, 0.1, 0, 0, 0, -0.04, 0, 0.12, 0, 0, -0.14},
    {P::timing_rotor, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {P::phase_rotor, 0.03, 0, 0, 0.12, 0, 0, 0, 0, 0, 0},
    {P::lock_on_sweeper, 0.03, 0, 0, 0.12, 0, 0, 0, 0, 0, 0},
}};
static_assert(kBuild.size() == PATTERN_COUNT);

// The base chances of the optional extras; -1 where a pattern never asks.
// "Ammo Line" lays its ammo by its own rule, yet its chance is asked for: it
// takes the 0.7 its stage figures imply. A pattern missing here has 0.
struct ExtraRow {
  PatternId pattern;
  double ammo, cracked;
};
constexpr std::array<ExtraRow, 6> kExtras = {{
    {P::safe_shard_line, 0.04, -1},
    {P::risk_cluster, 0.2, 0.58},
    {P::breather_gap, 0.22, -1},
    {P::split_path, 0.3, 0.78},
    {P::tactical_split, -1, 1.0},
    {P::ammo_line, 0.7, -1},
}};
static_assert(kExtras.size() == 6);

// A linear search over the six rows. The pointer refers to the constant table and stays valid;
// null means the pattern has no row, and both callers turn that, like a -1 entry, into a base
// chance of 0.
const ExtraRow* extra_row(PatternId pattern) {
  for (const ExtraRow& row : kExtras)
    if (row.pattern == pattern) return &row;
  return nullptr;
}

}  // namespace

// Matches the category's full display name, including the spaces around the slash. An unknown
// name, or a run without a held profile, counts as level 0 and so leaves the multiplier untouched.
std::int64_t ProceduralSpawner::_build_level(std::string_view category) const {
  if (!build_profile_held) return 0;
  if (category == "Control") return build_profile.control;
  if (category == "Collection") return build_profile.collection;
  if (category == "Defense") return build_profile.defense;
  if (category == "Mobility / Burst") return build_profile.mobility_burst;
  if (category == "Risk / Reward") return build_profile.risk_reward;
  return 0;
}

// Without a profile the view is empty and equals none of the modifier names that
// _build_pattern_multiplier tests, so no modifier bonus is added.
std::string_view ProceduralSpawner::_run_modifier_id() const {
  return build_profile_held ? std::string_view(build_profile.run_modifier_id) : std::string_view();
}

std::string_view ProceduralSpawner::_starter_kit_id() const {
  return build_profile_held ? std::string_view(build_profile.starter_kit_id) : std::string_view();
}

// Builds the list in a fixed order: band table, earlier patterns, timed hazards, late rescaling,
// build. The rescaling has to follow the additions so that it reaches them too: a timing rotor at
// stage 6 weighs 1.8 x 1.06 = 1.908 before the build is applied.
std::vector<WeightedPattern> ProceduralSpawner::_weighted_patterns_for_stage() const {
  const std::string_view tier = _content_tier_id();
  std::vector<WeightedPattern> rows;
  // 1. The stage band's table.
  if (current_stage <= 1) {
    // The column depends on the difficulty tier, while step 2 filters by the content tier; the two
    // ids come from different calls and are not interchangeable.
    const bool beginner = _difficulty_tier_id() == "beginner";
    for (const StageOneRow& r : kStageOne) rows.push_back({r.pattern, beginner ? r.beginner : r.other});
  } else if (current_stage == 2) {
    rows.assign(kStageTwo.begin(), kStageTwo.end());
  } else if (current_stage == 3) {
    rows.assign(kStageThree.begin(), kStageThree.end());
  } else {
    rows.assign(kStageFour.begin(), kStageFour.end());
  }
  // 2. Every earlier pattern the run has reached, in catalogue order.
  const auto listed = [&rows](PatternId p) {
    return std::any_of(rows.begin(), rows.end(), [p](const WeightedPattern& r) { return r.name == p; });
  };
  for (const PatternDescriptor& d : Policy::descriptors()) {
    // The three timed hazards are skipped because they have their own conditions in step 3.
    // Without this they could enter here at weight 1.0, ignoring their introduction and spacing,
    // and then be listed a second time.
    if (d.id == P::timing_rotor || d.id == P::phase_rotor || d.id == P::lock_on_sweeper || listed(d.id)) continue;
    // A pattern that an earlier band listed but this one dropped returns at the low weight of 1.0.
    // Recovery Lane at stage 2 is such a case: it is absent from kStageTwo and comes back only if
    // its descriptor's tier, stage and distance conditions hold.
    if (Policy::pattern_allowed_for_tier(d.id, tier) && current_stage >= d.min_stage && run_distance >= d.min_distance)
      rows.push_back({d.id, 1.0});
  }
  // 3. The timed hazards, once introduced and not too recently delivered.
  const std::int64_t last_index[] = {timing_rotor_last_spawn_index, phase_rotor_last_spawn_index,
                                     lock_on_sweeper_last_spawn_index};
  const bool introduced[] = {timing_rotor_introduced, phase_rotor_introduced, lock_on_sweeper_introduced};
  for (std::size_t i = 0; i < kSpecials.size(); ++i) {
    const SpecialRow& s = kSpecials[i];
    if (current_stage >= s.min_stage && run_distance >= s.min_distance && introduced[i] &&
        spawn_index - last_index[i] >= s.min_clusters_since)
      rows.push_back({s.pattern, s.weight});
  }
  // 4. Late stages: fewer breaks, more pressure.
  if (current_stage >= LATE_STAGE) {
    // Dense Pressure Wave, for example, rises from 3.6 to 4.392 while Breather Gap falls to 0.45.
    // Rows added in step 2 at weight 1.0 are rescaled by the same rules.
    for (WeightedPattern& r : rows) {
      if (r.name == P::breather_gap || r.name == P::recovery_lane)
        r.weight = std::max(LATE_RECOVERY_FLOOR, LATE_RECOVERY_SHARE * r.weight);
      else if (r.name == P::dense_pressure_wave || r.name == P::burden_bait || r.name == P::storm_mix)
        r.weight *= LATE_PRESSURE_SCALE;
      else
        r.weight *= LATE_OTHER_SCALE;
    }
  }
  // 5. The build.
  return _apply_build_pattern_weights(rows);
}

// Keeps the order and number of the rows and changes only the weights. The floor is applied after
// the multiplication, so every listed pattern keeps a positive weight whatever the build.
std::vector<WeightedPattern> ProceduralSpawner::_apply_build_pattern_weights(
    const std::vector<WeightedPattern>& rows) const {
  std::vector<WeightedPattern> out;
  out.reserve(rows.size());
  for (const WeightedPattern& r : rows)
    out.push_back({r.name, std::max(BUILD_WEIGHT_FLOOR, r.weight * _build_pattern_multiplier(r.name))});
  return out;
}

// The bonuses are summed onto 1.0 and clamped once at the end. Split Path with Collection 3, Risk
// / Reward 2, the gunner kit and fracture_field at stage 3 sums to 1 + 0.48 + 0.2 + 0.35 + 0.48 =
// 2.51, which is cut to 1.85, so its weight of 3.0 becomes 5.55.
double ProceduralSpawner::_build_pattern_multiplier(PatternId pattern) const {
  const BuildRow& row = kBuild[static_cast<std::size_t>(pattern)];
  double m = 1.0;
  m += static_cast<double>(_build_level("Control")) * row.control;
  m += static_cast<double>(_build_level("Collection")) * row.collection;
  m += static_cast<double>(_build_level("Defense")) * row.defense;
  m += static_cast<double>(_build_level("Mobility / Burst")) * row.mobility_burst;
  m += static_cast<double>(_build_level("Risk / Reward")) * row.risk_reward;
  if (_starter_kit_id() == "gunner") m += row.gunner;
  const std::string_view modifier = _run_modifier_id();
  // One modifier at most applies. When its stage condition fails, as with quiet_start at stage 3,
  // the later tests do not match either and nothing is added.
  if (modifier == "quiet_start" && current_stage <= 2) m += row.quiet_start;
  else if (modifier == "shard_surge") m += row.shard_surge;
  else if (modifier == "fracture_field" && current_stage >= 2) m += row.fracture_field;
  else if (modifier == "ember_pressure") m += row.ember_pressure;
  return std::clamp(m, BUILD_MULTIPLIER_MIN, BUILD_MULTIPLIER_MAX);
}

double ProceduralSpawner::_stage_ammo_chance(PatternId pattern) const {
  const ExtraRow* row = extra_row(pattern);
  // The stage bonus is added even when the base is 0, so Storm Mix has 0.04 at stage 2. Stage 3
  // gets no bonus. The largest result is Ammo Line's 0.7 + 0.04 = 0.74, so no upper clamp is
  // needed with these figures.
  double chance = row && row->ammo >= 0.0 ? row->ammo : 0.0;
  if (current_stage == 2) chance += 0.04;
  else if (current_stage >= 4) chance += 0.02;
  return chance;
}

double ProceduralSpawner::_stage_cracked_chance(PatternId pattern) const {
  const ExtraRow* row = extra_row(pattern);
  const double base = row && row->cracked >= 0.0 ? row->cracked : 0.0;
  // The cap matters for Tactical Split, whose base is already 1.0. Risk Cluster goes from 0.58 to
  // 0.66 at stage 3 and 0.73 from stage 4; a pattern with no base still gets 0.08 or 0.15.
  if (current_stage == 3) return std::min(1.0, base + 0.08);
  if (current_stage >= 4) return std::min(1.0, base + 0.15);
  return std::clamp(base, 0.0, 1.0);
}

double ProceduralSpawner::_stage_burden_chance(PatternId pattern) const {
  // No Burden while spawn_index is below 5 or during stage 1, whatever the pattern. The calm
  // patterns below stay at 0 in every stage; the rest climb with the stage alone, from 0.03 at
  // stage 2 to 0.115 from stage 6.
  if (spawn_index < 5 || current_stage <= 1) return 0.0;
  if (pattern == P::safe_shard_line || pattern == P::breather_gap || pattern == P::recovery_lane ||
      pattern == P::ammo_line)
    return 0.0;
  if (current_stage == 2) return 0.03;
  if (current_stage == 3) return 0.055;
  if (current_stage <= 5) return 0.085;
  return 0.115;
}

}  // namespace game
