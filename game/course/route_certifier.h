// The route certifier: proof that the craft can pass a stretch of course.
//
// No course is admitted unless a route through it is proven; that is what
// keeps the game fair. `CindralRouteCertifier` holds no state: each call takes
// one `EncounterPlan` (the stretch, the craft's motion limits, the hazards)
// and answers one `CertificationResult`. It offers two models that answer two
// different questions and are never merged:
//
// - The grid model (`certify`, route_certifier.cpp) moves the craft's y by at
//   most the vertical speed times the step, at once, over a grid of rows, and
//   tests the craft's box at each step's end against rectangles and circles
//   that move by their own motion on the plan's clock. It answers the set of
//   rows reachable at the end. The offline checks use it.
// - The stateful model (`certify_stateful`, route_certifier_stateful.cpp)
//   moves the craft frame by frame with the craft's own `keyboard_step`
//   (acceleration, braking, the band's edges), against static rectangles that
//   each cover a hazard's whole motion, so its proof holds at every phase. It
//   answers a witness: the keyboard input, run by run, that takes the craft
//   through. Runtime admission and the portal corridor use it, inside the
//   fixed step, under a wall-clock budget read from the platform's
//   microsecond clock.
//
// The records below are the ones that cross the certifier's boundary. Their
// members carry the record keys' names; their JSON forms (route_certifier_json.cpp)
// serve the command-line certifier and the script driver, never the searches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"

namespace game {

struct EncounterPlan;

// Every reason code either model answers, in the order in which it tests for
// them; callers write further codes of their own into results of the same shape.
namespace certification_reason {
// grid model
inline constexpr const char* invalid_plan = "invalid_plan";
inline constexpr const char* unreachable_entry = "unreachable_entry";
inline constexpr const char* simulation_budget_exceeded = "simulation_budget_exceeded";
inline constexpr const char* unreachable_window = "unreachable_window";
inline constexpr const char* certified = "certified";
// stateful model (also "simulation_budget_exceeded" and "unreachable_entry")
inline constexpr const char* nonfinite_piecewise_plan = "nonfinite_piecewise_plan";
inline constexpr const char* invalid_stateful_plan = "invalid_stateful_plan";
inline constexpr const char* unsupported_stateful_hazard = "unsupported_stateful_hazard";
inline constexpr const char* invalid_hazard_envelope = "invalid_hazard_envelope";
inline constexpr const char* invalid_entry_state = "invalid_entry_state";
inline constexpr const char* invalid_piecewise_route = "invalid_piecewise_route";
inline constexpr const char* time_budget_exceeded = "time_budget_exceeded";
inline constexpr const char* search_budget_exceeded = "search_budget_exceeded";
inline constexpr const char* no_piecewise_witness = "no_piecewise_witness";
inline constexpr const char* no_witness_in_bounded_search = "no_witness_in_bounded_search";
inline constexpr const char* exact_keyboard_witness = "exact_keyboard_witness";
}  // namespace certification_reason

// How a stateful success was found ("search_kind"); the beam search leaves it empty.
namespace certification_search_kind {
inline constexpr const char* column_waypoints = "column_waypoints";
inline constexpr const char* target_steering = "target_steering";
inline constexpr const char* piecewise_target = "piecewise_target";
}  // namespace certification_search_kind

// What a stateful success speaks of: the geometry present at the call and the
// craft's movement capability.
inline constexpr const char* CERTIFICATION_SCOPE = "spawn_time_geometry_and_movement_capability";

// A hazard's shape and motion in the certifier's records, each with its one
// word in the JSON forms. A plan read from outside may name any other word:
// it is kept as `other` with the word itself, so it is written back as read;
// the grid model takes another shape as a rect and another motion as still,
// and the stateful model refuses both.
enum class HazardShape { rect, circle, other };
enum class HazardMotion { still, vertical, horizontal, diagonal, rotor_segment, other };

inline constexpr std::pair<HazardShape, const char*> HAZARD_SHAPE_WORDS[] = {
    {HazardShape::rect, "rect"}, {HazardShape::circle, "circle"}};
inline constexpr std::pair<HazardMotion, const char*> HAZARD_MOTION_WORDS[] = {
    {HazardMotion::still, "static"},         {HazardMotion::vertical, "vertical"},
    {HazardMotion::horizontal, "horizontal"}, {HazardMotion::diagonal, "diagonal"},
    {HazardMotion::rotor_segment, "rotor_segment"}};

// The word of a known shape or motion; "" for `other`.
const char* hazard_shape_word(HazardShape shape);
const char* hazard_motion_word(HazardMotion motion);
// The shape or motion a word names; `other` for any word not in the tables.
HazardShape hazard_shape_of(std::string_view word);
HazardMotion hazard_motion_of(std::string_view word);

// One hazard shape in world coordinates, with its motion. A `HazardEnvelope`
// is the same record in its one form the stateful model accepts: a static
// rectangle ("rect", "static") that covers everything the entity can touch.
struct CertificationSpec {
  HazardShape kind = HazardShape::rect;
  HazardMotion motion_mode = HazardMotion::still;
  plat::Vec2 origin;                   // centre at rest; a rotor segment's hub
  plat::Vec2 half_extents;             // a rectangle's half width and half height
  double radius = 0.0;                 // a circle's radius
  double amplitude = 0.0;              // vertical swing ("vertical", "diagonal"), units
  double horizontal_amplitude = 0.0;   // horizontal swing ("horizontal", "diagonal"), units
  double speed = 0.0;                  // angular frequency of the swing, radians/s (a rotor: speed times direction)
  double phase = 0.0;                  // phase of the swing at time 0, radians
  double base_angle = 0.0;             // rotor segment: the arm's rest angle, radians
  double swing_amplitude = 0.0;        // rotor segment: the arm's swing to each side, radians
  double orbit_radius = 0.0;           // rotor segment: distance from the hub, units
  // False for a list entry that was not a record at all, which only a JSON
  // plan can hold: the grid model skips it, the stateful model refuses it.
  bool is_record = true;
  std::string other_kind = {};         // the word read for an `other` kind
  std::string other_motion_mode = {};  // the word read for an `other` motion

  bool operator==(const CertificationSpec&) const = default;

  // The words of the shape and motion, an `other` one's as read.
  std::string kind_word() const;
  std::string motion_word() const;

  // "kind", "motion_mode", "origin" and "half_extents" always (points as
  // [x, y]), then every other key whose value is not its default.
  plat::Json to_json() const;
};
using HazardEnvelope = CertificationSpec;

// An entry of a plan's list of 2D points: an entry state (y, vertical
// velocity) or a route target (x, y). A JSON plan may hold something else in
// such a list; that entry is kept as not a point, which the certifier refuses.
struct PlanPoint {
  plat::Vec2 value;
  bool is_point = true;

  constexpr PlanPoint() = default;
  constexpr PlanPoint(float first, float second) : value(first, second) {}
  constexpr PlanPoint(plat::Vec2 point) : value(point) {}  // NOLINT: a point is a plan point
  static constexpr PlanPoint not_a_point() {
    PlanPoint p;
    p.is_point = false;
    return p;
  }
  bool operator==(const PlanPoint&) const = default;
};

// One run of a witness: a key held for a number of 1/60 s frames.
struct WitnessRun {
  int axis = 0;             // -1 holds up (toward smaller y), 1 holds down, 0 neither
  std::int64_t frames = 0;  // frames of 1/60 s

  bool operator==(const WitnessRun&) const = default;
  plat::Json to_json() const;  // {"axis", "frames"}
};

// The certifier's answer. "certified" and "reason" always; the grid form
// (`model` empty) and the stateful form (`model` STATEFUL_MODEL) fill the
// other members as their tables say, and leave the rest unset.
struct CertificationResult {
  bool certified = false;
  std::string reason;
  // grid form
  std::vector<double> reachable_exit_y;               // success: every reachable row at the end, ascending
  std::optional<std::int64_t> minimum_reachable_states;  // success: fewest reachable rows, the entry set included
  std::optional<std::int64_t> failure_step;           // "unreachable_window": the step (from 1) left with no row
  std::optional<double> failure_time;                 // s, that step's time
  std::optional<double> failure_x;                    // the craft's x at that step
  // both forms
  std::optional<std::int64_t> steps;                  // grid: always; stateful: success
  std::optional<double> step_seconds;                 // s
  // stateful form
  std::string model;                                  // STATEFUL_MODEL; empty in the grid form
  std::int64_t transition_checks = 0;                 // frames tried before the answer
  std::vector<WitnessRun> witness;                    // success: the input sequence
  std::vector<plat::Vec2> reachable_exit_states;      // success: end states (y, vertical velocity)
  std::optional<std::string> scope;                   // success: CERTIFICATION_SCOPE
  std::optional<plat::Vec2> initial_state;            // success: the entry state the witness starts from
  std::optional<double> reached_x;                    // success: the plan's end x
  std::optional<bool> search_pruned;                  // success: the beam dropped states for want of room
  std::optional<bool> phase_independent;              // success: always true
  std::optional<std::string> search_kind;             // success of the column, steering or piecewise search
  std::optional<double> reaction_seconds;             // piecewise success: the reaction delay
  std::optional<double> lookahead_seconds;            // piecewise success: the lookahead that succeeded

  bool is_stateful() const { return !model.empty(); }
  bool operator==(const CertificationResult&) const = default;

  // The form's keys in its table's order; unset members are left out.
  plat::Json to_json() const;
};

class CindralRouteCertifier {
 public:
  // -- Constants ----------------------------------------------------------------
  static constexpr double DEFAULT_TIME_STEP = 1.0 / 60.0;          // s, the stateful frame; the grid's largest step
  static constexpr double DEFAULT_Y_STEP = 2.0;                    // units between grid rows
  static constexpr std::int64_t MAX_SIMULATION_STEPS = 12000;      // steps in one window, both models
  static constexpr const char* STATEFUL_MODEL = "keyboard_exact_all_phase_envelopes_v1";
  // Grid rows live in memory: a plan whose arena over its row spacing asks for
  // more is refused as invalid (an arena of the game holds a few hundred).
  static constexpr std::int64_t MAX_GRID_ROWS = 100000;            // rows

  // -- The two models -------------------------------------------------------------
  // The grid model (route_certifier.cpp).
  CertificationResult certify(const EncounterPlan& plan) const;
  // The stateful model (route_certifier_stateful.cpp).
  CertificationResult certify_stateful(const EncounterPlan& plan) const;
  // The shape's centre at a time on the plan's clock.
  static plat::Vec2 hazard_center_at(const CertificationSpec& hazard, double time_seconds);

  // -- Inside the grid model (open for its tests) -----------------------------------
  static std::vector<double> _grid_values(double minimum_y, double maximum_y, double y_step);
  static std::size_t _nearest_grid_index(const std::vector<double>& values, double target);
  static bool _point_collides(plat::Vec2 player_position, const CertificationSpec& hazard, double time_seconds,
                              plat::Vec2 player_half, double clearance);
  static bool _position_is_clear(plat::Vec2 player_position, const std::vector<CertificationSpec>& hazards,
                                 double time_seconds, plat::Vec2 player_half, double clearance);

  // -- Inside the stateful model (open for its tests) -------------------------------
  // An envelope grown by the craft's half size and the clearance: the craft
  // touches the hazard exactly when its centre touches this closed box.
  struct PaddedBox {
    plat::Vec2 min;
    plat::Vec2 max;
    bool operator==(const PaddedBox&) const = default;
  };
  // Obstacles that overlap along x, as the column search sees them.
  struct ObstacleColumn {
    double end_x = 0.0;                                // the largest right edge of its boxes
    std::vector<std::pair<double, double>> blocked;    // the boxes' y ranges (top, bottom), clipped to the arena
    std::vector<double> targets;                       // midpoints of the free y ranges, ascending
  };
  // What a search that found nothing hands on: the checks it made.
  struct SearchOutcome {
    std::optional<CertificationResult> answer;  // a success or a budget failure
    std::int64_t checks_used = 0;
  };

  static CertificationResult _stateful_failure(const char* reason, std::int64_t checks = 0);
  static bool _segment_hits_box(plat::Vec2 start, plat::Vec2 finish, const PaddedBox& box);
  static bool _clear_segment(plat::Vec2 start, plat::Vec2 finish, const std::vector<PaddedBox>& boxes);
  // The plan's envelopes as padded boxes, in order; assumes the plan passed validation.
  static std::vector<PaddedBox> _padded_boxes(const EncounterPlan& plan);
  static std::vector<ObstacleColumn> _column_waypoints(const std::vector<PaddedBox>& boxes, double minimum_y,
                                                       double maximum_y, double start_x, double end_x);
  // The column search, the first of the searches: its count starts at 0.
  static SearchOutcome _try_column_witness(const EncounterPlan& plan, const std::vector<PaddedBox>& boxes,
                                           const std::vector<plat::Vec2>& states, std::int64_t steps,
                                           std::int64_t solver_started, std::int64_t time_budget_usec);
  // The route's height at x along a polyline of route targets.
  static double _piecewise_target(const std::vector<PlanPoint>& points, double x);
  static CertificationResult _try_piecewise_witness(const EncounterPlan& plan, const std::vector<PaddedBox>& boxes,
                                                    const std::vector<plat::Vec2>& states, std::int64_t steps,
                                                    std::int64_t solver_started, std::int64_t time_budget_usec);
};

// The stretch of course, the craft's motion limits and the hazards to prove
// passable. Members absent from a JSON plan keep these values; the two that
// differ by model stay empty until set.
struct EncounterPlan {
  double arena_min_y = 0.0;             // smallest y the craft's centre may take
  double arena_max_y = 0.0;             // largest y the craft's centre may take
  double start_x = 0.0;                 // the craft's x where the window starts; grid: hazard time 0
  std::optional<double> end_x;          // the x the craft must reach; absent: start_x
  double forward_speed = 0.0;           // units/s, constant in the window
  double vertical_speed = 0.0;          // units/s; grid: most change of y per second; stateful: the limit
  double vertical_acceleration = 0.0;   // units/s^2 toward the held direction (stateful)
  double vertical_deceleration = 0.0;   // units/s^2 braking and reversing (stateful)
  plat::Vec2 player_half_extents{16.0f, 16.0f};  // the craft's half width and half height
  std::optional<double> clearance;      // units around every hazard, negative as 0; absent: 0 grid, 6 stateful
  std::vector<CertificationSpec> hazards;  // grid: any shape; stateful: envelopes only
  // grid model
  double step_seconds = CindralRouteCertifier::DEFAULT_TIME_STEP;  // s, clamped to 0.0001 ... 1/60
  double y_step = CindralRouteCertifier::DEFAULT_Y_STEP;           // units between rows, at least 1
  std::vector<double> entry_y_values;   // heights the craft may enter at; empty: every row
  // stateful model
  std::vector<PlanPoint> entry_states;  // (y, vertical velocity) the craft may enter in; required
  std::vector<double> target_y_values;  // heights target steering tries; empty: arena ends and midpoint
  std::optional<std::vector<PlanPoint>> route_targets;  // (x, y) polyline; present: the piecewise search
  double reaction_seconds = 0.65;       // s before the piecewise search's first key
  std::int64_t max_steps = 1800;        // frames in the window, never above 12000
  std::int64_t max_wall_usec = 100000;  // microseconds of wall clock, at least 1000
  std::int64_t max_transition_checks = 250000;  // simulated frames, clamped to 1 ... 1000000
  std::int64_t max_states = 128;        // beam width, clamped to 8 ... 512
  std::int64_t action_frames = 6;       // frames one beam action is held, clamped to 1 ... 12

  double end_x_or_start() const { return end_x.value_or(start_x); }

  bool operator==(const EncounterPlan&) const = default;

  // Every key; "end_x", "clearance" and "route_targets" only when set.
  plat::Json to_json() const;
};

// Reading a plan from JSON: a wrong-typed key is an error with the key's name;
// keys not listed are ignored. Odd entries inside the lists of hazards and
// points are kept as such, for the certifier to refuse (see `is_record`, `is_point`).
struct EncounterPlanRead {
  bool ok = false;
  EncounterPlan plan;
  std::string error;  // empty when ok
};
EncounterPlanRead encounter_plan_from_json(const plat::Json& value);

}  // namespace game
