// What a stateful certification promises, checked on random plans: the
// witness, played back with the craft's own keyboard_step frame by frame
// from its initial state, never touches a grown hazard box and reaches the
// window's end. The touch test here is our own (separating axes), not the
// certifier's slab test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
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

namespace {

struct Box {
  double min_x, min_y, max_x, max_y;
};

// A closed box against a segment: the segment's bounding box must meet the
// box, and the box's corners must not all lie strictly on one side of the
// segment's line.
bool segment_touches(double ax, double ay, double bx, double by, const Box& b) {
  if (std::max(ax, bx) < b.min_x || std::min(ax, bx) > b.max_x) return false;
  if (std::max(ay, by) < b.min_y || std::min(ay, by) > b.max_y) return false;
  const double dx = bx - ax, dy = by - ay;
  if (dx == 0.0 && dy == 0.0) return true;  // a point inside the box
  const double corners[4][2] = {{b.min_x, b.min_y}, {b.max_x, b.min_y}, {b.min_x, b.max_y}, {b.max_x, b.max_y}};
  int above = 0, below = 0;
  for (const auto& c : corners) {
    const double side = dx * (c[1] - ay) - dy * (c[0] - ax);
    if (side > 0.0) ++above;
    if (side < 0.0) ++below;
  }
  return above < 4 && below < 4;
}

std::vector<Box> grown_boxes(const EncounterPlan& plan) {
  const double c = std::max(0.0, plan.clearance.value_or(6.0));
  std::vector<Box> boxes;
  for (const CertificationSpec& h : plan.hazards) {
    const double gx = static_cast<double>(h.half_extents.x) + plan.player_half_extents.x + c;
    const double gy = static_cast<double>(h.half_extents.y) + plan.player_half_extents.y + c;
    boxes.push_back({h.origin.x - gx, h.origin.y - gy, h.origin.x + gx, h.origin.y + gy});
  }
  return boxes;
}

// A plausible stretch of course: a band, lanes, spikes, movers' and rotors'
// envelopes, the craft at some state; now and then a route to follow.
EncounterPlan random_plan(plat::Rng& rng) {
  EncounterPlan p;
  p.arena_min_y = rng.randf_range(150.0, 270.0);
  p.arena_max_y = p.arena_min_y + rng.randf_range(150.0, 430.0);
  p.start_x = rng.randf_range(0.0, 5000.0);
  p.end_x = p.start_x + rng.randf_range(200.0, 2400.0);
  p.forward_speed = rng.randf_range(150.0, 450.0);
  p.vertical_speed = rng.randf_range(200.0, 520.0);
  p.vertical_acceleration = rng.randf_range(1500.0, 3200.0);
  p.vertical_deceleration = rng.randf_range(3000.0, 9000.0);
  const double height = p.arena_max_y - p.arena_min_y;
  const auto y_in_arena = [&] { return static_cast<float>(rng.randf_range(p.arena_min_y, p.arena_max_y)); };
  const int hazards = static_cast<int>(rng.randi_range(0, 14));
  for (int i = 0; i < hazards; ++i) {
    CertificationSpec h;
    h.origin = {static_cast<float>(rng.randf_range(p.start_x + 60.0, *p.end_x)), y_in_arena()};
    switch (rng.randi_range(0, 3)) {
      case 0: h.half_extents = {20.0f, 27.0f}; break;                                      // spike
      case 1: h.half_extents = {25.0f, static_cast<float>(25.0 + rng.randf_range(0, 70))}; break;  // mover
      case 2: h.half_extents = {115.0f, static_cast<float>(std::min(93.38, height / 3))}; break;   // rotor
      default: h.half_extents = {static_cast<float>(rng.randf_range(5, 140)), static_cast<float>(rng.randf_range(5, 90))};
    }
    p.hazards.push_back(h);
  }
  const int entries = static_cast<int>(rng.randi_range(1, 3));
  for (int i = 0; i < entries; ++i)
    p.entry_states.push_back({y_in_arena(), static_cast<float>(rng.randf_range(-p.vertical_speed, p.vertical_speed))});
  if (rng.randi_range(0, 1) == 1) {
    const int lanes = static_cast<int>(rng.randi_range(3, 5));
    p.target_y_values = {p.arena_min_y, p.arena_max_y, (p.arena_min_y + p.arena_max_y) / 2.0};
    for (int i = 0; i < lanes; ++i) p.target_y_values.push_back(p.arena_min_y + height * (i + 0.5) / lanes);
    p.max_states = 64;
    p.max_transition_checks = 90000;
    p.action_frames = 10;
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

}  // namespace

TEST(StatefulWitnessReplay, TheWitnessFliesTheCraftThroughUntouched) {
  plat::FakeClock still;  // no wall-clock budget runs out
  plat::ClockLease lease(still);
  plat::Rng rng(20240611);
  const CindralRouteCertifier certifier;
  std::map<std::string, int> by_search;
  constexpr int kPlans = 600;
  for (int n = 0; n < kPlans; ++n) {
    const EncounterPlan plan = random_plan(rng);
    const CertificationResult r = certifier.certify_stateful(plan);
    if (!r.certified) continue;
    ++by_search[r.search_kind.value_or("beam")];
    SCOPED_TRACE("plan " + std::to_string(n) + ": " + plat::dump_json(plan.to_json()));

    const std::vector<Box> boxes = grown_boxes(plan);
    const double start_x = plan.start_x;
    const double end_x = *plan.end_x;
    const double duration = (end_x - start_x) / plan.forward_speed;
    PlayerController::MotionState state{r.initial_state->x, r.initial_state->y};
    std::int64_t f = 0;
    double x = start_x;
    for (const game::WitnessRun& run : r.witness) {
      ASSERT_TRUE(run.axis >= -1 && run.axis <= 1);
      ASSERT_GT(run.frames, 0);
      for (std::int64_t k = 0; k < run.frames; ++k, ++f) {
        const double t0 = std::min(duration, static_cast<double>(f) / 60.0);
        const double t1 = std::min(duration, static_cast<double>(f + 1) / 60.0);
        const PlayerController::MotionState next = PlayerController::keyboard_step(
            state, t1 - t0, run.axis, plan.vertical_speed, plan.vertical_acceleration, plan.vertical_deceleration,
            plan.arena_min_y, plan.arena_max_y);
        const auto x0 = static_cast<float>(start_x + plan.forward_speed * t0);
        const auto x1 = static_cast<float>(start_x + plan.forward_speed * t1);
        for (const Box& b : boxes)
          ASSERT_FALSE(segment_touches(x0, state.y, x1, next.y, b)) << "frame " << f << " touches a hazard";
        state = next;
        x = start_x + plan.forward_speed * t1;
      }
    }
    EXPECT_EQ(f, *r.steps);
    EXPECT_DOUBLE_EQ(x, end_x) << "the witness ends at the window's end";
    EXPECT_EQ(plat::Vec2(state.y, state.vertical_velocity), r.reachable_exit_states.front());
  }
  // The plans exercise every search, each certifying a good share.
  for (const char* kind : {"column_waypoints", "target_steering", "piecewise_target", "beam"})
    EXPECT_GE(by_search[kind], 10) << kind;
}
