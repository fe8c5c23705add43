// The stateful model of the route certifier: its validations in their order,
// the touching rules, frames, the four searches and their witnesses, and the
// budgets they share. Every test runs on a clock that moves only when the
// test moves it, so no answer depends on the machine's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "game/course/route_certifier.h"
#include "platform/clock.h"

using game::CertificationResult;
using game::CertificationSpec;
using game::HazardMotion;
using game::HazardShape;
using game::CindralRouteCertifier;
using game::EncounterPlan;
using game::PlanPoint;
using game::WitnessRun;
using Box = CindralRouteCertifier::PaddedBox;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

using plat::SteppingClock;

struct StatefulCertifier : ::testing::Test {
  plat::FakeClock clock;  // still: no wall-clock budget ever runs out
  plat::ClockLease lease{clock};

  static CertificationResult certify(const EncounterPlan& plan) { return CindralRouteCertifier().certify_stateful(plan); }
};

// Two seconds at 220 units/s through the stage 1 band, entering at rest at 300.
EncounterPlan two_seconds() {
  EncounterPlan p;
  p.arena_min_y = 225.0;
  p.arena_max_y = 500.0;
  p.start_x = 0.0;
  p.end_x = 440.0;
  p.forward_speed = 220.0;
  p.vertical_speed = 325.0;
  p.vertical_acceleration = 2400.0;
  p.vertical_deceleration = 5200.0;
  p.entry_states = {{300.0f, 0.0f}};
  return p;
}

CertificationSpec envelope(float x, float y, float half_w, float half_h) {
  CertificationSpec s;
  s.origin = {x, y};
  s.half_extents = {half_w, half_h};
  return s;
}

// A wall over the whole band at x 200: nothing passes it.
CertificationSpec full_wall() { return envelope(200, 362.5f, 10, 400); }

std::int64_t witness_frames(const CertificationResult& r) {
  return std::accumulate(r.witness.begin(), r.witness.end(), std::int64_t{0},
                         [](std::int64_t sum, const WitnessRun& run) { return sum + run.frames; });
}

}  // namespace

TEST_F(StatefulCertifier, RefusesInTheOrderOfItsValidations) {
  struct Case {
    const char* name;
    std::function<void(EncounterPlan&)> change;
    const char* reason;
  };
  const auto route = [](EncounterPlan& p) { p.route_targets = std::vector<PlanPoint>{{0, 300}, {440, 300}}; };
  const Case cases[] = {
      {"piecewise: a NaN acceleration",
       [&](EncounterPlan& p) {
         route(p);
         p.vertical_acceleration = kNaN;
         p.forward_speed = 0.0;
       },
       "nonfinite_piecewise_plan"},
      {"piecewise: an infinite entry state",
       [&](EncounterPlan& p) {
         route(p);
         p.entry_states = {{300.0f, std::numeric_limits<float>::infinity()}};
       },
       "nonfinite_piecewise_plan"},
      {"end not beyond start", [](EncounterPlan& p) { p.end_x = 0.0; }, "invalid_stateful_plan"},
      {"no forward speed", [](EncounterPlan& p) { p.forward_speed = 0.0; }, "invalid_stateful_plan"},
      {"no vertical speed", [](EncounterPlan& p) { p.vertical_speed = 0.0; }, "invalid_stateful_plan"},
      {"no acceleration", [](EncounterPlan& p) { p.vertical_acceleration = 0.0; }, "invalid_stateful_plan"},
      {"no deceleration", [](EncounterPlan& p) { p.vertical_deceleration = -1.0; }, "invalid_stateful_plan"},
      {"an arena of no height", [](EncounterPlan& p) { p.arena_max_y = p.arena_min_y; }, "invalid_stateful_plan"},
      {"no entry states", [](EncounterPlan& p) { p.entry_states.clear(); }, "invalid_stateful_plan"},
      {"invalid before the frame cap",
       [](EncounterPlan& p) {
         p.vertical_speed = 0.0;
         p.max_steps = 1;
       },
       "invalid_stateful_plan"},
      {"one frame over max_steps", [](EncounterPlan& p) { p.max_steps = 119; }, "simulation_budget_exceeded"},
      {"frame cap before a circle",
       [](EncounterPlan& p) {
         p.max_steps = 1;
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].kind = HazardShape::circle;
       },
       "simulation_budget_exceeded"},
      {"a circle",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].kind = HazardShape::circle;
       },
       "unsupported_stateful_hazard"},
      {"a mover",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].motion_mode = HazardMotion::vertical;
       },
       "unsupported_stateful_hazard"},
      {"a shape the game does not know",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].kind = HazardShape::other;
         p.hazards[0].other_kind = "triangle";
       },
       "unsupported_stateful_hazard"},
      {"a motion the game does not know",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].motion_mode = HazardMotion::other;
         p.hazards[0].other_motion_mode = "spinning";
       },
       "unsupported_stateful_hazard"},
      {"not a record",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].is_record = false;
       },
       "unsupported_stateful_hazard"},
      {"a negative half extent", [](EncounterPlan& p) { p.hazards = {envelope(100, 300, 5, -0.5f)}; },
       "invalid_hazard_envelope"},
      {"the first bad hazard answers: negative, then circle",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, -1, 5), envelope(100, 300, 5, 5)};
         p.hazards[1].kind = HazardShape::circle;
       },
       "invalid_hazard_envelope"},
      {"the first bad hazard answers: circle, then negative",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5), envelope(100, 300, -1, 5)};
         p.hazards[0].kind = HazardShape::circle;
       },
       "unsupported_stateful_hazard"},
      {"a hazard before the entries",
       [](EncounterPlan& p) {
         p.hazards = {envelope(100, 300, 5, 5)};
         p.hazards[0].kind = HazardShape::circle;
         p.entry_states = {PlanPoint::not_a_point()};
       },
       "unsupported_stateful_hazard"},
      {"an entry that is not a point", [](EncounterPlan& p) { p.entry_states = {PlanPoint::not_a_point()}; },
       "invalid_entry_state"},
      {"an entry above the arena", [](EncounterPlan& p) { p.entry_states = {{224.9f, 0.0f}}; }, "invalid_entry_state"},
      {"an entry below the arena", [](EncounterPlan& p) { p.entry_states = {{500.1f, 0.0f}}; }, "invalid_entry_state"},
      {"a bad entry after a blocked one",
       [](EncounterPlan& p) {
         p.hazards = {envelope(0, 300, 10, 10)};
         p.entry_states = {{300.0f, 0.0f}, {600.0f, 0.0f}};
       },
       "invalid_entry_state"},
      {"every entry touching", [](EncounterPlan& p) { p.hazards = {envelope(0, 300, 10, 10)}; }, "unreachable_entry"},
      {"blocked entry before the route's bounds",
       [&](EncounterPlan& p) {
         p.hazards = {envelope(0, 300, 10, 10)};
         p.route_targets = std::vector<PlanPoint>{{0, 300}};
       },
       "unreachable_entry"},
      {"a route of one point", [&](EncounterPlan& p) { p.route_targets = std::vector<PlanPoint>{{0, 300}}; },
       "invalid_piecewise_route"},
      {"no way past a wall, with a route",
       [&](EncounterPlan& p) {
         route(p);
         p.hazards = {full_wall()};
       },
       "no_piecewise_witness"},
      {"no way past a wall", [](EncounterPlan& p) { p.hazards = {full_wall()}; }, "no_witness_in_bounded_search"},
      {"open course", [](EncounterPlan&) {}, "exact_keyboard_witness"},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = two_seconds();
    c.change(plan);
    const CertificationResult r = certify(plan);
    EXPECT_EQ(r.reason, c.reason) << c.name;
    EXPECT_EQ(r.model, CindralRouteCertifier::STATEFUL_MODEL) << c.name;
    if (r.certified) continue;
    EXPECT_TRUE(r.witness.empty()) << c.name;
    EXPECT_TRUE(r.reachable_exit_states.empty()) << c.name;
    EXPECT_FALSE(r.steps.has_value()) << c.name;
    EXPECT_FALSE(r.scope.has_value()) << c.name;
    const std::string reason = c.reason;
    if (reason != "no_piecewise_witness" && reason != "no_witness_in_bounded_search") {
      EXPECT_EQ(r.transition_checks, 0) << c.name << ": refused before any search";
    }
  }
}

// A NaN or an infinity anywhere the model reads makes an invalid plan before
// any frame is counted, with or without route targets.
TEST_F(StatefulCertifier, NonFiniteNumbersItReadsMakeAnInvalidPlan) {
  struct Case {
    const char* name;
    std::function<void(EncounterPlan&)> change;
  };
  const Case cases[] = {
      {"start x", [](EncounterPlan& p) { p.start_x = kNaN; }},
      {"end x", [](EncounterPlan& p) { p.end_x = kInf; }},
      {"forward speed", [](EncounterPlan& p) { p.forward_speed = kInf; }},
      {"vertical speed", [](EncounterPlan& p) { p.vertical_speed = kInf; }},
      {"acceleration", [](EncounterPlan& p) { p.vertical_acceleration = kNaN; }},
      {"deceleration", [](EncounterPlan& p) { p.vertical_deceleration = kInf; }},
      {"arena top", [](EncounterPlan& p) { p.arena_min_y = -kInf; }},
      {"arena bottom", [](EncounterPlan& p) { p.arena_max_y = kNaN; }},
      {"clearance", [](EncounterPlan& p) { p.clearance = kNaN; }},
      {"craft size", [](EncounterPlan& p) { p.player_half_extents = {kNaNf, 16.0f}; }},
      {"envelope origin", [](EncounterPlan& p) { p.hazards = {envelope(kNaNf, 300, 5, 5)}; }},
      {"envelope size", [](EncounterPlan& p) { p.hazards = {envelope(100, 300, 5, kNaNf)}; }},
      {"entry height", [](EncounterPlan& p) { p.entry_states = {{kNaNf, 0.0f}}; }},
      {"entry velocity", [](EncounterPlan& p) { p.entry_states = {{300.0f, kNaNf}}; }},
      {"steering target", [](EncounterPlan& p) { p.target_y_values = {300.0, kNaN}; }},
      {"piecewise: the clearance",
       [](EncounterPlan& p) {
         p.route_targets = std::vector<PlanPoint>{{0, 300}, {440, 300}};
         p.clearance = kInf;
       }},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = two_seconds();
    c.change(plan);
    const CertificationResult r = certify(plan);
    EXPECT_EQ(r.reason, "invalid_stateful_plan") << c.name;
    EXPECT_EQ(r.transition_checks, 0) << c.name;
  }
  // Numbers the model does not read do not matter.
  EncounterPlan plan = two_seconds();
  plan.step_seconds = kNaN;
  plan.y_step = kInf;
  plan.entry_y_values = {kNaN};
  plan.hazards = {envelope(100, 450, 5, 5)};
  plan.hazards[0].radius = kNaN;
  plan.reaction_seconds = kNaN;  // no route targets: never read
  EXPECT_TRUE(certify(plan).certified);
  plan.route_targets = std::vector<PlanPoint>{{0, 300}, {440, 300}};
  plan.target_y_values = {kNaN};  // the piecewise search does not steer to these
  EXPECT_EQ(certify(plan).reason, "invalid_piecewise_route");  // but it does read its reaction delay
}

// N = ceil(T × 60), a frame of 1/60 s each, the last one shorter.
TEST_F(StatefulCertifier, FramesAreTheCeilingOfTimeTimesSixty) {
  struct Case {
    const char* name;
    double forward, end_x;
    std::int64_t max_steps;
    std::int64_t frames;  // 0: over the cap
  };
  const Case cases[] = {
      {"two seconds", 220, 440, 1800, 120},
      {"N equal to max_steps", 220, 440, 120, 120},
      {"one frame more", 220, 440, 119, 0},
      {"a short last frame", 220, 442.2, 1800, 121},
      {"23 units at 60 units/s: 23 frames (the grid takes 24 steps)", 60, 23, 1800, 23},
      {"12000 frames", 60, 12000, 20000, 12000},
      {"max_steps above 12000 still caps at 12000", 60, 12001, 20000, 0},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = two_seconds();
    plan.forward_speed = c.forward;
    plan.end_x = c.end_x;
    plan.max_steps = c.max_steps;
    plan.max_transition_checks = 1000000;
    const CertificationResult r = certify(plan);
    if (c.frames == 0) {
      EXPECT_EQ(r.reason, "simulation_budget_exceeded") << c.name;
      continue;
    }
    ASSERT_TRUE(r.certified) << c.name << ": " << r.reason;
    EXPECT_EQ(r.steps, c.frames) << c.name;
    EXPECT_EQ(witness_frames(r), c.frames) << c.name;
    EXPECT_DOUBLE_EQ(*r.reached_x, c.end_x) << c.name;
  }
}

TEST_F(StatefulCertifier, SegmentsTouchingABoxHitIt) {
  const Box box{{100.0f, 200.0f}, {150.0f, 260.0f}};
  struct Case {
    const char* name;
    plat::Vec2 from, to;
    bool hits;
  };
  const Case cases[] = {
      {"through the middle", {50, 230}, {200, 230}, true},
      {"along the top edge", {50, 200}, {200, 200}, true},
      {"just above the top edge", {50, 199.9f}, {200, 199.9f}, false},
      {"ending on the left edge", {50, 230}, {100, 230}, true},
      {"ending short of it", {50, 230}, {99.9f, 230}, false},
      {"a point on the corner", {100, 200}, {100, 200}, true},
      {"a point just outside", {99.99f, 200}, {99.99f, 200}, false},
      {"a diagonal through the corner", {90, 190}, {110, 210}, true},
      {"a diagonal past the corner", {90, 191}, {100.5f, 199}, false},
      {"a diagonal clipping the corner region", {95, 180}, {125, 215}, true},
      {"vertical, inside the x range", {120, 100}, {120, 300}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CindralRouteCertifier::_segment_hits_box(c.from, c.to, box), c.hits) << c.name;
  // The clear test skips boxes wholly outside the segment's x span and hits
  // the others.
  EXPECT_TRUE(CindralRouteCertifier::_clear_segment({0, 230}, {99, 230}, {box}));
  EXPECT_FALSE(CindralRouteCertifier::_clear_segment({0, 230}, {100, 230}, {box}));
  EXPECT_TRUE(CindralRouteCertifier::_clear_segment({150.1f, 230}, {300, 230}, {box}));
}

// The padded box is the envelope grown by the craft's half size plus the
// clearance: an entry exactly on its edge touches, a hair outside does not.
TEST_F(StatefulCertifier, AnEntryOnAPaddedEdgeIsDropped) {
  EncounterPlan plan = two_seconds();
  plan.hazards = {envelope(0, 332, 10, 10)};  // grown by 16 + 6: y 300 ... 364
  EXPECT_EQ(certify(plan).reason, "unreachable_entry");
  plan.clearance = -3.0;  // counts as 0: y 306 ... 358
  EXPECT_TRUE(certify(plan).certified);
  plan.clearance.reset();  // 6 when absent
  plan.entry_states = {{300.0f, 0.0f}, {299.5f, -80.0f}, {250.0f, 0.0f}};
  const CertificationResult r = certify(plan);
  ASSERT_TRUE(r.certified);
  // The first entry is dropped; its velocity played no part.
  EXPECT_EQ(*r.initial_state, plat::Vec2(299.5f, -80.0f));

  const std::vector<Box> boxes = CindralRouteCertifier::_padded_boxes(plan);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (Box{{-32.0f, 300.0f}, {32.0f, 364.0f}}));
}

TEST_F(StatefulCertifier, ColumnsFormFromBoxesThatOverlapAlongX) {
  // Padded boxes directly: (left, top) to (right, bottom).
  const std::vector<Box> boxes = {
      {{300, 150}, {340, 300}},  // column 1, blocks the top of the arena
      {{340, 420}, {360, 600}},  // touches it: joins, raises its end to 360
      {{700, 350}, {740, 600}},  // column 2
      {{-80, 0}, {-10, 600}},    // behind the window
      {{800, 0}, {900, 100}},    // above the arena
  };
  const auto columns = CindralRouteCertifier::_column_waypoints(boxes, 225, 500, 0, 1000);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_DOUBLE_EQ(columns[0].end_x, 360.0);
  EXPECT_EQ(columns[0].targets, (std::vector<double>{360.0}));  // the gap 300 ... 420
  EXPECT_DOUBLE_EQ(columns[1].end_x, 740.0);
  EXPECT_EQ(columns[1].targets, (std::vector<double>{287.5}));  // the gap 225 ... 350
  ASSERT_EQ(columns[0].blocked.size(), 2u);
  EXPECT_EQ(columns[0].blocked[0], (std::pair<double, double>{225.0, 300.0}));  // clipped to the arena

  // A column without a gap leaves no columns at all.
  std::vector<Box> shut = boxes;
  shut.push_back({{710, 200}, {720, 360}});
  EXPECT_TRUE(CindralRouteCertifier::_column_waypoints(shut, 225, 500, 0, 1000).empty());
}

TEST_F(StatefulCertifier, EachSearchAnswersWithItsKind) {
  // No hazards: no columns; target steering toward the first target, the top.
  EncounterPlan plan = two_seconds();
  CertificationResult r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.search_kind, "target_steering");
  EXPECT_EQ(r.witness.front().axis, -1);
  EXPECT_NEAR(r.reachable_exit_states.front().x, 225.0f, 1.5f);
  EXPECT_EQ(r.scope, "spawn_time_geometry_and_movement_capability");
  EXPECT_EQ(r.step_seconds, CindralRouteCertifier::DEFAULT_TIME_STEP);
  EXPECT_EQ(r.phase_independent, true);
  EXPECT_EQ(r.search_pruned, false);
  EXPECT_EQ(r.transition_checks, 120);  // one attempt of 120 frames

  // Two columns, gaps low then high: the column search passes.
  plan = two_seconds();
  plan.end_x = 1000.0;
  plan.hazards = {envelope(300, 300, 10, 80), envelope(700, 430, 10, 80)};
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.search_kind, "column_waypoints");

  // One column never certifies by the column search.
  plan.hazards = {envelope(300, 300, 10, 80)};
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.search_kind, "target_steering");

  // Steering only toward the top, which a roof blocks: the beam search finds
  // the way straight on, and names no search kind.
  plan = two_seconds();
  plan.entry_states = {{362.5f, 0.0f}};
  plan.hazards = {envelope(300, 250, 200, 60)};  // grown: y 168 ... 332, x 78 ... 522
  plan.target_y_values = {225.0};
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_FALSE(r.search_kind.has_value());
  // One run per layer of 6 frames, equal runs of neighbouring layers kept apart.
  ASSERT_EQ(r.witness.size(), 20u);
  for (const WitnessRun& run : r.witness) EXPECT_EQ(run.frames, 6);
  EXPECT_EQ(r.witness.front(), (WitnessRun{0, 6}));
  EXPECT_GT(r.reachable_exit_states.size(), 1u);

  // The piecewise search, with its reaction delay and the lookahead used.
  plan = two_seconds();
  plan.route_targets = std::vector<PlanPoint>{{0, 450}, {440, 450}};
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.search_kind, "piecewise_target");
  EXPECT_EQ(r.reaction_seconds, 0.65);
  EXPECT_EQ(r.lookahead_seconds, 0.0);
}

// Steered witnesses merge equal controls into one run; before the reaction
// delay the piecewise search holds no key (t0 < 0.65 s: frames 0 to 38).
TEST_F(StatefulCertifier, PiecewiseWitnessesWaitForTheReactionDelay) {
  EncounterPlan plan = two_seconds();
  plan.end_x = 660.0;  // three seconds
  plan.route_targets = std::vector<PlanPoint>{{0, 450}, {660, 450}};
  CertificationResult r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.witness.front(), (WitnessRun{0, 39}));
  EXPECT_EQ(r.witness[1].axis, 1);
  for (std::size_t i = 1; i < r.witness.size(); ++i) EXPECT_NE(r.witness[i].axis, r.witness[i - 1].axis);

  plan.reaction_seconds = 2.0;  // allowed: 120 frames without a key
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.witness.front(), (WitnessRun{0, 120}));
  plan.reaction_seconds = std::nextafter(2.0, 3.0);
  EXPECT_EQ(certify(plan).reason, "invalid_piecewise_route");
}

TEST_F(StatefulCertifier, RouteTargetsMustBeABoundedPolylineInTheArena) {
  struct Case {
    const char* name;
    std::vector<PlanPoint> points;
    double reaction;
    bool valid;
  };
  std::vector<PlanPoint> sixteen, seventeen;
  for (int i = 0; i < 17; ++i) (i < 16 ? sixteen : seventeen).push_back({static_cast<float>(30 * i), 300.0f});
  seventeen.insert(seventeen.begin(), sixteen.begin(), sixteen.end());
  const Case cases[] = {
      {"two points", {{0, 300}, {440, 300}}, 0.65, true},
      {"no points", {}, 0.65, false},
      {"sixteen points", sixteen, 0.65, true},
      {"seventeen points", seventeen, 0.65, false},
      {"the second at the first's x", {{0, 300}, {0, 320}}, 0.65, false},
      {"x going back", {{0, 300}, {200, 300}, {100, 300}}, 0.65, false},
      {"a point above the arena", {{0, 300}, {440, 224}}, 0.65, false},
      {"a point on the arena's edge", {{0, 300}, {440, 500}}, 0.65, true},
      {"a point that is not one", {{0, 300}, PlanPoint::not_a_point()}, 0.65, false},
      {"a NaN point", {{0, 300}, {440, kNaNf}}, 0.65, false},
      {"a negative reaction delay", {{0, 300}, {440, 300}}, -0.01, false},
      {"no reaction delay", {{0, 300}, {440, 300}}, 0.0, true},
      {"a NaN reaction delay", {{0, 300}, {440, 300}}, kNaN, false},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = two_seconds();
    plan.route_targets = c.points;
    plan.reaction_seconds = c.reaction;
    const CertificationResult r = certify(plan);
    EXPECT_EQ(r.reason == "invalid_piecewise_route", !c.valid) << c.name << ": " << r.reason;
    if (c.valid) {
      EXPECT_EQ(r.search_kind, "piecewise_target") << c.name;
    }
  }
  const std::vector<PlanPoint> bend = {{100, 300}, {200, 400}, {300, 400}};
  EXPECT_DOUBLE_EQ(CindralRouteCertifier::_piecewise_target(bend, 0), 300.0);
  EXPECT_DOUBLE_EQ(CindralRouteCertifier::_piecewise_target(bend, 150), 350.0);
  EXPECT_DOUBLE_EQ(CindralRouteCertifier::_piecewise_target(bend, 250), 400.0);
  EXPECT_DOUBLE_EQ(CindralRouteCertifier::_piecewise_target(bend, 1000), 400.0);
}

// A route through a block never falls back on the other searches, though
// target steering (toward the bottom) would pass.
TEST_F(StatefulCertifier, APlanWithRouteTargetsRunsOnlyThePiecewiseSearch) {
  EncounterPlan plan = two_seconds();
  plan.hazards = {envelope(250, 300, 20, 30)};
  EXPECT_TRUE(certify(plan).certified);
  plan.route_targets = std::vector<PlanPoint>{{0, 300}, {440, 300}};
  plan.reaction_seconds = 2.0;  // no key until the block is reached
  const CertificationResult r = certify(plan);
  EXPECT_EQ(r.reason, "no_piecewise_witness");
  EXPECT_GT(r.transition_checks, 0);
}

// With the default width of 128, a layer that would hold a 129th distinct
// state drops it, and the success found after that reports the pruning.
// One layer of 12 frames; above each entry a small box the craft touches in
// its first frame up, so steering toward the top fails at once and each
// entry leaves two distinct states (held, and sinking).
TEST_F(StatefulCertifier, ABeamLayerDropsItsFirstStateOverTheWidth) {
  const auto plan_with = [](int entries) {
    EncounterPlan plan = two_seconds();
    plan.arena_min_y = 0.0;
    plan.arena_max_y = 7000.0;
    plan.end_x = 44.0;  // 12 frames
    plan.action_frames = 12;
    plan.target_y_values = {0.0};
    plan.entry_states.clear();
    for (int i = 0; i < entries; ++i) {
      const float y = 100.0f + 100.0f * static_cast<float>(i);
      plan.entry_states.push_back({y, 0.0f});
      plan.hazards.push_back(envelope(0, y - 23.5f, 1, 1));  // grown: y - 47.5 ... y - 0.5
    }
    return plan;
  };
  CertificationResult r = certify(plan_with(64));
  ASSERT_TRUE(r.certified) << r.reason;
  EXPECT_FALSE(r.search_kind.has_value());
  EXPECT_EQ(r.search_pruned, false);
  EXPECT_EQ(r.reachable_exit_states.size(), 128u);

  r = certify(plan_with(65));
  ASSERT_TRUE(r.certified) << r.reason;
  EXPECT_EQ(r.search_pruned, true);
  EXPECT_EQ(r.reachable_exit_states.size(), 128u);
  EXPECT_EQ(r.witness, (std::vector<WitnessRun>{{0, 12}}));

  EncounterPlan wide = plan_with(65);
  wide.max_states = 600;  // clamped to 512: room for all
  r = certify(wide);
  EXPECT_EQ(r.search_pruned, false);
  EXPECT_EQ(r.reachable_exit_states.size(), 130u);
}

// The column search, target steering and the beam count one total against
// one budget; the total of a success is exactly the budget it needs.
TEST_F(StatefulCertifier, TheSearchesShareOneCountOfTransitionChecks) {
  // Two columns whose every column attempt fails: the first has its one gap
  // in the middle under a long roof, the second its one gap at the bottom
  // just past the roof's end, out of reach from the middle. Target steering
  // runs into the roof, the floor or the second column; the beam sinks as
  // soon as the floor ends, under the roof, and passes.
  EncounterPlan plan = two_seconds();
  plan.end_x = 1000.0;
  plan.entry_states = {{362.5f, 0.0f}};
  plan.hazards = {envelope(400, 260, 178, 48),   // roof, grown: x 200 ... 600, y 190 ... 330
                  envelope(275, 470, 53, 48),    // floor, grown: x 200 ... 350, y 400 ... 540
                  envelope(660, 320, 18, 118)};  // second column, grown: x 620 ... 700, y 180 ... 460
  const std::vector<Box> boxes = CindralRouteCertifier::_padded_boxes(plan);
  const CindralRouteCertifier::SearchOutcome columns = CindralRouteCertifier::_try_column_witness(
      plan, boxes, {plat::Vec2(362.5f, 0.0f)}, 273, plat::ticks_usec(), 100000);
  ASSERT_FALSE(columns.answer.has_value());
  ASSERT_GT(columns.checks_used, 0);

  const CertificationResult through = certify(plan);
  ASSERT_TRUE(through.certified);
  ASSERT_FALSE(through.search_kind.has_value()) << "the beam search answers";
  EXPECT_GT(through.transition_checks, columns.checks_used);

  plan.max_transition_checks = through.transition_checks;
  EXPECT_TRUE(certify(plan).certified);
  plan.max_transition_checks = through.transition_checks - 1;
  CertificationResult r = certify(plan);
  EXPECT_EQ(r.reason, "search_budget_exceeded");
  EXPECT_EQ(r.transition_checks, through.transition_checks);

  // Running out inside target steering reports the column search's checks too.
  plan.max_transition_checks = columns.checks_used + 1;
  r = certify(plan);
  EXPECT_EQ(r.reason, "search_budget_exceeded");
  EXPECT_EQ(r.transition_checks, columns.checks_used + 2);

  // The budget is clamped to 1 at least: the first check counts 1, the second fails.
  plan = two_seconds();
  plan.max_transition_checks = 0;
  r = certify(plan);
  EXPECT_EQ(r.reason, "search_budget_exceeded");
  EXPECT_EQ(r.transition_checks, 2);
  plan.max_transition_checks = 120;  // exactly the open course's one attempt
  EXPECT_TRUE(certify(plan).certified);
}

// The wall budget is measured from the call's start and tested before every
// frame of a steered attempt; a "max_wall_usec" below 1000 counts as 1000.
// A test reads the clock only once 4096 units of work have been done since
// the last read, a check's work being 8 and the boxes its frame scans: with
// no boxes, a clock that jumps past the budget ends the call at the first
// test after 512, 1024, ... checks that reads it; the piecewise search's
// test after its last frame always reads it.
TEST(StatefulCertifierClock, TheWallBudgetEndsTheCallAtOnce) {
  EncounterPlan plan = two_seconds();
  plan.end_x = 220.0 * 25.0;  // 1500 frames
  plan.max_wall_usec = 0;
  for (const auto& [step, checks] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {1001, 512},  // the first read after the start is over
           {600, 1024},  // 600 µs gone at 512 checks, 1200 at 1024
       }) {
    SteppingClock clock(step);
    plat::ClockLease lease(clock);
    const CertificationResult r = CindralRouteCertifier().certify_stateful(plan);
    EXPECT_EQ(r.reason, "time_budget_exceeded") << step;
    EXPECT_EQ(r.transition_checks, checks) << step;
    EXPECT_TRUE(r.witness.empty());
  }
  {
    SteppingClock clock(1000);  // two reads after the start: 2000 µs, not over
    plat::ClockLease lease(clock);
    plan.max_wall_usec = 2000;
    const CertificationResult r = CindralRouteCertifier().certify_stateful(plan);
    EXPECT_TRUE(r.certified) << r.reason;
    EXPECT_EQ(r.transition_checks, 1500);
  }
  // The piecewise search of 200 frames reads the clock at its start and
  // after its last frame only.
  plan.max_wall_usec = 1000;
  plan.end_x = 220.0 * (200.0 / 60.0);
  plan.route_targets = std::vector<PlanPoint>{{0, 300}, {static_cast<float>(plan.end_x_or_start()), 300}};
  for (const std::int64_t step : {1000, 1001}) {
    SteppingClock clock(step);
    plat::ClockLease lease(clock);
    const CertificationResult r = CindralRouteCertifier().certify_stateful(plan);
    if (step == 1000) {
      EXPECT_TRUE(r.certified) << r.reason;
    } else {
      EXPECT_EQ(r.reason, "time_budget_exceeded");  // after every frame passed
      EXPECT_EQ(r.transition_checks, 200);
    }
  }
}

// What runs between two reads of the clock is bounded by work, not by
// checks: a check whose frame scans more boxes than a read's worth of work
// is followed by a read, so the call stops within one frame of the moment
// the budget runs out, however many envelopes the plan holds. Here 100,000
// envelopes below the band (far too many to tabulate by frame, so each frame
// scans them all) over a window of 120 frames, on a clock that moves 1000 µs
// at every read against a budget of 8000: every frame after the first is
// preceded by a read, the ninth is over, and the call ends after nine checks,
// where a read every 256 checks let all 120 frames through and certified.
// The more boxes a frame scans, the fewer checks between two reads.
TEST(StatefulCertifierClock, TheWallBudgetBoundsTheWorkNotTheChecks) {
  EncounterPlan plan = two_seconds();
  plan.end_x = 220.0 * 2.0;  // 120 frames
  plan.max_wall_usec = 8000;
  for (int i = 0; i < 100000; ++i)
    plan.hazards.push_back(envelope(static_cast<float>(i % 440), -4000.0f - static_cast<float>(i % 97), 220, 10));
  {
    SteppingClock clock(1000);
    plat::ClockLease lease(clock);
    const CertificationResult r = CindralRouteCertifier().certify_stateful(plan);
    EXPECT_EQ(r.reason, "time_budget_exceeded");
    EXPECT_EQ(r.transition_checks, 9);
  }
  {
    plat::FakeClock still;  // the same plan with time to spare certifies
    plat::ClockLease lease(still);
    const CertificationResult r = CindralRouteCertifier().certify_stateful(plan);
    EXPECT_TRUE(r.certified) << r.reason;
  }
  // A thousand boxes in reach of every frame: 1008 units a check, a read
  // every 5 checks, so the budget of 5000 µs, which the 1500 frames
  // outlasted at 256 checks a read (five reads, not over), is spent at the
  // sixth, after 30.
  EncounterPlan crowded = two_seconds();
  crowded.end_x = 220.0 * 25.0;
  crowded.max_wall_usec = 5000;
  for (int i = 0; i < 1000; ++i) crowded.hazards.push_back(envelope(2750, -4000.0f - 30.0f * i, 2800, 10));
  SteppingClock clock(1000);
  plat::ClockLease lease(clock);
  const CertificationResult r = CindralRouteCertifier().certify_stateful(crowded);
  EXPECT_EQ(r.reason, "time_budget_exceeded");
  EXPECT_EQ(r.transition_checks, 30);
}

// Boxes far from the craft's path change nothing, however many there are:
// above a million frame-and-box pairs the frames scan every box instead of
// a table of the boxes each one reaches, with the same answers.
TEST_F(StatefulCertifier, FarBoxesChangeNothingEvenTooManyToTabulate) {
  EncounterPlan plan = two_seconds();
  plan.forward_speed = 60.0;
  plan.end_x = 12000.0;  // 12000 frames
  plan.max_steps = 12000;
  plan.hazards = {envelope(300, 300, 20, 27), envelope(6000, 420, 20, 27)};
  const CertificationResult few = certify(plan);
  ASSERT_TRUE(few.certified) << few.reason;
  for (int i = 0; i < 90; ++i) plan.hazards.push_back(envelope(6000, -5000.0f - 100.0f * i, 6000, 10));
  const CertificationResult many = certify(plan);
  ASSERT_TRUE(many.certified) << many.reason;
  EXPECT_EQ(many.witness, few.witness);
  EXPECT_EQ(many.transition_checks, few.transition_checks);
  EXPECT_EQ(many.search_kind, few.search_kind);
}
