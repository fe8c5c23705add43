// The records of the offline certification harness: what a balance harness
// outside the game hands the harness's checks (OfflineHarness,
// offline_harness.h), and what they answer.
//
// Every answer is the route certifier's `CertificationResult` with the
// harness's own keys set on it, so a report reads like any other result
// ("certified", "reason", the model's details) plus what the check laid and
// measured. A guard that refuses before anything is certified answers only
// "certified" false, its reason and the guard's own keys (`refused`).
//
// The JSON forms (certification_harness.cpp) serve whoever prints or stores
// the reports; nothing inside the checks reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/course/encounter_policy.h"
#include "game/course/route_certifier.h"
#include "platform/json.h"
#include "platform/math.h"

namespace game {

// The harness's own reason codes, written into results of the certifier's shape.
namespace harness_reason {
inline constexpr const char* invalid_pattern_window = "invalid_pattern_window";
inline constexpr const char* pattern_window_fell_back = "pattern_window_fell_back";
inline constexpr const char* invalid_severe_sequence_plan = "invalid_severe_sequence_plan";
inline constexpr const char* slow_pulse_assumption_not_allowed = "slow_pulse_assumption_not_allowed";
inline constexpr const char* unknown_sequence_pattern = "unknown_sequence_pattern";
inline constexpr const char* sequence_pattern_fell_back = "sequence_pattern_fell_back";
inline constexpr const char* insufficient_recognition_budget = "insufficient_recognition_budget";
inline constexpr const char* rotor_stage_or_lane_gate = "rotor_stage_or_lane_gate";
inline constexpr const char* phase_rotor_stage_or_lane_gate = "phase_rotor_stage_or_lane_gate";
inline constexpr const char* lock_on_stage_or_lane_gate = "lock_on_stage_or_lane_gate";
}  // namespace harness_reason

// The matrix schema whose sequence check runs the stateful model; every
// other schema runs the grid model.
inline constexpr const char* TIER_MATRIX_SCHEMA_V2 = "zq_balance_tier_matrix_v2";
// What a stateful sequence check speaks of, success or not.
inline constexpr const char* HARNESS_STATEFUL_SCOPE = "offline_instantiated_geometry_fixture_at_current_tier_cap";

// The tier under test in the sequence check.
struct HarnessTierProfile {
  std::string id;                         // one of the seven tier ids
  double forward_speed_scale = 1.0;       // forward speed = 220 x the scale, the scale at least 0.1
  double density_multiplier = 1.0;
  double effective_vertical_speed = 500.0;  // units/s, before the player state's scale
  double safe_gap_multiplier = 1.0;
};

// The craft under test in the sequence check.
struct HarnessPlayerState {
  std::string id;                       // copied to the report as "player_state_id"
  bool slow_pulse_active = false;       // must be false: no check assumes the slow pulse
  double vertical_speed_scale = 1.0;    // scales the tier's effective vertical speed
  std::int64_t control_level = 0;       // "Control" upgrade levels
  std::int64_t mobility_level = 0;      // "Mobility / Burst" upgrade levels
  std::int64_t health = 100;
  std::int64_t maximum_health = 100;
  std::int64_t ammo = 0;                // copied to the report as "input_ammo"
};

// Absent keys keep the defaults above; a key of the wrong type is an error
// naming it.
struct HarnessTierProfileRead {
  bool ok = false;
  HarnessTierProfile profile;
  std::string error;
};
HarnessTierProfileRead harness_tier_profile_from_json(const plat::Json& value);
struct HarnessPlayerStateRead {
  bool ok = false;
  HarnessPlayerState state;
  std::string error;
};
HarnessPlayerStateRead harness_player_state_from_json(const plat::Json& value);

// One named pattern between two Recovery Lanes (grid model).
struct PatternWindowReport : CertificationResult {
  bool refused = false;             // "invalid_pattern_window": nothing was laid or certified
  std::string pattern;              // the pattern asked for
  std::string laid_pattern;         // what stands between the Recovery Lanes: the pattern, "Recovery Lane"
                                    // (a timed hazard declined) or "" (the content tier refused it)
  std::int64_t spawn_index = 0;     // the pattern counter when the pattern was laid (it picks the lanes)
  // "pattern_window_fell_back": the pattern asked for was not laid; the route
  // details still describe the window as laid.
  std::string failed_pattern;

  plat::Json to_json() const;
};

// A lone timing or phase rotor (grid model).
struct RotorCheckReport : CertificationResult {
  bool refused = false;  // a stage or lane gate
  int direction = 1;
  double phase = 0.0;    // radians
  plat::Vec2 anchor;     // the hub

  plat::Json to_json() const;
};

// A lone lock-on sweeper, locked (grid model).
struct SweeperCheckReport : CertificationResult {
  bool refused = false;  // the stage or lane gate
  double locked_y = 0.0;
  plat::Vec2 anchor;     // the eye
  double activation_distance = 0.0;  // units

  plat::Json to_json() const;
};

// A sequence of named patterns laid at the tier's spacing, certified and
// measured against the tier's budgets.
struct SevereSequenceReport : CertificationResult {
  bool refused = false;  // a guard, or a pattern that fell back: only the keys below the reason
  std::string evidence_label;  // "offline_seed_sweep" when certified, else "policy_safe"
  std::string failed_pattern;  // "sequence_pattern_fell_back": the pattern that was not laid
  std::string matrix_schema;   // also the report's "evidence_id"
  std::string source_base_commit;
  std::string player_version_label;
  std::string tier_id;
  std::string player_state_id;
  std::int64_t seed = 0;
  std::int64_t spawn_index = 0;  // the pattern counter at the sequence's first pattern
  std::vector<std::string> sequence;  // the patterns laid, in order
  CertificationBudgets required_budgets;
  CertificationBudgets measured_budgets;
  std::int64_t input_ammo = 0;
  std::int64_t input_health = 0;
  std::int64_t recovery_pickups = 0;  // health packs among the children
  std::int64_t hazard_count = 0;      // specs certified
  std::string hazard_layout_signature;
  std::vector<double> anchor_positions;
  double maximum_mover_frequency = 0.0;  // rad/s
  double dynamic_motion_intensity = 0.0;

  plat::Json to_json() const;
};

plat::Json certification_budgets_json(const CertificationBudgets& budgets);

// Each budget passes when the measured seconds plus 0.0001 reach the required ones.
bool certification_budgets_pass(const CertificationBudgets& measured, const CertificationBudgets& required);

}  // namespace game
