/*
 * Answers which encounter patterns, hostile roles and pacing limits apply to a tier, from three
 * constant tables: patterns, roles and tiers. A tier name is first turned into a rank by
 * tier_rank, and that rank indexes the tier rows or is compared with a least tier. The public
 * arrays are columns copied out of the same tables, so a value is edited in one row and nowhere
 * else. candidate_allowed brings the tables together with the caller's record of recent clusters
 * to accept or refuse one pattern. Lookups cast enums straight to indices, so row order is part of
 * the contract.
 */
#include "game/course/encounter_policy.h"

#include <algorithm>

#include "game/meta/velith_tier_mastery.h"

namespace game {

namespace {

using P = PatternId;
// Shorthand for the catalogue's evidence column. A label missing from EVIDENCE_LABELS would make
// candidate_allowed refuse the pattern in every tier, recovery patterns included.
constexpr std::string_view SAFE = CindralEncounterPolicy::EVIDENCE_POLICY_SAFE;
constexpr std::string_view CONSTRAINTS = "policy_constraints_v1";
constexpr std::string_view ISOLATED = "isolated_route_window_v1";

// The catalogue: family, threat cost, primary dynamic, recovery, least stage,
// least scored distance, least tier rank, evidence.
constexpr std::array<PatternDescriptor, PATTERN_COUNT> kDescriptors = {{
    {P::safe_shard_line, "Safe Shard Line", "baseline", 1, false, false, 1, 0, 0, SAFE, CONSTRAINTS},
    {P::risk_cluster, "Risk Cluster", "static_pressure", 1, false, false, 1, 0, 0, SAFE, CONSTRAINTS},
    {P::spike_gate, "Spike Gate", "static_gate", 1, false, false, 1, 0, 0, SAFE, CONSTRAINTS},
    {P::target_practice, "Target Practice", "simple_shoot_or_dodge", 1, false, false, 1, 0, 0, SAFE,
     "optional_stationary_target_v1"},
    {P::moving_wall, "Moving Wall", "dynamic_sweep", 2, true, false, 1, 1600, 0, SAFE, CONSTRAINTS},
    {P::breather_gap, "Breather Gap", "recovery", 0, false, true, 1, 0, 0, SAFE, CONSTRAINTS},
    {P::storm_mix, "Storm Mix", "dynamic_sweep", 2, true, false, 3, 5200, 3, SAFE, CONSTRAINTS},
    {P::diagonal_drift, "Diagonal Drift", "dynamic_sweep", 2, true, false, 3, 5200, 3, SAFE, CONSTRAINTS},
    {P::split_path, "Split Path", "route_choice", 2, true, false, 2, 2600, 1, SAFE, CONSTRAINTS},
    {P::tactical_split, "Tactical Split", "route_choice", 2, true, false, 2, 2600, 2, SAFE, CONSTRAINTS},
    {P::shard_temptation, "Shard Temptation", "route_choice", 2, true, false, 2, 2600, 2, SAFE, CONSTRAINTS},
    {P::ammo_line, "Ammo Line", "resource", 0, false, true, 2, 2600, 2, SAFE, CONSTRAINTS},
    {P::cracked_blocker_choice, "Cracked Blocker Choice", "shoot_or_dodge", 2, true, false, 3, 5200, 2, SAFE,
     CONSTRAINTS},
    {P::burden_bait, "Burden Bait", "burden_choice", 1, false, false, 4, 7800, 5, SAFE, CONSTRAINTS},
    {P::hazard_passage, "Hazard Passage", "static_gate", 1, false, false, 3, 5200, 2, SAFE, CONSTRAINTS},
    {P::dense_pressure_wave, "Dense Pressure Wave", "dense_dynamic", 3, true, false, 4, 7800, 6, SAFE, CONSTRAINTS},
    {P::recovery_lane, "Recovery Lane", "recovery", 0, false, true, 1, 0, 0, SAFE, CONSTRAINTS},
    {P::timing_rotor, "Timing Rotor", "timing_rotor", 2, true, false, 2, 3200, 4, SAFE, ISOLATED},
    {P::phase_rotor, "Phase Rotor", "phase_rotor", 3, true, false, 3, 6500, 5, SAFE, ISOLATED},
    {P::lock_on_sweeper, "Lock-on Sweeper", "lock_on_sweeper", 3, true, false, 4, 7800, 6, SAFE, ISOLATED},
}};
static_assert(kDescriptors.size() == PATTERN_COUNT);
// descriptor() indexes by PatternId without searching, so row i must hold id i. A forgotten row is
// caught as well: the array's last element would be value-initialised with id 0 where 19 is
// expected.
constexpr bool catalogue_in_id_order() {
  for (std::size_t i = 0; i < kDescriptors.size(); ++i)
    if (static_cast<std::size_t>(kDescriptors[i].id) != i) return false;
  return true;
}
static_assert(catalogue_in_id_order(), "the catalogue's rows follow PatternId");

// Rows are found by casting a HostileRole to an index, so a new role goes at the same place here
// as in the enum.
struct RoleRow {
  HostileRole role;
  std::string_view name;
  int least_tier;
};
// Ranks run from 0 to 6, so a least tier of 7 can never be met; that is how the first row is
// refused everywhere.
constexpr std::array<RoleRow, 9> kRoles = {{
    {HostileRole::none, "", 7},  // never allowed: not a hostile role
    {HostileRole::static_hazard, "static_hazard", 0},
    {HostileRole::single_axis_mover, "single_axis_mover", 0},
    {HostileRole::breakable_target, "breakable_target", 0},
    {HostileRole::diagonal_mover, "diagonal_mover", 3},
    {HostileRole::timing_rotor, "timing_rotor", 4},
    {HostileRole::phase_rotor, "phase_rotor", 5},
    {HostileRole::optional_burden, "optional_burden", 5},
    {HostileRole::reactive_sweeper, "reactive_sweeper", 6},
}};
static_assert(kRoles.size() == 9);

// Per tier, in tier order: the signature, the pacing minima (seconds), the
// caps and the boss waves.
struct TierRow {
  std::string_view id;
  // The signature's own least_tier must not exceed this row's rank, because a preview waives stage
  // and distance but not the tier gate. Timing Rotor, for example, needs rank 4 and is the
  // signature of rank 4, "expert".
  PatternId signature;
  HostileRole signature_role;
  std::int64_t preview_distance;  // scored distance from which the signature may be previewed
  // Length of the longest run of clusters without a recovery. With 3, a fourth non-recovery
  // candidate in a row is refused.
  int max_non_recovery;
  double anchor_interval;  // s
  double lookahead;        // s
  double recognition;      // s
  double telegraph;        // s
  int max_movers;          // moving hazards per cluster
  bool rotor_followup;
  std::array<int, 4> boss_waves;
  // How many leading entries of boss_waves count. The unused tail is zero, which is itself a valid
  // wave type, so the list's end cannot be read from the values.
  int boss_wave_count;
};
// Going down the rows the time minima shrink, while the non-recovery and mover caps stay level or
// grow. A tier added here needs the same place in VelithTierMastery::TIERS.
constexpr std::array<TierRow, VelithTierMastery::TIER_COUNT> kTiers = {{
    {"beginner", P::spike_gate, HostileRole::static_hazard, 0, 3, 1.15, 1.65, 0.95, 1.1, 1, false, {0}, 1},
    {"easy", P::moving_wall, HostileRole::single_axis_mover, 1600, 4, 1.05, 1.55, 0.88, 1.0, 1, false, {0, 1}, 2},
    {"normal", P::cracked_blocker_choice, HostileRole::breakable_target, 1800, 5, 1.0, 1.45, 0.75, 0.9, 1, false,
     {0, 1}, 2},
    {"hard", P::diagonal_drift, HostileRole::diagonal_mover, 2100, 5, 0.92, 1.35, 0.7, 0.82, 2, false, {0, 1, 3}, 3},
    {"expert", P::timing_rotor, HostileRole::timing_rotor, 2400, 6, 0.86, 1.3, 0.66, 0.76, 2, false, {0, 1, 3}, 3},
    {"master", P::phase_rotor, HostileRole::phase_rotor, 2800, 6, 0.82, 1.25, 0.63, 0.72, 2, false, {0, 1, 2, 3}, 4},
    {"impossible", P::lock_on_sweeper, HostileRole::reactive_sweeper, 3200, 6, 0.78, 1.2, 0.6, 0.7, 2, true,
     {0, 1, 2, 3}, 4},
}};
static_assert(kTiers.size() == 7);
// Ranks come from VelithTierMastery but index kTiers, so both lists must agree name by name. If
// they drifted apart, a tier would silently read another tier's limits.
constexpr bool tiers_in_mastery_order() {
  for (std::size_t i = 0; i < kTiers.size(); ++i)
    if (kTiers[i].id != VelithTierMastery::TIERS[i]) return false;
  return true;
}
static_assert(tiers_in_mastery_order(), "the tier table follows the tier mastery's order");

// Copies one field of every row into an array of its own, keeping row order, so the index that
// finds a row also finds its column entry. Out needs at least as many elements as rows has, since
// the loop is bounded by rows alone.
template <class Out, class Rows, class Column>
constexpr Out column_of(const Rows& rows, Column column) {
  Out out{};
  for (std::size_t i = 0; i < rows.size(); ++i) out[i] = column(rows[i]);
  return out;
}

// An unknown tier name reads the beginner row, because tier_rank never goes below 0. The reference
// points into a constant table and stays valid for the whole run.
const TierRow& tier_row(std::string_view tier) {
  return kTiers[static_cast<std::size_t>(CindralEncounterPolicy::tier_rank(tier))];
}

}  // namespace

const std::array<std::string_view, 7> CindralEncounterPolicy::TIER_ORDER =
    column_of<std::array<std::string_view, 7>>(kTiers, [](const TierRow& r) { return r.id; });
const std::array<std::string_view, PATTERN_COUNT> CindralEncounterPolicy::PATTERNS =
    column_of<std::array<std::string_view, PATTERN_COUNT>>(kDescriptors, [](const PatternDescriptor& d) { return d.name; });
const std::array<int, PATTERN_COUNT> CindralEncounterPolicy::PATTERN_MIN_TIER =
    column_of<std::array<int, PATTERN_COUNT>>(kDescriptors, [](const PatternDescriptor& d) { return d.least_tier; });
const std::array<int, 9> CindralEncounterPolicy::ROLE_MIN_TIER =
    column_of<std::array<int, 9>>(kRoles, [](const RoleRow& r) { return r.least_tier; });
const std::array<PatternId, 7> CindralEncounterPolicy::SIGNATURES =
    column_of<std::array<PatternId, 7>>(kTiers, [](const TierRow& r) { return r.signature; });
const std::array<HostileRole, 7> CindralEncounterPolicy::SIGNATURE_ROLES =
    column_of<std::array<HostileRole, 7>>(kTiers, [](const TierRow& r) { return r.signature_role; });
const std::array<std::int64_t, 7> CindralEncounterPolicy::PREVIEW_DISTANCE =
    column_of<std::array<std::int64_t, 7>>(kTiers, [](const TierRow& r) { return r.preview_distance; });

// The cast is not range checked, so role must be one of the declared enumerators.
std::string_view hostile_role_name(HostileRole role) { return kRoles[static_cast<std::size_t>(role)].name; }

const std::array<PatternDescriptor, PATTERN_COUNT>& CindralEncounterPolicy::descriptors() { return kDescriptors; }

const PatternDescriptor& CindralEncounterPolicy::descriptor(PatternId pattern) {
  return kDescriptors[static_cast<std::size_t>(pattern)];
}

std::string_view CindralEncounterPolicy::pattern_name(PatternId pattern) { return descriptor(pattern).name; }

// Matches the display name exactly, capitals and spaces included: "Spike Gate" is found,
// "spike_gate" is not. The first match wins, so names must stay unique.
std::optional<PatternId> CindralEncounterPolicy::pattern_from_name(std::string_view name) {
  for (const PatternDescriptor& d : kDescriptors)
    if (d.name == name) return d.id;
  return std::nullopt;
}

std::vector<std::string_view> CindralEncounterPolicy::pattern_names() {
  std::vector<std::string_view> names;
  for (const PatternDescriptor& d : kDescriptors) names.push_back(d.name);
  return names;
}

// Every row now carries the policy_safe label, so this returns the same twenty names as
// pattern_names(). The two differ once a row has a label outside EVIDENCE_LABELS.
std::vector<std::string_view> CindralEncounterPolicy::pattern_names_with_evidence() {
  std::vector<std::string_view> names;
  for (const PatternDescriptor& d : kDescriptors)
    if (std::find(EVIDENCE_LABELS.begin(), EVIDENCE_LABELS.end(), d.evidence_label) != EVIDENCE_LABELS.end())
      names.push_back(d.name);
  return names;
}

// The view returned points into the TIERS table, not into the argument, so it may be kept after
// the caller's string is gone.
std::string_view CindralEncounterPolicy::normalize_tier(std::string_view tier) {
  return VelithTierMastery::TIERS[static_cast<std::size_t>(tier_rank(tier))];
}

// A negative rank becomes 0. The functions below use the result as an index without another check,
// so this clamp is what keeps an unknown name inside the tables.
int CindralEncounterPolicy::tier_rank(std::string_view tier) { return std::max(0, VelithTierMastery::rank(tier)); }

std::string_view CindralEncounterPolicy::content_tier_for(std::string_view starting_tier, std::int64_t scored_distance) {
  return VelithTierMastery::content_tier(normalize_tier(starting_tier), static_cast<double>(scored_distance));
}

// A pattern stays admitted in every tier above its least one: Storm Mix has 3, so "hard",
// "expert", "master" and "impossible" admit it.
bool CindralEncounterPolicy::pattern_allowed_for_tier(PatternId pattern, std::string_view tier) {
  return tier_rank(tier) >= PATTERN_MIN_TIER[static_cast<std::size_t>(pattern)];
}

bool CindralEncounterPolicy::pattern_allowed_for_tier(std::string_view pattern_name, std::string_view tier) {
  const std::optional<PatternId> p = pattern_from_name(pattern_name);
  // A name outside the catalogue is refused in every tier, not treated as an error.
  return p && pattern_allowed_for_tier(*p, tier);
}

bool CindralEncounterPolicy::hostile_role_allowed(HostileRole role, std::string_view tier) {
  return tier_rank(tier) >= ROLE_MIN_TIER[static_cast<std::size_t>(role)];
}

int CindralEncounterPolicy::max_moving_hazards(std::string_view tier) { return tier_row(tier).max_movers; }

bool CindralEncounterPolicy::rotor_followup_allowed(std::string_view tier) { return tier_row(tier).rotor_followup; }

std::vector<int> CindralEncounterPolicy::boss_wave_types(std::string_view tier) {
  const TierRow& row = tier_row(tier);
  // For "easy" the stored array is {0, 1, 0, 0} with a count of 2, so the result is {0, 1};
  // copying the whole array would list wave 0 three times.
  return {row.boss_waves.begin(), row.boss_waves.begin() + row.boss_wave_count};
}

// True from "normal" upwards; "beginner", "easy" and unknown names get false.
bool CindralEncounterPolicy::boss_bolt_may_overlap(std::string_view tier) { return tier_rank(tier) >= 2; }

PatternId CindralEncounterPolicy::tier_signature_pattern(std::string_view tier) {
  return SIGNATURES[static_cast<std::size_t>(tier_rank(tier))];
}

HostileRole CindralEncounterPolicy::tier_signature_role(std::string_view tier) {
  return SIGNATURE_ROLES[static_cast<std::size_t>(tier_rank(tier))];
}

std::int64_t CindralEncounterPolicy::signature_preview_distance(std::string_view tier) {
  return PREVIEW_DISTANCE[static_cast<std::size_t>(tier_rank(tier))];
}

// Lets a tier's signature appear ahead of its usual minima until it has been introduced. At
// "expert", Timing Rotor normally needs stage 2 and distance 3200, but with signature_introduced
// set to false it may come at stage 1 from distance 2400. Once the flag is true the normal minima
// apply again.
bool CindralEncounterPolicy::signature_preview_allowed(PatternId pattern, const PlannerContext& context) {
  if (!context.signature_introduced) return false;
  return pattern == tier_signature_pattern(context.tier) && !*context.signature_introduced &&
         context.distance >= signature_preview_distance(context.tier);
}

int CindralEncounterPolicy::maximum_non_recovery(std::string_view tier) { return tier_row(tier).max_non_recovery; }
double CindralEncounterPolicy::minimum_anchor_interval(std::string_view tier) { return tier_row(tier).anchor_interval; }
double CindralEncounterPolicy::minimum_lookahead(std::string_view tier) { return tier_row(tier).lookahead; }
double CindralEncounterPolicy::minimum_recognition(std::string_view tier) { return tier_row(tier).recognition; }
double CindralEncounterPolicy::minimum_telegraph(std::string_view tier) { return tier_row(tier).telegraph; }

CertificationBudgets CindralEncounterPolicy::certification_budgets(std::string_view tier) {
  const TierRow& row = tier_row(tier);
  // Filled by position, and all four fields are doubles, so the order here must follow
  // CertificationBudgets; a swap would still compile.
  return {row.anchor_interval, row.lookahead, row.recognition, row.telegraph};
}

// Tests run in a fixed order, and the place of the recovery return matters: the gates above it
// bind every pattern, the rhythm rules below it bind non-recovery patterns alone. Nothing in the
// context is changed, so the caller has to update its history after delivering a cluster.
bool CindralEncounterPolicy::candidate_allowed(PatternId pattern, const PlannerContext& context) {
  // 1. The tier gate.
  if (!pattern_allowed_for_tier(pattern, context.tier)) return false;
  // 2-5. The minima, unless previewed; the evidence must be known.
  const PatternDescriptor& d = descriptor(pattern);
  // Lifts the stage and distance minima and nothing else; a previewed signature can still be
  // refused for its tier, its evidence or the rhythm.
  const bool previewed = signature_preview_allowed(pattern, context);
  if (std::find(EVIDENCE_LABELS.begin(), EVIDENCE_LABELS.end(), d.evidence_label) == EVIDENCE_LABELS.end())
    return false;
  if (!previewed && context.stage < d.min_stage) return false;
  if (!previewed && context.distance < d.min_distance) return false;
  // 6. Recovery patterns skip every rhythm rule.
  if (d.recovery) return true;
  // 7-8. Recovery owed, or the starting tier's run of non-recovery clusters is full.
  if (context.recovery_required) return false;
  // The limit comes from the starting tier when one is given, even if the content tier has moved
  // on. A run started at "beginner" that now plays "hard" content is stopped after 3 clusters, not
  // 5.
  if (context.consecutive_non_recovery >= maximum_non_recovery(context.recovery_tier.value_or(context.tier)))
    return false;
  // 9-10. No two dynamics in a row, no repeat.
  if (d.primary_dynamic && context.primary_dynamic_active) return false;
  // An empty last_pattern equals no pattern, so the first cluster of a run passes.
  if (context.last_pattern == pattern) return false;
  // 11. The family window: the last four delivered clusters.
  const auto& families = context.recent_families;
  // The size test keeps the unsigned subtraction from wrapping when fewer than four families are
  // recorded; the count then covers the whole list.
  const std::size_t from = families.size() > 4 ? families.size() - 4 : 0;
  const auto same = std::count(families.begin() + static_cast<std::ptrdiff_t>(from), families.end(), d.family);
  // Patterns share families, so this also limits lookalikes: after Moving Wall and Storm Mix
  // within the window, Diagonal Drift is refused as a third dynamic_sweep. With five entries the
  // oldest is skipped, so a family found at positions 0 and 2 counts once and passes.
  return same < 2;
}

// The context is ignored because Recovery Lane, as a recovery pattern, leaves candidate_allowed
// before the rhythm rules. It therefore holds even when a recovery is owed or when it was itself
// the last pattern. Changing its row's tier, stage, distance or recovery flag would break that.
PatternId CindralEncounterPolicy::safe_fallback(const PlannerContext&) { return PatternId::recovery_lane; }

}  // namespace game
