// The course generator's rule book: the twenty encounter patterns with their
// descriptors, the seven tiers with what each admits, the pacing minima, each
// tier's signature pattern, the boss wave types, and the candidate filter that
// keeps the course's rhythm readable.
//
// CindralEncounterPolicy holds no state. Every answer depends on its arguments
// and the constant tables below, so the spawner, the run scene and tests call
// the same functions with plain records. The tier order is the tier mastery's
// (game/meta/velith_tier_mastery.h), which also computes the content tier.
//
// Patterns are named by their display names everywhere a name leaves the
// course ("Safe Shard Line" ...); inside, a PatternId indexes the catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace game {

enum class PatternId : std::uint8_t {
  safe_shard_line,
  risk_cluster,
  spike_gate,
  target_practice,
  moving_wall,
  breather_gap,
  storm_mix,
  diagonal_drift,
  split_path,
  tactical_split,
  shard_temptation,
  ammo_line,
  cracked_blocker_choice,
  burden_bait,
  hazard_passage,
  dense_pressure_wave,
  recovery_lane,
  timing_rotor,
  phase_rotor,
  lock_on_sweeper,
};
inline constexpr int PATTERN_COUNT = 20;

// What a hostile course entity is, for the tier gates (the least tier of each
// is in the roles table of encounter_policy.cpp).
enum class HostileRole : std::uint8_t {
  none,  // shards, ammo, health packs, splash bursts
  static_hazard,
  single_axis_mover,
  breakable_target,
  diagonal_mover,
  timing_rotor,
  phase_rotor,
  optional_burden,
  reactive_sweeper,
};
std::string_view hostile_role_name(HostileRole role);  // "static_hazard", ...; "" for none

// One row of the pattern catalogue.
struct PatternDescriptor {
  PatternId id;
  std::string_view name;      // the display name, also the pattern's id
  std::string_view family;    // at most twice among the last four delivered clusters
  int threat_cost;            // 0..3; a delivered cost of 3 makes the next cluster a recovery
  bool primary_dynamic;       // two such clusters may not follow each other
  bool recovery;              // passes the rhythm checks and ends a run of non-recovery clusters
  int min_stage;              // least stage, unless previewed
  std::int64_t min_distance;  // least scored distance, unless previewed
  int least_tier;             // least tier rank that admits the pattern
  std::string_view evidence_label;
  std::string_view evidence_id;
};

// The minimum seconds a tier's course must leave the player.
struct CertificationBudgets {
  double anchor_interval_seconds = 0.0;
  double lookahead_seconds = 0.0;
  double recognition_seconds = 0.0;
  double telegraph_seconds = 0.0;
};

// What the spawner hands the filter for one selection. An absent
// signature_introduced never previews; an absent recovery_tier reads the
// content tier's limit; an absent last pattern repeats nothing.
struct PlannerContext {
  std::int64_t stage = 1;
  std::int64_t distance = 0;
  std::string_view tier = "beginner";           // the content tier
  std::optional<std::string_view> recovery_tier;  // whose non-recovery limit applies: the starting tier
  std::optional<bool> signature_introduced;
  std::optional<PatternId> last_pattern;
  std::vector<std::string_view> recent_families;  // oldest first
  std::int64_t consecutive_non_recovery = 0;
  bool primary_dynamic_active = false;
  bool recovery_required = false;
};

struct CindralEncounterPolicy {
  static constexpr std::string_view EVIDENCE_POLICY_SAFE = "policy_safe";
  static constexpr std::string_view EVIDENCE_OFFLINE_SEED_SWEEP = "offline_seed_sweep";
  static constexpr std::string_view EVIDENCE_RUNTIME_CERTIFIED = "runtime_certified";
  static constexpr std::array<std::string_view, 3> EVIDENCE_LABELS = {
      EVIDENCE_POLICY_SAFE, EVIDENCE_OFFLINE_SEED_SWEEP, EVIDENCE_RUNTIME_CERTIFIED};

  // The tables by their own names, each read from the one row table it
  // comes from (encounter_policy.cpp): ranks are indices of TIER_ORDER.
  static const std::array<std::string_view, 7> TIER_ORDER;
  static const std::array<std::string_view, PATTERN_COUNT> PATTERNS;  // catalogue order
  static const std::array<int, PATTERN_COUNT> PATTERN_MIN_TIER;       // by PatternId
  static const std::array<int, 9> ROLE_MIN_TIER;                      // by HostileRole (none: never)
  static const std::array<PatternId, 7> SIGNATURES;                   // by rank
  static const std::array<HostileRole, 7> SIGNATURE_ROLES;            // by rank
  static const std::array<std::int64_t, 7> PREVIEW_DISTANCE;          // by rank, scored distance

  // The catalogue (DESCRIPTORS), in its order.
  static const std::array<PatternDescriptor, PATTERN_COUNT>& descriptors();
  static const PatternDescriptor& descriptor(PatternId pattern);
  static std::string_view pattern_name(PatternId pattern);
  // nullopt for a name outside the catalogue.
  static std::optional<PatternId> pattern_from_name(std::string_view name);
  static std::vector<std::string_view> pattern_names();
  static std::vector<std::string_view> pattern_names_with_evidence();

  // The id itself when it is one of the seven tiers, else "beginner".
  static std::string_view normalize_tier(std::string_view tier);
  static int tier_rank(std::string_view tier);
  // The content tier reached from a starting tier after a scored distance.
  static std::string_view content_tier_for(std::string_view starting_tier, std::int64_t scored_distance);

  static bool pattern_allowed_for_tier(PatternId pattern, std::string_view tier);
  static bool pattern_allowed_for_tier(std::string_view pattern_name, std::string_view tier);
  static bool hostile_role_allowed(HostileRole role, std::string_view tier);
  static int max_moving_hazards(std::string_view tier);
  static bool rotor_followup_allowed(std::string_view tier);
  // 0 red static wave, 1 purple vertical mover, 2 small red shard rupture, 3 orange diagonal mover.
  static std::vector<int> boss_wave_types(std::string_view tier);
  static bool boss_bolt_may_overlap(std::string_view tier);

  static PatternId tier_signature_pattern(std::string_view tier);
  static HostileRole tier_signature_role(std::string_view tier);
  static std::int64_t signature_preview_distance(std::string_view tier);
  static bool signature_preview_allowed(PatternId pattern, const PlannerContext& context);

  static int maximum_non_recovery(std::string_view tier);
  static double minimum_anchor_interval(std::string_view tier);
  static double minimum_lookahead(std::string_view tier);
  static double minimum_recognition(std::string_view tier);
  static double minimum_telegraph(std::string_view tier);
  static CertificationBudgets certification_budgets(std::string_view tier);

  // The rhythm filter: tier gate, minima (unless previewed), recovery bypass,
  // then recovery owed, non-recovery limit, no two dynamics, no repeat, the
  // family window.
  static bool candidate_allowed(PatternId pattern, const PlannerContext& context);
  // Always "Recovery Lane": every tier admits it and every run meets its minima.
  static PatternId safe_fallback(const PlannerContext& context = {});
};

}  // namespace game
