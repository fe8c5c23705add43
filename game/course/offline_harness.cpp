// The offline certification harness (offline_harness.h): the checks, laid
// on the spawner it was given through the spawner's own operations.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/offline_harness.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"

namespace game {

namespace {

using Policy = CindralEncounterPolicy;
using plat::Vec2;

constexpr double kPi = 3.14159265358979323846;
// Starting phases a quarter turn apart; lone_rotor_check picks one with an index from 0 to 3.
constexpr std::array<double, 4> kQuarterPhases = {0.0, kPi / 2.0, kPi, 3.0 * kPi / 2.0};

constexpr double BASE_FORWARD_SPEED = CRAFT_RUN_SPEED; // units/s at a speed scale of 1
constexpr float HARNESS_HALF_EXTENT = 16.0f;  // units, the craft's half size
constexpr double HARNESS_CLEARANCE = 6.0;     // units

// The pattern window.
constexpr std::size_t WINDOW_MIN_LANES = 3;
constexpr double WINDOW_FIRST_ANCHOR = 1200.0;      // x
constexpr double WINDOW_LEAD = 420.0;               // units before the first anchor
constexpr double WINDOW_TAIL = 300.0;               // units past the last anchor
constexpr double WINDOW_STAGE_DISTANCE = 2600.0;    // scored distance per stage past the first
constexpr double WINDOW_DENSITY = 0.72;
constexpr double WINDOW_SAFE_GAP = 1.3;
constexpr double WINDOW_IMPOSSIBLE_DENSITY = 1.8;
constexpr double WINDOW_IMPOSSIBLE_SAFE_GAP = 0.68;

// The sequence check.
constexpr std::size_t SEQUENCE_MIN_LANES = 4;
constexpr std::int64_t SEQUENCE_STAGE = 5;
constexpr std::int64_t SEQUENCE_DISTANCE = 7800;   // scored distance
constexpr double SEQUENCE_FIRST_ANCHOR = 1600.0;   // x
constexpr double SEQUENCE_LEAD = 620.0;            // units before the first anchor
constexpr double SEQUENCE_TAIL = 520.0;            // units past the last anchor
constexpr double SEQUENCE_GAP_CUSHION = 360.0;     // units added to the spawn gap
constexpr double MIN_FORWARD_SPEED_SCALE = 0.1;
constexpr double ENVELOPE_FLOOR = 1.0;             // units/s and units/s^2
constexpr std::int64_t SEQUENCE_MAX_STEPS = 12000;
constexpr std::int64_t SEQUENCE_MAX_WALL_USEC = 2000000;       // microseconds
constexpr std::int64_t SEQUENCE_MAX_TRANSITION_CHECKS = 1000000;

// The lone rotors.
constexpr double ROTOR_ANCHOR_X = 1500.0;
constexpr double ROTOR_WINDOW_BEFORE = 520.0;  // units before the hub
constexpr double ROTOR_WINDOW_AFTER = 300.0;
constexpr std::int64_t TIMING_ROTOR_MIN_STAGE = 2;
constexpr std::size_t TIMING_ROTOR_MIN_LANES = 3;
constexpr std::int64_t PHASE_ROTOR_MIN_STAGE = 3;
constexpr std::size_t PHASE_ROTOR_MIN_LANES = 4;

// The lone sweeper (its timing, beam and window are the sweeper's own
// check values, in lock_on_sweeper.h).
constexpr std::int64_t SWEEPER_MIN_STAGE = 4;
constexpr std::size_t SWEEPER_MIN_LANES = 4;
constexpr double SWEEPER_ANCHOR_X = 1500.0;

// Children's shapes.
constexpr Vec2 STATIC_HAZARD_HALF_EXTENTS{20.0f, 27.0f};
constexpr Vec2 CRACKED_TARGET_HALF_EXTENTS{31.0f, 31.0f};
constexpr Vec2 MOVING_HAZARD_HALF_EXTENTS{25.0f, 25.0f};

// (a + k * b) mod n, never negative, without overflow for any seed or stage.
std::int64_t mod_sum(std::int64_t a, std::int64_t k, std::int64_t b, std::int64_t n) {
  // C++ keeps the sign of the dividend, so -7 % 4 is -3; adding n and reducing again gives 1.
  // Reducing b before the multiplication keeps the product small. For a = -7, k = 3, b = 5, n = 4
  // the terms are 1 and 3, and their sum of 4 reduces to 0.
  const auto m = [n](std::int64_t v) { return ((v % n) + n) % n; };
  return m(m(a) + m(k * m(b)));
}

bool is_tier_id(std::string_view id) {
  return std::find(Policy::TIER_ORDER.begin(), Policy::TIER_ORDER.end(), id) != Policy::TIER_ORDER.end();
}

// Lanes a window can be laid on: enough of them, finite and ascending.
bool lanes_form_a_window(const std::vector<double>& lanes) {
  if (lanes.size() < WINDOW_MIN_LANES) return false;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    // This test has to come before the comparison: a NaN compares false with everything and would
    // pass as ascending. Two equal neighbours are accepted.
    if (!std::isfinite(lanes[i])) return false;
    if (i > 0 && lanes[i] < lanes[i - 1]) return false;
  }
  return true;
}

double lowest(const std::vector<double>& lanes) {
  // The empty case is answered first, because min_element would return end() and reading that is
  // undefined.
  return lanes.empty() ? 0.0 : *std::min_element(lanes.begin(), lanes.end());
}
double highest(const std::vector<double>& lanes) {
  return lanes.empty() ? 0.0 : *std::max_element(lanes.begin(), lanes.end());
}

// What every harness plan holds: the lanes' range as arena, the craft's size
// and clearance, its speeds and the window.
EncounterPlan harness_plan(const std::vector<double>& lanes, double forward_speed, double vertical_speed,
                           double start_x, double end_x) {
  // The outermost lanes become the arena limits, so lanes 170 to 550 give an arena of exactly that
  // range.
  EncounterPlan plan;
  plan.arena_min_y = lowest(lanes);
  plan.arena_max_y = highest(lanes);
  plan.player_half_extents = {HARNESS_HALF_EXTENT, HARNESS_HALF_EXTENT};
  plan.clearance = HARNESS_CLEARANCE;
  plan.forward_speed = forward_speed;
  plan.vertical_speed = vertical_speed;
  plan.start_x = start_x;
  plan.end_x = end_x;
  return plan;
}

// A grid plan: the lanes as entry heights, any shapes as hazards.
EncounterPlan grid_plan(const std::vector<double>& lanes, double forward_speed, double vertical_speed, double start_x,
                        double end_x, std::vector<CertificationSpec> hazards) {
  EncounterPlan plan = harness_plan(lanes, forward_speed, vertical_speed, start_x, end_x);
  plan.entry_y_values = lanes;
  plan.hazards = std::move(hazards);
  return plan;
}

// Keeps the certifier's answer as the report's base record.
template <class Report>
void take_result(Report& report, CertificationResult result) {
  // Only the base part is overwritten. Fields that belong to the report itself survive, but a
  // verdict or reason set earlier is lost, so callers adjust those two after this call.
  static_cast<CertificationResult&>(report) = std::move(result);
}

template <class Report>
Report refusal(const char* reason) {
  Report report;
  // Marks a check that never ran, which a caller can tell apart from one that ran and failed.
  report.refused = true;
  report.certified = false;
  report.reason = reason;
  return report;
}

}  // namespace

BuildProfile OfflineHarness::_harness_build_profile(std::string_view tier_id) const {
  // Reads the stage and the lanes back from the spawner, so both must be set before this is
  // called. Stage 5 gives a pressure of 4, and anything below stage 1 gives 0. Fields not named
  // here keep the defaults of BuildProfile, and the callers fill in what their check needs.
  BuildProfile p;
  p.difficulty_tier_id = std::string(tier_id);
  p.encounter_tier_id = p.difficulty_tier_id;
  p.stage_pressure_progress = static_cast<double>(std::max<std::int64_t>(0, spawner_.current_stage - 1));
  p.difficulty_arena_min_y = lowest(spawner_.lanes);
  p.difficulty_arena_max_y = highest(spawner_.lanes);
  return p;
}

// ---------------------------------------------------------------------------
// What the children are, as the certifier sees them, and what they measure.

std::vector<CertificationSpec> OfflineHarness::certification_specs_for_children(const ProceduralSpawner& spawner) {
  std::vector<CertificationSpec> specs;
  // The returned reference points into the vector and holds only until the next shape is added, so
  // the mover case below fills in its motion at once.
  const auto rect = [&specs](Vec2 origin, Vec2 half) -> CertificationSpec& {
    CertificationSpec& s = specs.emplace_back();
    s.kind = HazardShape::rect;
    s.origin = origin;
    s.half_extents = half;
    return s;
  };
  for (const auto& owned : spawner.children()) {
    const plat::Node* child = owned.get();
    // A child waiting for deletion is still in the list but no longer belongs to the course. The
    // measuring functions below skip such children too, so shapes and measurements describe the
    // same set.
    if (ProceduralSpawner::pending_deletion(child)) continue;
    switch (ProceduralSpawner::kind_of(child)) {
      case CourseKind::sweeper: {
        const auto* sweeper = static_cast<const CindralLockOnSweeper*>(child);
        for (CertificationSpec& s : sweeper->certification_specs(sweeper->position())) specs.push_back(std::move(s));
        break;
      }
      case CourseKind::rotor: {
        const auto* rotor = static_cast<const CindralTimingRotor*>(child);
        for (CertificationSpec& s : rotor->certification_specs(rotor->position())) specs.push_back(std::move(s));
        break;
      }
      case CourseKind::static_hazard:
        rect(static_cast<const Hazard*>(child)->position(), STATIC_HAZARD_HALF_EXTENTS);
        break;
      case CourseKind::cracked_target:
        rect(static_cast<const DestroyableTarget*>(child)->position(), CRACKED_TARGET_HALF_EXTENTS);
        break;
      case CourseKind::moving_hazard: {
        const auto* mover = static_cast<const MovingHazard*>(child);
        CertificationSpec& s = rect(mover->position(), MOVING_HAZARD_HALF_EXTENTS);
        s.motion_mode = hazard_motion_of(mover->motion_mode);
        // The mode's own word is kept only when it maps to none of the named motions; otherwise
        // the enum value says it all.
        if (s.motion_mode == HazardMotion::other) s.other_motion_mode = mover->motion_mode;
        s.amplitude = mover->amplitude;
        s.horizontal_amplitude = mover->horizontal_amplitude;
        s.speed = mover->speed;
        s.phase = mover->phase_offset;
        break;
      }
      default: break;  // Run Sparks, ammo, health packs, Burdens
    }
  }
  return specs;
}

double OfflineHarness::_maximum_active_motion_frequency(const ProceduralSpawner& spawner) {
  // Starting at 0 gives a course without movers or rotors a frequency of 0.
  double most = 0.0;
  for (const auto& owned : spawner.children()) {
    const plat::Node* child = owned.get();
    if (ProceduralSpawner::pending_deletion(child)) continue;
    const CourseKind kind = ProceduralSpawner::kind_of(child);
    if (kind == CourseKind::moving_hazard) most = std::max(most, static_cast<const MovingHazard*>(child)->speed);
    if (kind == CourseKind::rotor) most = std::max(most, static_cast<const CindralTimingRotor*>(child)->angular_speed);
  }
  return most;
}

double OfflineHarness::_minimum_actual_anchor_interval_seconds(std::vector<double> anchor_positions,
                                                                double forward_speed) {
  // Fewer than two anchors have no gap between them, and the negated test turns away a NaN speed
  // along with zero and negative ones. A sequence of one pattern therefore measures 0 seconds.
  if (anchor_positions.size() < 2 || !(forward_speed > 0.0)) return 0.0;
  // Once sorted, the smallest gap lies between neighbours, so one pass finds it. Anchors 1600,
  // 2600 and 3400 have gaps of 1000 and 800; at 400 units/s the result is 2 s. The vector is the
  // function's own copy, so the caller's order is not disturbed.
  std::sort(anchor_positions.begin(), anchor_positions.end());
  double least = anchor_positions[1] - anchor_positions[0];
  for (std::size_t i = 2; i < anchor_positions.size(); ++i)
    least = std::min(least, anchor_positions[i] - anchor_positions[i - 1]);
  return least / forward_speed;
}

double OfflineHarness::_minimum_actual_telegraph_seconds(const ProceduralSpawner& spawner, double forward_speed) {
  if (!(forward_speed > 0.0)) return 0.0;
  // The starting value is the time the craft needs to cover the spawn distance. A sweeper shortens
  // it to its own warning, charge plus lock: 0.8 + 0.34 = 1.14 s. Among several sweepers the
  // shortest warning counts.
  double seconds = spawner.spawn_ahead / forward_speed;
  for (const auto& owned : spawner.children()) {
    const plat::Node* child = owned.get();
    if (ProceduralSpawner::pending_deletion(child)) continue;
    if (ProceduralSpawner::kind_of(child) != CourseKind::sweeper) continue;
    const auto* sweeper = static_cast<const CindralLockOnSweeper*>(child);
    seconds = std::min(seconds, sweeper->charge_duration + sweeper->lock_hold_duration);
  }
  return seconds;
}

std::int64_t OfflineHarness::_recovery_pickup_count(const ProceduralSpawner& spawner) {
  std::int64_t count = 0;
  for (const auto& owned : spawner.children())
    if (!ProceduralSpawner::pending_deletion(owned.get()) && owned->tag_bool("cindral_health_pack")) ++count;
  return count;
}

// Joins one text record per shape with semicolons, in the order of the list, so the same shapes in
// another order give another signature. Numbers are rounded to two or three decimals, and smaller
// differences don't show.
std::string OfflineHarness::_hazard_layout_signature(const std::vector<CertificationSpec>& hazards) {
  std::string out;
  for (const CertificationSpec& s : hazards) {
    char text[512];
    std::snprintf(text, sizeof text, "%s|%.2f|%.2f|%s|%.3f|%.3f|%.3f|%.3f|%.2f|%.2f|%.2f", s.kind_word().c_str(),
                  static_cast<double>(s.origin.x), static_cast<double>(s.origin.y), s.motion_word().c_str(), s.speed,
                  s.phase, s.base_angle, s.swing_amplitude, s.radius, static_cast<double>(s.half_extents.x),
                  static_cast<double>(s.half_extents.y));
    if (!out.empty()) out += ';';
    out += text;
  }
  return out;
}

// Destroying the last child must shrink the list at once, because the loop ends on the child
// count. A deletion put off until later would leave it running forever.
void OfflineHarness::_clear_certification_children(ProceduralSpawner& spawner) {
  while (spawner.child_count() > 0) plat::Node::destroy(spawner.children().back().get());
}

// ---------------------------------------------------------------------------
// The pattern window.

PatternWindowReport OfflineHarness::debug_certify_pattern_window(std::string_view pattern_name, std::int64_t stage,
                                                                 std::string_view tier_id, std::int64_t seed_value,
                                                                 const std::vector<double>& lane_values,
                                                                 double forward_speed, double vertical_speed) {
  ProceduralSpawner& s = spawner_;
  // 1. A name outside the twenty, or lanes that make no window.
  const std::optional<PatternId> asked = Policy::pattern_from_name(pattern_name);
  // Both refusals come before the spawner is touched, so a bad request leaves its children and
  // settings as they were. The name is still reported, to show what was asked for.
  if (!asked || !lanes_form_a_window(lane_values)) {
    PatternWindowReport refused = refusal<PatternWindowReport>(harness_reason::invalid_pattern_window);
    refused.pattern = std::string(pattern_name);
    return refused;
  }
  // Children from earlier calls would stand in the window as its hazards.
  _clear_certification_children(s);
  // 2-3. The spawner under the window's profile.
  s.set_lanes(lane_values);
  // The lanes and the stage go in first, since the distance below and _harness_build_profile read
  // them back from the spawner.
  s.set_stage(stage);
  // Stage 3 stands for (3 - 1) * 2600 = 5200 units. The result is capped at 1e15 before it becomes
  // an integer, so a huge stage can't overflow the cast, and it is then raised to the pattern's
  // own minimum distance if that is larger.
  const double stage_distance = (static_cast<double>(s.current_stage) - 1.0) * WINDOW_STAGE_DISTANCE;
  s.set_run_distance(std::max(static_cast<std::int64_t>(std::min(stage_distance, 1e15)),
                              Policy::descriptor(*asked).min_distance));
  s.set_run_seed(seed_value);
  s.set_layout_jitter_enabled(true);
  // Any other tier id, known or not, gets the calmer density and gap.
  const bool impossible = tier_id == "impossible";
  BuildProfile profile = _harness_build_profile(tier_id);
  profile.difficulty_density_multiplier = impossible ? WINDOW_IMPOSSIBLE_DENSITY : WINDOW_DENSITY;
  // The spawner gets the speed as a factor of the base run speed as well as in units/s. Both come
  // from forward_speed, which the certifier also uses, so the course is laid for the speed it is
  // judged at.
  profile.difficulty_speed_multiplier = forward_speed / BASE_FORWARD_SPEED;
  profile.difficulty_effective_run_speed = forward_speed;
  profile.difficulty_certification_forward_speed = forward_speed;
  profile.difficulty_safe_gap_multiplier = impossible ? WINDOW_IMPOSSIBLE_SAFE_GAP : WINDOW_SAFE_GAP;
  s.set_build_profile(profile);
  s.set_difficulty(1.0);
  // 4-5. Recovery Lane, the pattern, Recovery Lane.
  const double spacing = std::max(s.spawn_gap, forward_speed * Policy::minimum_anchor_interval(tier_id));
  const std::string_view recovery_lane = Policy::pattern_name(PatternId::recovery_lane);
  PatternWindowReport report;
  report.pattern = std::string(pattern_name);
  s.debug_spawn_pattern(recovery_lane, WINDOW_FIRST_ANCHOR);
  // Noted between the first Recovery Lane and the pattern, so that any later advance belongs to
  // the pattern's own call.
  report.spawn_index = s.spawn_index;
  const bool laid = s.debug_spawn_pattern(pattern_name, WINDOW_FIRST_ANCHOR + spacing);
  // A failed call can still have laid something. If the counter moved, the spawner put down
  // another pattern, and its current name is reported; if not, nothing was laid and the name stays
  // empty. This has to be read before the closing Recovery Lane is requested.
  report.laid_pattern = laid                                 ? std::string(pattern_name)
                        : s.spawn_index > report.spawn_index ? std::string(s.current_pattern_name())
                                                             : std::string();
  s.debug_spawn_pattern(recovery_lane, WINDOW_FIRST_ANCHOR + 2.0 * spacing);
  // 6. The window as laid.
  take_result(report, CindralRouteCertifier().certify(grid_plan(
                          lane_values, forward_speed, vertical_speed, WINDOW_FIRST_ANCHOR - WINDOW_LEAD,
                          WINDOW_FIRST_ANCHOR + 2.0 * spacing + WINDOW_TAIL, certification_specs_for_children(s))));
  // A window without its pattern proves nothing about the pattern.
  if (!laid) {
    // Set after the certifier's answer has been stored, which would otherwise overwrite it. A
    // clear route through a substitute pattern must not count as a pass for the one that was asked
    // for.
    report.certified = false;
    report.reason = harness_reason::pattern_window_fell_back;
    report.failed_pattern = std::string(pattern_name);
  }
  return report;
}

// ---------------------------------------------------------------------------
// The sequence check.

SevereSequenceReport OfflineHarness::debug_certify_severe_sequence(
    const std::vector<std::string>& sequence_values, const HarnessTierProfile& tier_profile,
    const HarnessPlayerState& player_state, std::int64_t seed_value, const std::vector<double>& lane_values,
    std::string_view matrix_schema, std::string_view source_base_commit, std::string_view player_version_label) {
  ProceduralSpawner& s = spawner_;
  // Gives every refusal of this check the policy-safe evidence label, so no early return can carry
  // the seed-sweep one.
  const auto refuse = [](const char* reason) {
    SevereSequenceReport r = refusal<SevereSequenceReport>(reason);
    r.evidence_label = std::string(Policy::EVIDENCE_POLICY_SAFE);
    return r;
  };
  // 1. Guards.
  if (!is_tier_id(tier_profile.id) || sequence_values.empty() || lane_values.size() < SEQUENCE_MIN_LANES)
    return refuse(harness_reason::invalid_severe_sequence_plan);
  if (player_state.slow_pulse_active) return refuse(harness_reason::slow_pulse_assumption_not_allowed);
  // The whole list is checked before anything is cleared or laid, so an unknown name at the end
  // can't leave half a sequence in the spawner.
  for (const std::string& name : sequence_values)
    if (!Policy::pattern_from_name(name)) return refuse(harness_reason::unknown_sequence_pattern);
  const std::string_view tier = tier_profile.id;
  // 2. A clean spawner; the lanes follow the pattern counter, which stays.
  _clear_certification_children(s);
  s.set_lanes(lane_values);
  s.set_stage(SEQUENCE_STAGE);
  s.set_run_distance(SEQUENCE_DISTANCE);
  s.set_run_seed(seed_value);
  s.set_layout_jitter_enabled(false);
  // 3-4. The craft under test.
  const double speed_scale = std::max(MIN_FORWARD_SPEED_SCALE, tier_profile.forward_speed_scale);
  const double forward_speed = BASE_FORWARD_SPEED * speed_scale;
  // The tier's speed is scaled by the player's state: 400 units/s at a scale of 1.1 gives 440.
  const double vertical_speed = tier_profile.effective_vertical_speed * player_state.vertical_speed_scale;
  BuildProfile profile = _harness_build_profile(tier);
  profile.difficulty_density_multiplier = tier_profile.density_multiplier;
  profile.difficulty_speed_multiplier = speed_scale;
  profile.difficulty_effective_run_speed = forward_speed;
  profile.difficulty_certification_forward_speed = forward_speed;
  // The effective and the actual speed get the same value here, so both certifier models below
  // work with the same vertical speed. Acceleration and deceleration are not set and come from the
  // profile's defaults.
  profile.difficulty_effective_vertical_speed = vertical_speed;
  profile.difficulty_actual_vertical_speed = vertical_speed;
  profile.difficulty_safe_gap_multiplier = tier_profile.safe_gap_multiplier;
  profile.control = player_state.control_level;
  profile.mobility_burst = player_state.mobility_level;
  s.set_build_profile(profile);
  s.set_difficulty(1.0);
  s.set_player_health_state(player_state.health, player_state.maximum_health);
  // The craft's vertical envelope as the spawner reads it from that profile
  // (each raised to at least 1).
  const double envelope_vertical_speed = std::max(ENVELOPE_FLOOR, profile.difficulty_effective_vertical_speed);
  const double envelope_actual_vertical_speed = std::max(ENVELOPE_FLOOR, profile.difficulty_actual_vertical_speed);
  const double envelope_acceleration = std::max(ENVELOPE_FLOOR, profile.difficulty_effective_vertical_acceleration);
  const double envelope_deceleration = std::max(ENVELOPE_FLOOR, profile.difficulty_effective_vertical_deceleration);
  // 5-6. The budgets and the tightest spacing the tier allows.
  const CertificationBudgets required = Policy::certification_budgets(tier);
  // Both lower limits must hold, so the larger one wins. The first adds 360 to the spawn gap, so a
  // gap of 700 asks for at least 1060; the second is the distance covered in the tier's shortest
  // interval plus the spawner's own cushion.
  const double spacing = std::max(s.spawn_gap + SEQUENCE_GAP_CUSHION,
                                  forward_speed * Policy::minimum_anchor_interval(tier) +
                                      ProceduralSpawner::CERTIFICATION_SEQUENCE_SPACING_CUSHION);
  // 7. Lay the patterns.
  const std::int64_t first_spawn_index = s.spawn_index;
  std::vector<double> anchors;
  std::vector<std::string> laid;
  for (std::size_t i = 0; i < sequence_values.size(); ++i) {
    // Computed from the index and not added up step by step, which keeps the spacing even: 1100
    // gives anchors at 1600, 2700 and 3800.
    const double x = SEQUENCE_FIRST_ANCHOR + spacing * static_cast<double>(i);
    // One substitute ends the check, since the result would no longer describe the requested
    // sequence. What has been laid so far stays in the spawner until the next check that clears
    // it.
    if (!s.debug_spawn_pattern(sequence_values[i], x)) {
      SevereSequenceReport fell = refuse(harness_reason::sequence_pattern_fell_back);
      fell.failed_pattern = sequence_values[i];
      return fell;
    }
    anchors.push_back(x);
    laid.push_back(sequence_values[i]);
  }
  // 8-10. Certify the window with the schema's model.
  const std::vector<CertificationSpec> specs = certification_specs_for_children(s);
  // With a spacing of 1100 and three patterns the window runs from 980 to 1600 + 2200 + 520 =
  // 4320. The guard against an empty list matters here, because size() - 1 would wrap around.
  const double start_x = SEQUENCE_FIRST_ANCHOR - SEQUENCE_LEAD;
  const double end_x =
      SEQUENCE_FIRST_ANCHOR + spacing * static_cast<double>(sequence_values.size() - 1) + SEQUENCE_TAIL;
  SevereSequenceReport report;
  // Any schema other than V2 gets the grid model, which takes the lanes as entry heights and a
  // vertical speed without acceleration limits.
  if (matrix_schema != TIER_MATRIX_SCHEMA_V2) {
    take_result(report, CindralRouteCertifier().certify(
                            grid_plan(lane_values, forward_speed, envelope_vertical_speed, start_x, end_x, specs)));
  } else {
    EncounterPlan plan = harness_plan(lane_values, forward_speed, envelope_actual_vertical_speed, start_x, end_x);
    // This model takes its hazards from the spawner's runtime envelopes and not from the shapes
    // gathered above. It also gets the acceleration limits and a cap on steps, time and transition
    // checks, so the search is bounded.
    plan.hazards = s.runtime_hazard_envelopes();
    plan.vertical_acceleration = envelope_acceleration;
    plan.vertical_deceleration = envelope_deceleration;
    for (double y : lane_values) plan.entry_states.emplace_back(static_cast<float>(y), 0.0f);
    plan.max_steps = SEQUENCE_MAX_STEPS;
    plan.max_wall_usec = SEQUENCE_MAX_WALL_USEC;
    plan.max_transition_checks = SEQUENCE_MAX_TRANSITION_CHECKS;
    take_result(report, CindralRouteCertifier().certify_stateful(plan));
    report.scope = HARNESS_STATEFUL_SCOPE;
  }
  // 11-12. The budgets the laid course leaves the player.
  CertificationBudgets& measured = report.measured_budgets;
  // An example of how the four values connect: with a spawn distance of 2400 at 600 units/s and
  // anchors 1.8 s apart, lookahead is the smaller of 4 and 1.8. If a sweeper warns for 1.14 s,
  // recognition is 1.14. A single pattern has an interval of 0, which brings lookahead and
  // recognition down to 0 as well.
  measured.anchor_interval_seconds = _minimum_actual_anchor_interval_seconds(anchors, forward_speed);
  measured.lookahead_seconds = std::min(s.spawn_ahead / forward_speed, measured.anchor_interval_seconds);
  measured.telegraph_seconds = _minimum_actual_telegraph_seconds(s, forward_speed);
  measured.recognition_seconds = std::min(measured.lookahead_seconds, measured.telegraph_seconds);
  const bool budgets_pass = certification_budgets_pass(measured, required);
  // 13. The verdict and the report.
  report.certified = report.certified && budgets_pass;
  // When route and budgets both fail, the budget reason replaces the route's.
  if (!budgets_pass) report.reason = harness_reason::insufficient_recognition_budget;
  // Chosen from the final verdict, so it must follow the budget test; a clear route with too
  // little time to react keeps the weaker label.
  report.evidence_label =
      std::string(report.certified ? Policy::EVIDENCE_OFFLINE_SEED_SWEEP : Policy::EVIDENCE_POLICY_SAFE);
  report.matrix_schema = std::string(matrix_schema);
  report.source_base_commit = std::string(source_base_commit);
  report.player_version_label = std::string(player_version_label);
  report.tier_id = tier_profile.id;
  report.player_state_id = player_state.id;
  report.seed = seed_value;
  report.spawn_index = first_spawn_index;
  report.sequence = std::move(laid);
  report.required_budgets = required;
  report.input_ammo = player_state.ammo;
  report.input_health = player_state.health;
  report.recovery_pickups = _recovery_pickup_count(s);
  // Counts shapes and not entities: one sweeper adds two, its eye and its beam.
  report.hazard_count = static_cast<std::int64_t>(specs.size());
  report.hazard_layout_signature = _hazard_layout_signature(specs);
  report.anchor_positions = std::move(anchors);
  // Reads the children again, as do the pickup count and the telegraph time, so the spawner must
  // not be cleared before the report is complete.
  report.maximum_mover_frequency = _maximum_active_motion_frequency(s);
  report.dynamic_motion_intensity = s._dynamic_motion_intensity();
  return report;
}

// ---------------------------------------------------------------------------
// The lone timed hazards.

namespace {

// Certifies a single rotor without using the spawner, so whatever stands there neither affects the
// result nor changes. Both public rotor checks come through here; the flag selects the gate, the
// phase step and the configuration.
RotorCheckReport lone_rotor_check(bool phase_variant, std::int64_t stage, std::string_view tier_id,
                                  std::int64_t seed_value, const std::vector<double>& lanes, double forward_speed,
                                  double vertical_speed) {
  // 1. The gates.
  if (phase_variant ? stage < PHASE_ROTOR_MIN_STAGE || lanes.size() < PHASE_ROTOR_MIN_LANES
                    : stage < TIMING_ROTOR_MIN_STAGE || lanes.size() < TIMING_ROTOR_MIN_LANES)
    return refusal<RotorCheckReport>(phase_variant ? harness_reason::phase_rotor_stage_or_lane_gate
                                                   : harness_reason::rotor_stage_or_lane_gate);
  // 2. Direction, phase and swing rate from the seed, the stage and the tier.
  const int direction = mod_sum(seed_value, 1, stage, 2) == 0 ? -1 : 1;
  // The same seed and stage give the same rotor every time. With seed 7 and stage 3 the direction
  // sum is 10, which is even, so the direction is -1. The timing variant gets (7 + 9) mod 4 = 0, a
  // phase of 0; the phase variant gets (7 + 15) mod 4 = 2, a phase of pi.
  const double phase = kQuarterPhases[static_cast<std::size_t>(mod_sum(seed_value, phase_variant ? 5 : 3, stage, 4))];
  // Only the two ends of the difficulty range are tested; any tier id other than "impossible" gets
  // the easy one.
  const double difficulty_value = tier_id == "impossible" ? 1.0 : 0.0;
  // 3. A rotor of its own, outside the world.
  CindralTimingRotor rotor;
  if (phase_variant)
    rotor.configure_phase_rotor(direction, phase, difficulty_value);
  else
    rotor.configure_timing_rotor(direction, phase, difficulty_value);
  // The hub sits midway between the outermost lanes, at 360 for lanes from 170 to 550, whether or
  // not a lane runs there.
  const Vec2 anchor{static_cast<float>(ROTOR_ANCHOR_X), static_cast<float>((lowest(lanes) + highest(lanes)) / 2.0)};
  // 4. Its window.
  RotorCheckReport report;
  // The window runs from 980 to 1800 and holds the rotor as its only hazard.
  take_result(report, CindralRouteCertifier().certify(grid_plan(lanes, forward_speed, vertical_speed,
                                                                ROTOR_ANCHOR_X - ROTOR_WINDOW_BEFORE,
                                                                ROTOR_ANCHOR_X + ROTOR_WINDOW_AFTER,
                                                                rotor.certification_specs(anchor))));
  report.direction = direction;
  report.phase = phase;
  report.anchor = anchor;
  return report;
}

}  // namespace

RotorCheckReport OfflineHarness::debug_certify_timing_rotor(std::int64_t stage, std::string_view tier_id,
                                                            std::int64_t seed_value,
                                                            const std::vector<double>& lane_values,
                                                            double forward_speed, double vertical_speed) {
  return lone_rotor_check(false, stage, tier_id, seed_value, lane_values, forward_speed, vertical_speed);
}

RotorCheckReport OfflineHarness::debug_certify_phase_rotor(std::int64_t stage, std::string_view tier_id,
                                                           std::int64_t seed_value,
                                                           const std::vector<double>& lane_values,
                                                           double forward_speed, double vertical_speed) {
  return lone_rotor_check(true, stage, tier_id, seed_value, lane_values, forward_speed, vertical_speed);
}

SweeperCheckReport OfflineHarness::debug_certify_lock_on_sweeper(std::int64_t stage, std::string_view tier_id,
                                                                 std::int64_t seed_value,
                                                                 const std::vector<double>& lane_values,
                                                                 double forward_speed, double vertical_speed) {
  using Sweeper = CindralLockOnSweeper;
  // 1. The gate.
  if (stage < SWEEPER_MIN_STAGE || lane_values.size() < SWEEPER_MIN_LANES)
    return refusal<SweeperCheckReport>(harness_reason::lock_on_stage_or_lane_gate);
  // 2. The lane it locks and its timing.
  const auto n = static_cast<std::int64_t>(lane_values.size());
  // The gate above ensures at least four lanes, so the modulus is never zero and the index stays
  // in range. Lanes 170, 265, 360 and 455 with seed 5 and stage 4 give (5 + 28) mod 4 = 1, which
  // is 265.
  const double lock_y = lane_values[static_cast<std::size_t>(mod_sum(seed_value, 7, stage, n))];
  const SweeperCheckTiming& t = tier_id == "impossible" ? Sweeper::CHECK_TIMING_HARDEST : Sweeper::CHECK_TIMING_CALMEST;
  // Far enough ahead for the charge, the hold and a margin of travel. The hardest timing adds up
  // to 1.69 s: at 800 units/s that is 1352, while at 600 it is 1014 and the floor of 1200 applies.
  const double activation = std::max(Sweeper::CHECK_MIN_ACTIVATION,
                                     forward_speed * (t.charge + t.lock_hold + Sweeper::CHECK_ACTIVATION_MARGIN));
  // 3. A sweeper of its own, outside the world, brought to its lock.
  const Vec2 anchor{static_cast<float>(SWEEPER_ANCHOR_X), static_cast<float>(lock_y)};
  CindralLockOnSweeper sweeper;
  // Comes first because the forced tracking below clamps its target to the arena set here. No
  // craft is needed, since the height is passed in by hand. The check length of 1120 already
  // equals the smallest beam configure allows at the default offset, so it goes through unchanged.
  sweeper.configure(nullptr, lowest(lane_values), highest(lane_values), t.charge, t.lock_hold, t.sweep,
                    Sweeper::CHECK_BEAM_LENGTH, t.half_height, activation);
  // configure gives a sweeper still at y 0 a height of its own, so the anchor has to be set after
  // it.
  sweeper.set_position(anchor);
  sweeper.debug_force_tracking(lock_y);
  // One step just past the charge locks the sweeper: 1.11 s for a charge of 1.1. The margin keeps
  // rounding from leaving it a hair short, and the remainder is dropped, so it stops in the lock
  // with its hold timer at 0.
  sweeper.debug_advance(t.charge + Sweeper::CHECK_LOCK_MARGIN, lock_y);
  // 4. Its window.
  SweeperCheckReport report;
  // The window runs from 160 to 1680. The beam covers 380 to 1500, which leaves the craft 220
  // units before it and 180 after the eye.
  take_result(report, CindralRouteCertifier().certify(grid_plan(
                          lane_values, forward_speed, vertical_speed, SWEEPER_ANCHOR_X - Sweeper::CHECK_WINDOW_BEFORE,
                          SWEEPER_ANCHOR_X + Sweeper::CHECK_WINDOW_AFTER, sweeper.certification_specs(anchor))));
  report.locked_y = lock_y;
  report.anchor = anchor;
  report.activation_distance = activation;
  return report;
}

// ---------------------------------------------------------------------------
// The planned sequence.

std::vector<std::string_view> OfflineHarness::debug_plan_sequence(std::int64_t stage, std::int64_t distance_value,
                                                                  std::string_view tier_id, std::int64_t seed_value,
                                                                  std::int64_t count) {
  ProceduralSpawner& s = spawner_;
  // 1. The selection state starts over; the rest stays.
  s.spawn_index = 0;
  // This state would otherwise carry the choices of earlier calls into the plan. Changes made here
  // are not undone on return, so the spawner keeps the new stage, distance, seed and profile.
  s.set_stage(stage);
  s.set_run_distance(distance_value);
  s.current_pattern = PatternId::safe_shard_line;
  s.last_pattern.reset();
  s.post_boss_stabilizer_clusters = 0;
  s._reset_selection_memory();
  // 2. A profile that names the tier alone and keeps the stage pressure
  // selection reads, held as it is: no change of content tier is noted.
  const double stage_pressure = s.stage_pressure_progress();
  s.build_profile = {};
  s.build_profile.stage_pressure_progress = stage_pressure;
  s.build_profile.difficulty_tier_id = std::string(tier_id);
  s.build_profile.encounter_tier_id = s.build_profile.difficulty_tier_id;
  s.build_profile_held = true;
  // 3. The seed.
  s.set_run_seed(seed_value);
  // 4. Select, record, advance; nothing is laid.
  std::vector<std::string_view> names;
  // Each round has to record its choice and move the counter on before the next selection, which
  // would otherwise start from the same history. The counter is raised by hand because no pattern
  // is laid. A count of zero or less returns an empty list, with the spawner already reset.
  for (std::int64_t i = 0; i < count; ++i) {
    const PatternId chosen = s._select_pattern();
    names.push_back(Policy::pattern_name(chosen));
    s._record_encounter_selection(chosen);
    s.last_pattern = chosen;
    ++s.spawn_index;
  }
  return names;
}

}  // namespace game
