// The three timed hazards and the Burden rolls.
//
// "Timing Rotor", "Phase Rotor" and "Lock-on Sweeper" may decline (the driver
// then lays a Recovery Lane at the same anchor): each needs its content tier,
// its stage, distance and lanes (only the lanes when the tier previews it as
// its signature); the sweeper also needs a band of 140 and an empty road
// ahead, and when the road is not clear it is retried at the next anchor.
// The motion intensity sets how fast the rotors swing and how quickly the
// sweeper charges, locks and sweeps.
#include <algorithm>
#include <cmath>

#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "game/craft/player_controller.h"

namespace game {

namespace {

using P = PatternId;
using plat::Vec2;
using Policy = CindralEncounterPolicy;

constexpr double kPi = 3.14159265358979323846;
constexpr std::array<double, 4> kQuarterPhases = {0.0, kPi / 2.0, kPi, 3.0 * kPi / 2.0};

// Motion intensity of each starting tier, in tier order.
constexpr std::array<double, 7> kTierIntensity = {0.0, 0.18, 0.35, 0.6, 0.85, 1.1, 1.35};
static_assert(kTierIntensity.size() == 7);
constexpr double SPEED_INTENSITY_SHARE = 0.35;  // per unit of speed multiplier above 1

constexpr double MOVER_SPEED_LOW = 2.0;   // rad/s at difficulty 0 ...
constexpr double MOVER_SPEED_HIGH = 2.8;  // ... and 1

constexpr double TIMING_SHARD_OFFSET = 260.0;    // units before the hub
constexpr double PHASE_SHARD_OFFSET = 280.0;     // units before the hub
constexpr double PHASE_FOLLOWUP_OFFSET = 340.0;  // units before the hub

constexpr double SWEEPER_MIN_BAND = 140.0;       // units
constexpr double SWEEPER_INTENSITY_SPAN = 1.75;  // intensity at which the sweeper is quickest
constexpr double SWEEPER_BEAM_LENGTH = 1120.0;   // units
constexpr double SWEEPER_BEAM_HALF_HEIGHT = 22.0;  // units
constexpr double SWEEPER_MIN_ACTIVATION = 1200.0;  // units
constexpr double SWEEPER_ACTIVATION_MARGIN = 1.25; // s of travel beyond charge and hold
constexpr std::array<double, 2> kSweeperRewardOffsets = {320.0, 245.0};  // units before the eye

constexpr double BURDEN_OFFSET_X = 220.0;       // units past the anchor
constexpr double BURDEN_DIFFICULTY_SHARE = 0.026;
constexpr double BURDEN_CHANCE_CAP = 0.22;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
std::int64_t mod(std::int64_t a, std::int64_t n) { return n <= 0 ? 0 : ((a % n) + n) % n; }
Vec2 pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

double ProceduralSpawner::_dynamic_motion_intensity() const {
  const double tier = kTierIntensity[static_cast<std::size_t>(Policy::tier_rank(_difficulty_tier_id()))];
  return std::min(DYNAMIC_MOTION_INTENSITY_CAP, tier + std::max(0.0, speed_multiplier() - 1.0) * SPEED_INTENSITY_SHARE);
}

double ProceduralSpawner::moving_hazard_oscillation_speed(double difficulty_value, double forward_speed_scale) {
  return std::min(MOVING_HAZARD_OSCILLATION_SPEED_CAP,
                  lerp(MOVER_SPEED_LOW, MOVER_SPEED_HIGH, std::clamp(difficulty_value, 0.0, 1.0)) *
                      std::sqrt(std::max(1.0, forward_speed_scale)));
}

bool ProceduralSpawner::_rotor_followup_pressure_enabled() const {
  return Policy::rotor_followup_allowed(_content_tier_id());
}

bool ProceduralSpawner::_spawn_timing_rotor(double x) {
  const auto n = static_cast<std::int64_t>(lanes.size());
  if (!Policy::pattern_allowed_for_tier(P::timing_rotor, _content_tier_id())) return false;
  const bool preview = Policy::signature_preview_allowed(P::timing_rotor, _planner_context());
  if (n < 3 || (!preview && (current_stage < 2 || run_distance < 3200))) return false;
  const std::int64_t seed = current_run_seed, i = spawn_index, s = current_stage;
  const int direction = mod(seed + 5 * i + s, 2) == 0 ? -1 : 1;
  const double phase = kQuarterPhases[static_cast<std::size_t>(mod(seed + 3 * i + s, 4))];
  const double low = *std::min_element(lanes.begin(), lanes.end()), high = *std::max_element(lanes.begin(), lanes.end());
  const double y = preview ? (mod(seed, 2) == 0 ? lanes.front() : lanes.back()) : (low + high) / 2.0;
  auto rotor = std::make_unique<CindralTimingRotor>("ProceduralTimingRotor");
  rotor->set_position(pt(x, y));
  rotor->set_tag("signature_preview", preview);
  rotor->configure_timing_rotor(direction, phase, _dynamic_motion_intensity());
  rotor->set_tag("evidence_label", std::string(Policy::EVIDENCE_POLICY_SAFE));
  rotor->set_tag("evidence_id", std::string("isolated_route_window_v1"));
  rotor->set_tag("prewarmed_offscreen", true);
  CindralTimingRotor* live = add_entity(std::move(rotor));
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  _spawn_shard(pt(x - TIMING_SHARD_OFFSET, lanes.front()));
  _spawn_shard(pt(x - TIMING_SHARD_OFFSET, lanes.back()));
  return true;
}

bool ProceduralSpawner::_spawn_phase_rotor(double x) {
  const auto n = static_cast<std::int64_t>(lanes.size());
  if (!Policy::pattern_allowed_for_tier(P::phase_rotor, _content_tier_id())) return false;
  const bool preview = Policy::signature_preview_allowed(P::phase_rotor, _planner_context());
  if (preview ? n < 3 : (current_stage < 3 || run_distance < 6500 || n < 4)) return false;
  const std::int64_t seed = current_run_seed, i = spawn_index, s = current_stage;
  const int direction = mod(seed + 7 * i + s, 2) == 0 ? -1 : 1;
  const double phase = kQuarterPhases[static_cast<std::size_t>(mod(seed + 5 * i + s, 4))];
  const double low = *std::min_element(lanes.begin(), lanes.end()), high = *std::max_element(lanes.begin(), lanes.end());
  const double y = preview ? (mod(seed, 2) == 0 ? lanes.front() : lanes.back()) : (low + high) / 2.0;
  auto rotor = std::make_unique<CindralTimingRotor>("ProceduralPhaseRotor");
  rotor->set_position(pt(x, y));
  rotor->set_tag("signature_preview", preview);
  rotor->configure_phase_rotor(direction, phase, _dynamic_motion_intensity());
  rotor->set_tag("evidence_label", std::string(Policy::EVIDENCE_POLICY_SAFE));
  rotor->set_tag("evidence_id", std::string("isolated_route_window_v1"));
  rotor->set_tag("rotor_variant", std::string("phase"));
  rotor->set_tag("prewarmed_offscreen", true);
  CindralTimingRotor* live = add_entity(std::move(rotor));
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  if (_rotor_followup_pressure_enabled()) {
    const Vec2 at = pt(x - PHASE_FOLLOWUP_OFFSET, mod(seed + i + s, 2) == 0 ? lanes.front() : lanes.back());
    if (Hazard* spike = _spawn_static_hazard(at)) {
      spike->set_position(at);
      spike->set_tag("rotor_followup_pressure", true);
      spike->set_tag("paired_with", std::string(CindralEncounterPolicy::pattern_name(PATTERN_PHASE_ROTOR)));
    }
  }
  _spawn_shard(pt(x - PHASE_SHARD_OFFSET, lanes.front()));
  _spawn_shard(pt(x - PHASE_SHARD_OFFSET, lanes.back()));
  return true;
}

bool ProceduralSpawner::_spawn_lock_on_sweeper(double x) {
  const auto n = static_cast<std::int64_t>(lanes.size());
  const auto decline = [this] {
    // Only a road that is not clear keeps the sweeper owed; any other decline
    // ends the retry, or every later cluster would decline again.
    reactive_isolation_pending = false;
    return false;
  };
  // 1. Content tier, minima, band.
  if (!Policy::pattern_allowed_for_tier(P::lock_on_sweeper, _content_tier_id())) return decline();
  const bool preview = Policy::signature_preview_allowed(P::lock_on_sweeper, _planner_context());
  if (preview ? n < 3 : (current_stage < 4 || run_distance < 7800 || n < 4)) return decline();
  if (certification_arena_max_y() - certification_arena_min_y() < SWEEPER_MIN_BAND) return decline();
  // 2. Isolation: nothing collidable may lie ahead.
  PlayerController* c = craft();
  if (c && _has_forward_collision_hazards()) {
    reactive_isolation_pending = true;
    return false;
  }
  reactive_isolation_pending = false;
  // 3-5. Where it waits and how quickly it acts.
  const std::int64_t seed = current_run_seed, i = spawn_index, s = current_stage;
  const double lock_y = lanes[static_cast<std::size_t>(mod(seed + 11 * i + 7 * s, n))];
  const double r = std::clamp(_dynamic_motion_intensity() / SWEEPER_INTENSITY_SPAN, 0.0, 1.0);
  const double charge = lerp(1.1, 0.68, r);
  const double hold = std::max(lerp(0.42, 0.28, r), _reactive_escape_hold_seconds());
  const double sweep = lerp(1.0, 0.68, r);
  const double activation =
      std::max(SWEEPER_MIN_ACTIVATION, effective_forward_speed() * (charge + hold + SWEEPER_ACTIVATION_MARGIN));
  const bool first_exposure = !lock_on_sweeper_introduced;
  // 6-7. The eye.
  const double low = *std::min_element(lanes.begin(), lanes.end()), high = *std::max_element(lanes.begin(), lanes.end());
  auto sweeper = std::make_unique<CindralLockOnSweeper>("ProceduralLockOnSweeper");
  sweeper->set_position(pt(x, lock_y));
  sweeper->configure(c, low, high, charge, hold, sweep, SWEEPER_BEAM_LENGTH, SWEEPER_BEAM_HALF_HEIGHT, activation);
  sweeper->set_tag("evidence_label", std::string(Policy::EVIDENCE_POLICY_SAFE));
  sweeper->set_tag("evidence_id", std::string("isolated_route_window_v1"));
  sweeper->set_tag("prewarmed_offscreen", true);
  sweeper->set_tag("locked_lane_y", lock_y);
  sweeper->set_tag("admission_policy", std::string("isolated_reactive_escape_v1"));
  sweeper->set_tag("escape_hold_seconds", hold);
  sweeper->set_tag("first_exposure_isolated", first_exposure);
  CindralLockOnSweeper* live = add_sweeper(std::move(sweeper));
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  // 8. Reward shards on the lane farthest from the lock, after the first exposure.
  if (!first_exposure) {
    std::size_t reward = 0;
    for (std::size_t k = 1; k < lanes.size(); ++k)
      if (std::abs(lanes[k] - lock_y) > std::abs(lanes[reward] - lock_y)) reward = k;
    for (double dx : kSweeperRewardOffsets) _spawn_shard(pt(x - dx, lanes[reward]));
  }
  return true;
}

void ProceduralSpawner::_maybe_spawn_negative_artifact(double x) {
  if (!_should_spawn_negative_artifact(current_pattern)) return;
  const std::string_view id = _choose_burden_id();
  _spawn_negative_artifact(pt(x + BURDEN_OFFSET_X, lane_y(spawn_index + 2)), id);
}

bool ProceduralSpawner::_should_spawn_negative_artifact(PatternId pattern) {
  double chance = _stage_burden_chance(pattern);
  if (chance <= 0.0) return false;
  chance = (chance + BURDEN_DIFFICULTY_SHARE * difficulty) * negative_artifact_multiplier();
  if (build_profile_held) {
    const std::string_view tier = build_profile.difficulty_tier_id;
    if (tier == "easy") chance -= 0.015;
    else if (tier == "expert") chance += 0.012;
    else if (tier == "master") chance += 0.024;
    else if (tier == "impossible") chance += 0.036;
  }
  const std::string_view modifier = _run_modifier_id();
  if (modifier == "quiet_start" && current_stage <= 2) chance -= 0.015;
  else if (modifier == "ember_pressure") chance += 0.014;
  else if (modifier == "shard_surge") chance += 0.01;
  return encounter_rng.randf() < std::clamp(chance, 0.0, BURDEN_CHANCE_CAP);
}

std::string_view ProceduralSpawner::_choose_burden_id() {
  const double u = encounter_rng.randf();
  if (current_stage <= 2 || u < 0.55) return "heavy_core";
  if (u < 0.8) return "slow_step";
  if (u < 0.95) return "magnet_jam";
  return "heavy_core";
}

}  // namespace game
