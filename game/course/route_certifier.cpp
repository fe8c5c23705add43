// The grid model: which heights can the craft hold, step by step, through a
// window of moving hazards?
//
// The window is cut into steps of at most 1/60 s, the craft's height into rows
// DEFAULT_Y_STEP apart. The craft may change its row within a step by at most
// its vertical speed times the step, at once, or stay; the hazards move by
// their own motion on the plan's clock, time 0 being the moment the craft
// stands at start_x. The model carries the set of rows reachable and clear at
// each step's end; the window passes when that set never empties. Collisions
// are tested at the sample points only (each step's x and row), and touching
// counts: a box that just meets the craft's box plus the clearance blocks.
//
// The grid model serves checks made outside the course's streaming (the
// timed-hazard candidate checks, the offline harness); during play only the
// stateful model runs.
#include "game/course/route_certifier.h"

#include <algorithm>
#include <cmath>

namespace game {

const char* hazard_shape_word(HazardShape shape) {
  for (const auto& [value, word] : HAZARD_SHAPE_WORDS)
    if (value == shape) return word;
  return "";
}

const char* hazard_motion_word(HazardMotion motion) {
  for (const auto& [value, word] : HAZARD_MOTION_WORDS)
    if (value == motion) return word;
  return "";
}

HazardShape hazard_shape_of(std::string_view word) {
  for (const auto& [value, name] : HAZARD_SHAPE_WORDS)
    if (word == name) return value;
  return HazardShape::other;
}

HazardMotion hazard_motion_of(std::string_view word) {
  for (const auto& [value, name] : HAZARD_MOTION_WORDS)
    if (word == name) return value;
  return HazardMotion::other;
}

std::string CertificationSpec::kind_word() const {
  return kind == HazardShape::other ? other_kind : hazard_shape_word(kind);
}

std::string CertificationSpec::motion_word() const {
  return motion_mode == HazardMotion::other ? other_motion_mode : hazard_motion_word(motion_mode);
}

namespace {

constexpr double kReachSlack = 0.0001;      // units added to a step's reach, so rows exactly in reach count
constexpr double kLastRowTolerance = 0.01;  // units: the arena's bottom gets its own row when further off

enum class Motion { fixed, vertical, horizontal, diagonal, rotor_segment };

Motion motion_of(const CertificationSpec& shape) {
  switch (shape.motion_mode) {
    case HazardMotion::vertical: return Motion::vertical;
    case HazardMotion::horizontal: return Motion::horizontal;
    case HazardMotion::diagonal: return Motion::diagonal;
    case HazardMotion::rotor_segment: return Motion::rotor_segment;
    case HazardMotion::still:
    case HazardMotion::other: break;
  }
  return Motion::fixed;  // still, and any other motion
}

bool is_circle(const CertificationSpec& shape) { return shape.kind == HazardShape::circle; }

// The one collision rule of the grid model, for the craft's centre p and the
// shape's centre q at the moment.
bool shape_collides(plat::Vec2 p, plat::Vec2 q, bool circle, const CertificationSpec& shape, plat::Vec2 h,
                    double clearance) {
  const double ax = std::fabs(static_cast<double>(p.x) - static_cast<double>(q.x));
  const double ay = std::fabs(static_cast<double>(p.y) - static_cast<double>(q.y));
  if (circle) {
    const double r = std::max(0.0, shape.radius + clearance);
    const double dx = std::max(ax - h.x, 0.0);
    const double dy = std::max(ay - h.y, 0.0);
    return dx * dx + dy * dy <= r * r;
  }
  return ax <= static_cast<double>(h.x) + shape.half_extents.x + clearance &&
         ay <= static_cast<double>(h.y) + shape.half_extents.y + clearance;
}

bool finite(double v) { return std::isfinite(v); }
bool finite(plat::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Every number of a shape that the grid model reads for its kind and motion.
bool grid_shape_finite(const CertificationSpec& shape) {
  if (!shape.is_record) return true;
  if (!finite(shape.origin)) return false;
  if (is_circle(shape) ? !finite(shape.radius) : !finite(shape.half_extents)) return false;
  const bool swing = finite(shape.speed) && finite(shape.phase);
  switch (motion_of(shape)) {
    case Motion::fixed: return true;
    case Motion::vertical: return swing && finite(shape.amplitude);
    case Motion::horizontal: return swing && finite(shape.horizontal_amplitude);
    case Motion::diagonal: return swing && finite(shape.amplitude) && finite(shape.horizontal_amplitude);
    case Motion::rotor_segment:
      return swing && finite(shape.base_angle) && finite(shape.swing_amplitude) && finite(shape.orbit_radius);
  }
  return true;
}

// Every number of the plan that the grid model reads.
bool grid_plan_finite(const EncounterPlan& plan) {
  const double numbers[] = {plan.arena_min_y,   plan.arena_max_y,    plan.start_x,
                            plan.end_x_or_start(), plan.forward_speed, plan.vertical_speed,
                            plan.clearance.value_or(0.0), plan.step_seconds, plan.y_step};
  for (double v : numbers)
    if (!finite(v)) return false;
  if (!finite(plan.player_half_extents)) return false;
  for (double y : plan.entry_y_values)
    if (!finite(y)) return false;
  return std::all_of(plan.hazards.begin(), plan.hazards.end(), grid_shape_finite);
}

CertificationResult grid_failure(const char* reason, std::optional<double> step_seconds, std::int64_t steps) {
  CertificationResult r;
  r.certified = false;
  r.reason = reason;
  r.step_seconds = step_seconds;
  r.steps = steps;
  return r;
}

// The rows `_grid_values` would make, counted before any is: every y_step
// from the top down to the bottom, and the bottom itself when it falls off
// that grid.
double grid_row_count(double minimum_y, double maximum_y, double y_step) {
  const double n = std::floor((maximum_y - minimum_y) / y_step);
  if (!(n >= 0.0)) return 1.0;
  return n + 1.0 + (minimum_y + n * y_step < maximum_y - kLastRowTolerance ? 1.0 : 0.0);
}

}  // namespace

plat::Vec2 CindralRouteCertifier::hazard_center_at(const CertificationSpec& hazard, double time_seconds) {
  const Motion motion = motion_of(hazard);
  if (motion == Motion::fixed) return hazard.origin;
  const double w = std::sin(time_seconds * hazard.speed + hazard.phase);
  switch (motion) {
    case Motion::vertical: return hazard.origin + plat::Vec2(0.0f, static_cast<float>(w * hazard.amplitude));
    case Motion::horizontal:
      return hazard.origin + plat::Vec2(static_cast<float>(w * hazard.horizontal_amplitude), 0.0f);
    case Motion::diagonal:
      return hazard.origin + plat::Vec2(static_cast<float>(w * hazard.horizontal_amplitude),
                                        static_cast<float>(w * hazard.amplitude));
    case Motion::rotor_segment: {
      const double angle = hazard.base_angle + w * hazard.swing_amplitude;
      return hazard.origin + plat::Vec2(static_cast<float>(std::cos(angle) * hazard.orbit_radius),
                                        static_cast<float>(std::sin(angle) * hazard.orbit_radius));
    }
    case Motion::fixed: break;
  }
  return hazard.origin;
}

std::vector<double> CindralRouteCertifier::_grid_values(double minimum_y, double maximum_y, double y_step) {
  const auto n = static_cast<std::int64_t>(std::floor((maximum_y - minimum_y) / y_step));
  std::vector<double> rows;
  rows.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) + 2);
  for (std::int64_t i = 0; i <= n; ++i) rows.push_back(minimum_y + static_cast<double>(i) * y_step);
  if (rows.empty() || rows.back() < maximum_y - kLastRowTolerance) rows.push_back(maximum_y);
  return rows;
}

std::size_t CindralRouteCertifier::_nearest_grid_index(const std::vector<double>& values, double target) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < values.size(); ++i)
    if (std::fabs(values[i] - target) < std::fabs(values[best] - target)) best = i;
  return best;
}

bool CindralRouteCertifier::_point_collides(plat::Vec2 player_position, const CertificationSpec& hazard,
                                            double time_seconds, plat::Vec2 player_half, double clearance) {
  return shape_collides(player_position, hazard_center_at(hazard, time_seconds), is_circle(hazard), hazard,
                        player_half, clearance);
}

bool CindralRouteCertifier::_position_is_clear(plat::Vec2 player_position,
                                               const std::vector<CertificationSpec>& hazards, double time_seconds,
                                               plat::Vec2 player_half, double clearance) {
  for (const CertificationSpec& hazard : hazards)
    if (hazard.is_record && _point_collides(player_position, hazard, time_seconds, player_half, clearance))
      return false;
  return true;
}

CertificationResult CindralRouteCertifier::certify(const EncounterPlan& plan) const {
  // 1. The plan with its defaults.
  const double dt = std::isnan(plan.step_seconds) ? DEFAULT_TIME_STEP
                                                  : std::clamp(plan.step_seconds, 0.0001, DEFAULT_TIME_STEP);
  const double y_step = std::max(1.0, plan.y_step);
  const double clearance = std::max(0.0, plan.clearance.value_or(0.0));
  const double start_x = plan.start_x;
  const double end_x = plan.end_x_or_start();
  const plat::Vec2 half = plan.player_half_extents;

  // 2. Validity: a non-finite number anywhere the model reads is refused here,
  // before any row or step is counted; so is a grid too tall to hold.
  if (!grid_plan_finite(plan) || plan.arena_max_y < plan.arena_min_y || end_x <= start_x ||
      plan.forward_speed <= 0.0 || plan.vertical_speed <= 0.0 ||
      grid_row_count(plan.arena_min_y, plan.arena_max_y, y_step) > static_cast<double>(MAX_GRID_ROWS))
    return grid_failure(certification_reason::invalid_plan, dt, 0);

  // Each shape's kind and motion, read once.
  struct Hazard {
    const CertificationSpec* shape;
    bool circle;
    plat::Vec2 centre;
  };
  std::vector<Hazard> hazards;
  hazards.reserve(plan.hazards.size());
  for (const CertificationSpec& shape : plan.hazards)
    if (shape.is_record) hazards.push_back({&shape, is_circle(shape), shape.origin});
  const auto place_hazards = [&](double t) {
    for (Hazard& h : hazards) h.centre = hazard_center_at(*h.shape, t);
  };
  const auto clear_at = [&](double x, double y) {
    const plat::Vec2 p(static_cast<float>(x), static_cast<float>(y));
    for (const Hazard& h : hazards)
      if (shape_collides(p, h.centre, h.circle, *h.shape, half, clearance)) return false;
    return true;
  };

  // 3. Rows and the entry set.
  const std::vector<double> rows = _grid_values(plan.arena_min_y, plan.arena_max_y, y_step);
  std::vector<char> reachable(rows.size(), 0);
  place_hazards(0.0);
  const auto enter = [&](std::size_t row) {
    if (!reachable[row] && clear_at(start_x, rows[row])) reachable[row] = 1;
  };
  if (plan.entry_y_values.empty()) {
    for (std::size_t i = 0; i < rows.size(); ++i) enter(i);
  } else {
    for (double y : plan.entry_y_values) enter(_nearest_grid_index(rows, y));
  }
  std::vector<std::size_t> current;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (reachable[i]) current.push_back(i);

  // 4. No way in.
  if (current.empty()) return grid_failure(certification_reason::unreachable_entry, dt, 0);

  // 5. The step count, compared before it is made a whole number.
  const double duration = (end_x - start_x) / plan.forward_speed;
  const double step_count = std::max(1.0, std::ceil(duration / dt));
  if (step_count > static_cast<double>(MAX_SIMULATION_STEPS))
    return grid_failure(certification_reason::simulation_budget_exceeded, std::nullopt, 0);
  const auto steps = static_cast<std::int64_t>(step_count);

  // 6. Step by step: the rows within reach of a reachable row, kept when clear.
  std::size_t fewest = current.size();
  std::vector<std::size_t> next;
  next.reserve(rows.size());
  for (std::int64_t k = 1; k <= steps; ++k) {
    const double t = std::min(duration, static_cast<double>(k) * dt);
    const double x = std::min(end_x, start_x + plan.forward_speed * t);
    const double delta = t - std::min(duration, static_cast<double>(k - 1) * dt);
    const double reach = plan.vertical_speed * delta + kReachSlack;
    place_hazards(t);
    // Rows and the reachable list both ascend: the first reachable row not
    // too far above row j is the nearest candidate source for it.
    next.clear();
    std::size_t p = 0;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      while (p < current.size() && rows[j] - rows[current[p]] > reach) ++p;
      if (p == current.size()) break;
      if (std::fabs(rows[j] - rows[current[p]]) <= reach && clear_at(x, rows[j])) next.push_back(j);
    }
    if (next.empty()) {
      CertificationResult r = grid_failure(certification_reason::unreachable_window, dt, steps);
      r.failure_step = k;
      r.failure_time = t;
      r.failure_x = x;
      return r;
    }
    fewest = std::min(fewest, next.size());
    current.swap(next);
  }

  // 7. Through.
  CertificationResult r;
  r.certified = true;
  r.reason = certification_reason::certified;
  r.reachable_exit_y.reserve(current.size());
  for (std::size_t i : current) r.reachable_exit_y.push_back(rows[i]);
  r.step_seconds = dt;
  r.steps = steps;
  r.minimum_reachable_states = static_cast<std::int64_t>(fewest);
  return r;
}

}  // namespace game
