// The stateful model's searches against a plain, slow transcription of their
// rules, on random plans: the certifier's own searches are built for speed
// (per-frame box tables, whole beam layers stepped side by side, a clock read
// only now and then), and none of that may change an answer. Every key of
// every result must come out the same: certified or not, the reason, the
// witness, the entry and exit states, the counts, the pruning flag and the
// search kind. The plain searches below scan every box for every frame, step
// one frame after another and keep the beam's buckets in a std::set. Their
// wall budget follows the certifier's rule for reading the clock: a budget
// test (before every frame of an attempt or a beam action, and every fixed
// target) reads it only once 4096 units of work have been done since the
// last read (the call's start being the first), a check's work being 8 and
// the boxes its frame scans: those whose x span meets the frame's, or every
// box once more than 2^20 frame-and-box pairs would meet; the piecewise
// search's last test always reads it. On a still clock only the transition
// budget ends a search early; on a clock that moves on by a step at every
// read, the wall budget ends it at the same test in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/course/route_certifier.h"
#include "game/craft/player_controller.h"
#include "platform/clock.h"
#include "platform/random.h"

using game::CertificationResult;
using game::CertificationSpec;
using game::CindralRouteCertifier;
using game::EncounterPlan;
using game::PlanPoint;
using game::PlayerController;
using game::WitnessRun;

namespace {

using Motion = PlayerController::MotionState;
using Box = CindralRouteCertifier::PaddedBox;

bool hits(plat::Vec2 start, plat::Vec2 finish, const Box& box) {
  double lower = 0.0;
  double upper = 1.0;
  const double from[2] = {start.x, start.y};
  const double to[2] = {finish.x, finish.y};
  const double low[2] = {box.min.x, box.min.y};
  const double high[2] = {box.max.x, box.max.y};
  for (int axis = 0; axis < 2; ++axis) {
    const double travel = to[axis] - from[axis];
    if (std::fabs(travel) < 0.000001) {
      if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
      continue;
    }
    const double a = (low[axis] - from[axis]) / travel;
    const double b = (high[axis] - from[axis]) / travel;
    lower = std::max(lower, std::min(a, b));
    upper = std::min(upper, std::max(a, b));
    if (lower > upper) return false;
  }
  return true;
}

bool clear(plat::Vec2 start, plat::Vec2 finish, const std::vector<Box>& boxes) {
  for (const Box& box : boxes) {
    if (box.max.x < start.x || box.min.x > finish.x) continue;
    if (hits(start, finish, box)) return false;
  }
  return true;
}

int sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// The plain searches of one plan that passed validation.
struct Plain {
  const EncounterPlan& plan;
  std::vector<Box> boxes;
  std::vector<plat::Vec2> states;
  double duration = 0.0;
  std::int64_t steps = 0;
  std::int64_t budget = 0;
  std::int64_t checks = 0;
  std::int64_t started = plat::ticks_usec();
  std::int64_t wall_budget = 0;
  std::int64_t work = 0;
  std::int64_t next_read = 4096;
  std::vector<std::int64_t> frame_work;  // one check's work in each frame

  explicit Plain(const EncounterPlan& p) : plan(p), boxes(CindralRouteCertifier::_padded_boxes(p)) {
    wall_budget = std::max<std::int64_t>(1000, p.max_wall_usec);
    duration = (*p.end_x - p.start_x) / p.forward_speed;
    steps = static_cast<std::int64_t>(std::ceil(duration * 60.0));
    budget = std::clamp<std::int64_t>(p.max_transition_checks, 1, 1000000);
    for (const PlanPoint& e : p.entry_states) {
      const plat::Vec2 at(static_cast<float>(p.start_x), e.value.x);
      if (clear(at, at, boxes)) states.push_back(e.value);
    }
    std::int64_t pairs = 0;
    for (std::int64_t f = 0; f < steps; ++f) {
      const float x0 = x_at(t_at(f));
      const float x1 = x_at(t_at(f + 1));
      std::int64_t met = 0;
      for (const Box& box : boxes) met += box.max.x < x0 || box.min.x > x1 ? 0 : 1;
      frame_work.push_back(met);
      pairs += met;
    }
    for (std::int64_t& w : frame_work) w = 8 + (pairs > (1 << 20) ? static_cast<std::int64_t>(boxes.size()) : w);
  }

  bool over_time_now() const { return plat::ticks_usec() - started > wall_budget; }
  bool over_time() {
    if (work < next_read) return false;
    next_read = work + 4096;
    return over_time_now();
  }

  double t_at(std::int64_t f) const { return std::min(duration, static_cast<double>(f) / 60.0); }
  float x_at(double t) const { return static_cast<float>(plan.start_x + plan.forward_speed * t); }

  // One frame; false when its segment touches a box.
  bool frame(Motion& state, std::int64_t f, int control) {
    const double t0 = t_at(f);
    const double t1 = t_at(f + 1);
    const Motion next = PlayerController::keyboard_step(state, t1 - t0, control, plan.vertical_speed,
                                                        plan.vertical_acceleration, plan.vertical_deceleration,
                                                        plan.arena_min_y, plan.arena_max_y);
    const bool ok = clear({x_at(t0), state.y}, {x_at(t1), next.y}, boxes);
    state = next;
    work += frame_work[static_cast<std::size_t>(f)];
    return ok;
  }

  int steer(double target, Motion s) const {
    const double r = target - s.y;
    const double v = s.vertical_velocity;
    const double d = v * v / (2.0 * plan.vertical_deceleration) + std::fabs(v) * (1.0 / 60.0);
    if (std::fabs(r) > 1.0 && (sign(r) != sign(v) || std::fabs(r) > d)) return sign(r);
    return 0;
  }

  CertificationResult failure(const char* reason) const {
    return CindralRouteCertifier::_stateful_failure(reason, checks);
  }

  CertificationResult success(plat::Vec2 initial, std::vector<plat::Vec2> exits, std::vector<WitnessRun> witness,
                              bool pruned) const {
    CertificationResult r;
    r.certified = true;
    r.reason = "exact_keyboard_witness";
    r.model = CindralRouteCertifier::STATEFUL_MODEL;
    r.scope = "spawn_time_geometry_and_movement_capability";
    r.initial_state = initial;
    r.reachable_exit_states = std::move(exits);
    r.witness = std::move(witness);
    r.steps = steps;
    r.step_seconds = 1.0 / 60.0;
    r.reached_x = *plan.end_x;
    r.transition_checks = checks;
    r.search_pruned = pruned;
    r.phase_independent = true;
    return r;
  }

  // One steered attempt: "completed", "blocked" or "over"; `target(x, state)`
  // is asked before every frame.
  template <class Target>
  std::string attempt(plat::Vec2 start, double reaction, Target&& target, CertificationResult& out) {
    Motion s{start.x, start.y};
    std::vector<WitnessRun> witness;
    for (std::int64_t f = 0; f < steps; ++f) {
      if (over_time()) {
        out = failure("time_budget_exceeded");
        return "over";
      }
      if (++checks > budget) {
        out = failure("search_budget_exceeded");
        return "over";
      }
      const double t0 = t_at(f);
      const double g = target(plan.start_x + plan.forward_speed * t0, s);
      const int control = t0 < reaction ? 0 : steer(g, s);
      if (!frame(s, f, control)) return "blocked";
      if (!witness.empty() && witness.back().axis == control)
        ++witness.back().frames;
      else
        witness.push_back({control, 1});
    }
    out = success(start, {plat::Vec2(s.y, s.vertical_velocity)}, std::move(witness), false);
    return "completed";
  }

  std::optional<CertificationResult> columns() {
    const auto cols = CindralRouteCertifier::_column_waypoints(boxes, plan.arena_min_y, plan.arena_max_y,
                                                               plan.start_x, *plan.end_x);
    if (cols.size() < 2) return std::nullopt;
    for (plat::Vec2 start : states) {
      for (int preference : {0, -1, 1}) {
        const auto choose = [&](const CindralRouteCertifier::ObstacleColumn& c, double y) {
          if (preference < 0) return c.targets.front();
          if (preference > 0) return c.targets.back();
          double best = c.targets.front();
          for (double t : c.targets)
            if (std::fabs(t - y) < std::fabs(best - y)) best = t;
          return best;
        };
        std::size_t current = 0;
        double goal = 0.0;
        bool chosen = false;
        CertificationResult r;
        const std::string end = attempt(start, 0.0, [&](double x, Motion s) {
          if (!chosen) goal = choose(cols[0], s.y), chosen = true;
          while (current + 1 < cols.size() && x > cols[current].end_x) goal = choose(cols[++current], s.y);
          return goal;
        }, r);
        if (end == "completed") r.search_kind = "column_waypoints";
        if (end != "blocked") return r;
      }
    }
    return std::nullopt;
  }

  std::optional<CertificationResult> steering() {
    std::vector<double> targets = plan.target_y_values;
    if (targets.empty()) targets = {plan.arena_min_y, plan.arena_max_y, (plan.arena_min_y + plan.arena_max_y) / 2.0};
    for (plat::Vec2 start : states) {
      for (double t : targets) {
        const double goal = std::clamp(t, plan.arena_min_y, plan.arena_max_y);
        if (over_time()) return failure("time_budget_exceeded");
        CertificationResult r;
        const std::string end = attempt(start, 0.0, [goal](double, Motion) { return goal; }, r);
        if (end == "completed") r.search_kind = "target_steering";
        if (end != "blocked") return r;
      }
    }
    return std::nullopt;
  }

  CertificationResult beam() {
    const auto width = static_cast<std::size_t>(std::clamp<std::int64_t>(plan.max_states, 8, 512));
    const std::int64_t action = std::clamp<std::int64_t>(plan.action_frames, 1, 12);
    struct Node {
      Motion s;
      std::size_t parent;
      int control;
    };
    std::vector<std::vector<Node>> layers(1);
    std::vector<std::int64_t> frames(1, 0);
    for (plat::Vec2 s : states) layers[0].push_back({{s.x, s.y}, 0, 0});
    bool pruned = false;
    std::int64_t covered = 0;
    while (covered < steps) {
      const std::int64_t n = std::min(action, steps - covered);
      std::vector<Node> next;
      std::set<std::pair<double, double>> keys;
      for (std::size_t i = 0; i < layers.back().size(); ++i) {
        for (int control : {0, -1, 1}) {
          Motion s = layers.back()[i].s;
          bool ok = true;
          for (std::int64_t k = 0; k < n && ok; ++k) {
            if (over_time()) return failure("time_budget_exceeded");
            if (++checks > budget) return failure("search_budget_exceeded");
            ok = frame(s, covered + k, control);
          }
          if (!ok) continue;
          const std::pair<double, double> key(std::round(s.y / 6.0), std::round(s.vertical_velocity / 45.0));
          if (keys.count(key) != 0) continue;
          if (next.size() >= width) {
            pruned = true;
            continue;
          }
          keys.insert(key);
          next.push_back({s, i, control});
        }
      }
      if (next.empty()) return failure("no_witness_in_bounded_search");
      covered += n;
      layers.push_back(std::move(next));
      frames.push_back(n);
    }
    std::vector<WitnessRun> witness(layers.size() - 1);
    std::size_t index = 0;
    for (std::size_t l = layers.size() - 1; l > 0; --l) {
      witness[l - 1] = {layers[l][index].control, frames[l]};
      index = layers[l][index].parent;
    }
    std::vector<plat::Vec2> exits;
    for (const Node& node : layers.back()) exits.emplace_back(node.s.y, node.s.vertical_velocity);
    const Motion first = layers[0][index].s;
    return success({first.y, first.vertical_velocity}, std::move(exits), std::move(witness), pruned);
  }

  CertificationResult piecewise() {
    const std::vector<PlanPoint>& points = *plan.route_targets;
    for (plat::Vec2 start : states) {
      for (double lookahead : {0.0, 0.2, 0.4}) {
        CertificationResult r;
        const double ahead = plan.forward_speed * lookahead;
        const std::string end = attempt(start, plan.reaction_seconds, [&](double x, Motion) {
          return CindralRouteCertifier::_piecewise_target(points, x + ahead);
        }, r);
        if (end == "completed") {
          if (over_time_now()) return failure("time_budget_exceeded");
          r.search_kind = "piecewise_target";
          r.reaction_seconds = plan.reaction_seconds;
          r.lookahead_seconds = lookahead;
        }
        if (end != "blocked") return r;
      }
    }
    return failure("no_piecewise_witness");
  }

  CertificationResult certify() {
    if (states.empty()) return failure("unreachable_entry");
    if (plan.route_targets) return piecewise();
    if (std::optional<CertificationResult> r = columns()) return *r;
    if (std::optional<CertificationResult> r = steering()) return *r;
    return beam();
  }
};

// Stretches of course from open to crowded, with the budgets of admission,
// of the defaults, or low enough to end a search part way.
EncounterPlan random_plan(plat::Rng& rng) {
  EncounterPlan p;
  p.arena_min_y = rng.randf_range(150.0, 270.0);
  p.arena_max_y = p.arena_min_y + rng.randf_range(150.0, 430.0);
  p.start_x = rng.randf_range(0.0, 5000.0);
  p.end_x = p.start_x + rng.randf_range(150.0, 2400.0);
  p.forward_speed = rng.randf_range(150.0, 450.0);
  p.vertical_speed = rng.randf_range(200.0, 520.0);
  p.vertical_acceleration = rng.randf_range(1500.0, 3200.0);
  p.vertical_deceleration = rng.randf_range(3000.0, 9000.0);
  if (rng.randi_range(0, 3) == 0) p.clearance = rng.randf_range(-2.0, 12.0);
  const double height = p.arena_max_y - p.arena_min_y;
  const auto y_in_arena = [&] { return static_cast<float>(rng.randf_range(p.arena_min_y, p.arena_max_y)); };
  const int hazards = static_cast<int>(rng.randi_range(0, rng.randi_range(0, 1) == 0 ? 8 : 30));
  for (int i = 0; i < hazards; ++i) {
    CertificationSpec h;
    h.origin = {static_cast<float>(rng.randf_range(p.start_x - 200.0, *p.end_x + 200.0)),
                static_cast<float>(rng.randf_range(p.arena_min_y - 60.0, p.arena_max_y + 60.0))};
    switch (rng.randi_range(0, 4)) {
      case 0: h.half_extents = {20.0f, 27.0f}; break;                                               // spike
      case 1: h.half_extents = {25.0f, static_cast<float>(25.0 + rng.randf_range(0, 70))}; break;   // mover
      case 2: h.half_extents = {115.0f, static_cast<float>(std::min(93.38, height / 3))}; break;    // rotor
      case 3: h.half_extents = {0.0f, 0.0f}; break;                                                 // a point
      default: h.half_extents = {static_cast<float>(rng.randf_range(0, 140)), static_cast<float>(rng.randf_range(0, 90))};
    }
    p.hazards.push_back(h);
  }
  const int entries = static_cast<int>(rng.randi_range(1, 3));
  for (int i = 0; i < entries; ++i) {
    const double v = rng.randi_range(0, 2) == 0 ? 0.0 : rng.randf_range(-p.vertical_speed, p.vertical_speed);
    float y = y_in_arena();
    if (rng.randi_range(0, 5) == 0) {  // on the band's top edge
      y = static_cast<float>(p.arena_min_y);
      if (y < p.arena_min_y) y = std::nextafter(y, 1e9f);
    }
    p.entry_states.push_back({y, static_cast<float>(v)});
  }
  if (rng.randi_range(0, 1) == 1) {
    const int lanes = static_cast<int>(rng.randi_range(3, 5));
    p.target_y_values = {p.arena_min_y, p.arena_max_y, (p.arena_min_y + p.arena_max_y) / 2.0};
    for (int i = 0; i < lanes; ++i) p.target_y_values.push_back(p.arena_min_y + height * (i + 0.5) / lanes);
    if (rng.randi_range(0, 3) == 0) p.target_y_values.push_back(p.arena_max_y + 40.0);  // clamped
  }
  switch (rng.randi_range(0, 3)) {
    case 0: break;  // the defaults
    case 1:         // admission's
      p.max_states = 64;
      p.max_transition_checks = 90000;
      p.action_frames = 10;
      break;
    default:
      p.max_states = rng.randi_range(0, 80);
      p.action_frames = rng.randi_range(0, 14);
      p.max_transition_checks = rng.randi_range(0, 30000);
  }
  if (rng.randi_range(0, 5) == 0) {
    std::vector<PlanPoint> route;
    const int points = static_cast<int>(rng.randi_range(2, 4));
    for (int i = 0; i < points; ++i)
      route.push_back({static_cast<float>(p.start_x + (*p.end_x - p.start_x) * i / (points - 1)), y_in_arena()});
    p.route_targets = route;
    p.reaction_seconds = rng.randf_range(0.0, 1.0);
  }
  return p;
}

std::string describe(const CertificationResult& r) {
  return r.reason + " " + r.search_kind.value_or("-") + " checks " + std::to_string(r.transition_checks);
}

using plat::SteppingClock;

}  // namespace

TEST(StatefulSearchesAgainstPlainRules, EveryAnswerComesOutTheSame) {
  plat::Rng rng(77031);
  const CindralRouteCertifier certifier;
  std::map<std::string, int> seen;
  constexpr int kPlans = 1500;
  for (int n = 0; n < kPlans; ++n) {
    EncounterPlan plan = random_plan(rng);
    // Every third plan runs on a clock that moves at each read, against a
    // budget that it may spend anywhere in the searches.
    const bool stepping = n % 3 == 2;
    const std::int64_t step = stepping ? rng.randi_range(1, 400) : 0;
    if (stepping) plan.max_wall_usec = rng.randi_range(0, 4000);
    const auto run = [&](auto&& certify) {
      SteppingClock clock(step);
      plat::ClockLease lease(clock);
      return certify();
    };
    const CertificationResult fast = run([&] { return certifier.certify_stateful(plan); });
    const CertificationResult plain = run([&] { return Plain(plan).certify(); });
    ASSERT_EQ(fast, plain) << "plan " << n << " (clock step " << step << "): " << plat::dump_json(plan.to_json())
                           << "\n  fast:  " << describe(fast) << "\n  plain: " << describe(plain);
    ++seen[fast.certified ? fast.search_kind.value_or("beam") : fast.reason];
    if (fast.search_pruned.value_or(false)) ++seen["pruned"];
  }
  // The plans reach every search and every way a search can end.
  for (const char* end : {"column_waypoints", "target_steering", "piecewise_target", "beam", "pruned",
                          "search_budget_exceeded", "time_budget_exceeded", "no_witness_in_bounded_search",
                          "no_piecewise_witness", "unreachable_entry"})
    EXPECT_GE(seen[end], 3) << end;
}

// Frames that each scan so many boxes that a beam state's actions outweigh a
// batch (here two thousand far below the band, which no path touches) step
// the beam one frame after another, each after its budget test; the answers
// stay those of the plain rules, on a still clock and on a stepping one.
TEST(StatefulSearchesAgainstPlainRules, CrowdedFramesComeOutTheSame) {
  plat::Rng rng(5501);
  const CindralRouteCertifier certifier;
  std::map<std::string, int> seen;
  for (int n = 0; n < 40; ++n) {
    EncounterPlan plan = random_plan(rng);
    plan.route_targets.reset();
    plan.target_y_values = {plan.arena_min_y - 500.0};  // steering fails at once
    plan.max_transition_checks = std::min<std::int64_t>(plan.max_transition_checks, 20000);
    for (int i = 0; i < 2000; ++i) {
      CertificationSpec far;
      far.origin = {static_cast<float>(*plan.end_x), static_cast<float>(plan.arena_min_y - 3000.0 - i)};
      far.half_extents = {static_cast<float>(*plan.end_x - plan.start_x + 50.0), 0.2f};
      plan.hazards.push_back(far);
    }
    const std::int64_t step = n % 2 == 1 ? rng.randi_range(50, 400) : 0;
    if (step != 0) plan.max_wall_usec = rng.randi_range(0, 300000);
    const auto run = [&](auto&& certify) {
      SteppingClock clock(step);
      plat::ClockLease lease(clock);
      return certify();
    };
    const CertificationResult fast = run([&] { return certifier.certify_stateful(plan); });
    const CertificationResult plain = run([&] { return Plain(plan).certify(); });
    ASSERT_EQ(fast, plain) << "plan " << n << " (clock step " << step << ")"
                           << "\n  fast:  " << describe(fast) << "\n  plain: " << describe(plain);
    ++seen[fast.certified ? fast.search_kind.value_or("beam") : fast.reason];
  }
  for (const char* end : {"no_witness_in_bounded_search", "time_budget_exceeded", "search_budget_exceeded"})
    EXPECT_GE(seen[end], 2) << end;
}

// The beam does not step again a craft at rest holding no key, inside the
// band: the keyboard step must leave such a craft exactly where it is, for
// every frame length, braking and band, the band's edges included.
TEST(StatefulSearchesAgainstPlainRules, NoKeyLeavesACraftAtRestWhereItIs) {
  plat::Rng rng(4412);
  for (int n = 0; n < 200000; ++n) {
    const double minimum_y = rng.randf_range(-300.0, 400.0);
    const double maximum_y = minimum_y + rng.randf_range(0.001, 500.0);
    float y = static_cast<float>(rng.randf_range(minimum_y, maximum_y));
    switch (rng.randi_range(0, 3)) {
      case 0: y = static_cast<float>(minimum_y); break;
      case 1: y = static_cast<float>(maximum_y); break;
      default: break;
    }
    if (y < minimum_y || y > maximum_y || (std::signbit(y) && y == 0.0f)) continue;  // outside what the beam skips
    const double delta = rng.randi_range(0, 3) == 0 ? rng.randf_range(0.0, 1.0 / 60.0) : 1.0 / 60.0;
    const Motion at_rest{y, 0.0f};
    const Motion next = PlayerController::keyboard_step(at_rest, delta, 0.0, rng.randf_range(1.0, 900.0),
                                                        rng.randf_range(1.0, 9000.0), rng.randf_range(1.0, 20000.0),
                                                        minimum_y, maximum_y);
    ASSERT_EQ(std::memcmp(&next, &at_rest, sizeof next), 0)
        << "y " << y << " in " << minimum_y << " ... " << maximum_y << ", frame " << delta << " s";
  }
}
