// The timed hazards' candidate checks: one rotor or sweeper, built free of
// the world, certified by the grid model in a window around it against the
// spawner's arena, lanes and craft. They lay nothing and change nothing; no
// step of the game calls them (they serve outside callers and the offline
// harness).
#include <algorithm>
#include <cmath>

#include "game/course/lock_on_sweeper.h"
#include "game/course/procedural_spawner.h"
#include "game/course/timing_rotor.h"

namespace game {

namespace {

// The half size and the clearance below equal the live admission's 16 by 16 half extents and 6
// units, so a candidate is judged with the same craft box. Changing them here alone would let the
// two checks disagree about the same gap.
constexpr float CANDIDATE_HALF_EXTENT = 16.0f;  // units, the craft's half size
constexpr double CANDIDATE_CLEARANCE = 6.0;     // units
constexpr double ROTOR_WINDOW_BEFORE = 520.0;   // units before the hub
constexpr double ROTOR_WINDOW_AFTER = 300.0;
constexpr double PHASE_WINDOW_BEFORE = 620.0;
constexpr double PHASE_WINDOW_AFTER = 340.0;
// Must stay below PHASE_WINDOW_BEFORE: with the hub at 1000 the window opens at 380 and the spike
// stands at 660, inside it. An offset above 620 would put the spike before the plan's start.
constexpr double PHASE_FOLLOWUP_OFFSET = 340.0;  // units before the hub
// Half of the 40 by 54 collision box that _spawn_static_hazard gives a real spike; the two have to
// change together.
constexpr plat::Vec2 FOLLOWUP_HALF_EXTENTS{20.0f, 27.0f};
// The lone sweeper's check values are the sweeper's own.
constexpr double SWEEPER_WINDOW_BEFORE = CindralLockOnSweeper::CHECK_WINDOW_BEFORE;
constexpr double SWEEPER_WINDOW_AFTER = CindralLockOnSweeper::CHECK_WINDOW_AFTER;
constexpr double SWEEPER_BEAM_LENGTH = CindralLockOnSweeper::CHECK_BEAM_LENGTH;
constexpr double SWEEPER_MIN_ACTIVATION = CindralLockOnSweeper::CHECK_MIN_ACTIVATION;
constexpr double SWEEPER_ACTIVATION_MARGIN = CindralLockOnSweeper::CHECK_ACTIVATION_MARGIN;
constexpr double SWEEPER_LOCK_MARGIN = CindralLockOnSweeper::CHECK_LOCK_MARGIN;
constexpr SweeperCheckTiming CALMEST = CindralLockOnSweeper::CHECK_TIMING_CALMEST;
constexpr SweeperCheckTiming HARDEST = CindralLockOnSweeper::CHECK_TIMING_HARDEST;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
// C++ keeps the dividend's sign in %, so a negative seed would give a negative lane index. Adding
// n brings it back into 0 to n - 1: mod(-1, 3) is (-1 + 3) % 3 = 2. A count of zero or less gives
// 0 instead of dividing by zero.
std::int64_t mod(std::int64_t a, std::int64_t n) { return n <= 0 ? 0 : ((a % n) + n) % n; }

}  // namespace

// Unlike the runtime plan, this one starts from the lanes' heights rather than the craft's live
// height and velocity, and takes the effective speeds. Fields not set here, the search limits
// among them, keep EncounterPlan's defaults.
EncounterPlan ProceduralSpawner::_candidate_plan(double start_x, double end_x,
                                                 std::vector<CertificationSpec> hazards) const {
  EncounterPlan plan;
  plan.arena_min_y = certification_arena_min_y();
  plan.arena_max_y = certification_arena_max_y();
  plan.player_half_extents = {CANDIDATE_HALF_EXTENT, CANDIDATE_HALF_EXTENT};
  plan.clearance = CANDIDATE_CLEARANCE;
  plan.forward_speed = effective_forward_speed();
  plan.vertical_speed = effective_vertical_speed();
  plan.start_x = start_x;
  plan.end_x = end_x;
  plan.entry_y_values = lanes;
  plan.hazards = std::move(hazards);
  return plan;
}

namespace {

// The midpoint between the outermost lanes, not the middle lane: lanes at 100, 200 and 600 give
// 350. Lane order does not matter, and an empty list gives height 0.
plat::Vec2 lane_middle_anchor(const std::vector<double>& lanes, double x) {
  const double low = lanes.empty() ? 0.0 : *std::min_element(lanes.begin(), lanes.end());
  const double high = lanes.empty() ? 0.0 : *std::max_element(lanes.begin(), lanes.end());
  return {static_cast<float>(x), static_cast<float>((low + high) / 2.0)};
}

}  // namespace

// The rotor lives on the stack and is never added as a child; its specs are laid out around the
// anchor passed in. A hub at 1000 is checked from 480 to 1300.
TimedHazardCandidate ProceduralSpawner::_timing_rotor_candidate_result(double x, int direction, double phase,
                                                                       double difficulty_value) const {
  CindralTimingRotor rotor;
  rotor.configure_timing_rotor(direction, phase, difficulty_value);
  TimedHazardCandidate c;
  c.anchor = lane_middle_anchor(lanes, x);
  c.result = CindralRouteCertifier().certify(
      _candidate_plan(x - ROTOR_WINDOW_BEFORE, x + ROTOR_WINDOW_AFTER, rotor.certification_specs(c.anchor)));
  return c;
}

CertificationResult ProceduralSpawner::_certify_phase_rotor_hazards(double x,
                                                                    const std::vector<CertificationSpec>& hazards) const {
  return CindralRouteCertifier().certify(_candidate_plan(x - PHASE_WINDOW_BEFORE, x + PHASE_WINDOW_AFTER, hazards));
}

TimedHazardCandidate ProceduralSpawner::_phase_rotor_candidate_result(double x, int direction, double phase,
                                                                      double difficulty_value) const {
  CindralTimingRotor rotor;
  rotor.configure_phase_rotor(direction, phase, difficulty_value);
  TimedHazardCandidate c;
  c.anchor = lane_middle_anchor(lanes, x);
  const std::vector<CertificationSpec> specs = rotor.certification_specs(c.anchor);
  if (_rotor_followup_pressure_enabled() && !lanes.empty()) {
    // The follow-up spike on each lane in turn, from one the seed picks.
    const auto n = static_cast<std::int64_t>(lanes.size());
    // Seed 7, spawn index 2 and stage 1 over three lanes give 14 mod 3 = 2, so the lanes are tried
    // in the order 2, 0, 1. The same inputs give the same order, which keeps the result
    // repeatable.
    const std::int64_t first = mod(current_run_seed + 3 * spawn_index + current_stage, n);
    for (std::int64_t k = 0; k < n; ++k) {
      // A fresh copy for each lane, so that a spike refused on one lane is not still there when
      // the next is tried.
      std::vector<CertificationSpec> hazards = specs;
      CertificationSpec spike;
      spike.kind = HazardShape::rect;
      spike.origin = {static_cast<float>(x - PHASE_FOLLOWUP_OFFSET),
                      static_cast<float>(lanes[static_cast<std::size_t>(mod(first + k, n))])};
      spike.half_extents = FOLLOWUP_HALF_EXTENTS;
      hazards.push_back(spike);
      CertificationResult r = _certify_phase_rotor_hazards(x, hazards);
      // The first lane that certifies wins and the rest are not tried; its position is returned
      // with the proof that includes the spike.
      if (r.certified) {
        c.result = std::move(r);
        c.followup_pressure_position = spike.origin;
        return c;
      }
    }
  }
  // Reached when follow-ups are off, there are no lanes, or no lane certified with a spike. The
  // rotor is then judged alone and followup_pressure_position is left unset.
  c.result = _certify_phase_rotor_hazards(x, specs);
  return c;
}

TimedHazardCandidate ProceduralSpawner::_lock_on_sweeper_candidate_result(double x, double lock_y,
                                                                          double difficulty_value) const {
  // The candidate's own timing ranges, not the placement's.
  const double d = std::clamp(difficulty_value, 0.0, 1.0);
  TimedHazardCandidate c;
  c.locked_y = lock_y;
  c.charge_seconds = lerp(CALMEST.charge, HARDEST.charge, d);
  c.lock_seconds = lerp(CALMEST.lock_hold, HARDEST.lock_hold, d);
  c.sweep_seconds = lerp(CALMEST.sweep, HARDEST.sweep, d);
  c.beam_length = SWEEPER_BEAM_LENGTH;
  c.beam_half_height = lerp(CALMEST.half_height, HARDEST.half_height, d);
  // The distance the craft covers while the sweeper charges and holds its lock, plus a margin in
  // seconds, but not less than the minimum. At 400 units per second and 2 seconds in total, that
  // is 800 units.
  c.activation_distance = std::max(SWEEPER_MIN_ACTIVATION,
                                   effective_forward_speed() * (c.charge_seconds + c.lock_seconds + SWEEPER_ACTIVATION_MARGIN));
  const double low = lanes.empty() ? 0.0 : *std::min_element(lanes.begin(), lanes.end());
  const double high = lanes.empty() ? 0.0 : *std::max_element(lanes.begin(), lanes.end());
  CindralLockOnSweeper sweeper;
  sweeper.set_position({static_cast<float>(x), static_cast<float>(lock_y)});
  sweeper.configure(nullptr, low, high, c.charge_seconds, c.lock_seconds, c.sweep_seconds, c.beam_length,
                    c.beam_half_height, c.activation_distance);
  // Order matters: configure sets the timings, tracking is forced at lock_y, and the clock then
  // runs slightly past the charge time. Only after that are the specs read, so they describe the
  // sweeper after its charge and not in its initial state.
  sweeper.debug_force_tracking(lock_y);
  sweeper.debug_advance(c.charge_seconds + SWEEPER_LOCK_MARGIN, lock_y);
  c.anchor = {static_cast<float>(x), static_cast<float>(lock_y)};
  c.result = CindralRouteCertifier().certify(
      _candidate_plan(x - SWEEPER_WINDOW_BEFORE, x + SWEEPER_WINDOW_AFTER, sweeper.certification_specs(c.anchor)));
  return c;
}

}  // namespace game
