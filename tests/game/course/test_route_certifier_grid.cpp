// The grid model of the route certifier: its reason codes in their order, the
// rows, the touching rules, the step counts and moving hazards on the plan's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/course/route_certifier.h"

using game::CertificationResult;
using game::CertificationSpec;
using game::HazardMotion;
using game::HazardShape;
using game::hazard_motion_of;
using game::CindralRouteCertifier;
using game::EncounterPlan;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// One second at 220 units/s through the stage 1 band of the grid.
EncounterPlan one_second() {
  EncounterPlan p;
  p.arena_min_y = 225.0;
  p.arena_max_y = 500.0;
  p.start_x = 0.0;
  p.end_x = 220.0;
  p.forward_speed = 220.0;
  p.vertical_speed = 325.0;
  return p;
}

CertificationSpec rect(float x, float y, float half_w, float half_h) {
  CertificationSpec s;
  s.origin = {x, y};
  s.half_extents = {half_w, half_h};
  return s;
}

CertificationSpec circle(float x, float y, double radius) {
  CertificationSpec s;
  s.kind = HazardShape::circle;
  s.origin = {x, y};
  s.radius = radius;
  return s;
}

CertificationResult certify(const EncounterPlan& plan) { return CindralRouteCertifier().certify(plan); }

}  // namespace

TEST(GridCertifier, RefusesInTheOrderOfItsChecks) {
  struct Case {
    const char* name;
    std::function<void(EncounterPlan&)> change;
    const char* reason;
  };
  // A wall over the whole band at the start blocks every entry.
  const auto block_entry = [](EncounterPlan& p) { p.hazards.push_back(rect(0, 362.5f, 40, 400)); };
  const Case cases[] = {
      {"arena upside down", [](EncounterPlan& p) { p.arena_max_y = 224.0; }, "invalid_plan"},
      {"end not beyond start", [](EncounterPlan& p) { p.end_x = 0.0; }, "invalid_plan"},
      {"no end: the start", [](EncounterPlan& p) { p.end_x.reset(); }, "invalid_plan"},
      {"no forward speed", [](EncounterPlan& p) { p.forward_speed = 0.0; }, "invalid_plan"},
      {"no vertical speed", [](EncounterPlan& p) { p.vertical_speed = -1.0; }, "invalid_plan"},
      {"invalid before blocked entry",
       [&](EncounterPlan& p) {
         block_entry(p);
         p.forward_speed = 0.0;
       },
       "invalid_plan"},
      {"entries blocked", block_entry, "unreachable_entry"},
      {"blocked entry before the step cap",
       [&](EncounterPlan& p) {
         block_entry(p);
         p.end_x = 220.0 * 300.0;
       },
       "unreachable_entry"},
      {"more than 12000 steps", [](EncounterPlan& p) { p.end_x = 220.0 * 300.0; }, "simulation_budget_exceeded"},
      {"a wall across the window", [](EncounterPlan& p) { p.hazards.push_back(rect(110, 362.5f, 5, 200)); },
       "unreachable_window"},
      {"open course", [](EncounterPlan&) {}, "certified"},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = one_second();
    c.change(plan);
    const CertificationResult r = certify(plan);
    EXPECT_EQ(r.reason, c.reason) << c.name;
    EXPECT_EQ(r.certified, std::string(c.reason) == "certified") << c.name;
    EXPECT_FALSE(r.is_stateful()) << c.name;
    if (!r.certified) {
      EXPECT_TRUE(r.reachable_exit_y.empty()) << c.name;
    }
  }
}

TEST(GridCertifier, EachFailureCarriesItsOwnKeys) {
  EncounterPlan plan = one_second();
  plan.forward_speed = 0.0;
  CertificationResult r = certify(plan);
  EXPECT_EQ(r.steps, 0);
  EXPECT_EQ(r.step_seconds, CindralRouteCertifier::DEFAULT_TIME_STEP);

  plan = one_second();
  plan.end_x = 220.0 * 300.0;
  r = certify(plan);
  ASSERT_EQ(r.reason, "simulation_budget_exceeded");
  EXPECT_EQ(r.steps, 0);
  EXPECT_FALSE(r.step_seconds.has_value());

  // The wall meets the craft's box once the craft's x is 89 (110 - 16 - 5):
  // step 25, at 25/60 s.
  plan = one_second();
  plan.hazards.push_back(rect(110, 362.5f, 5, 200));
  r = certify(plan);
  ASSERT_EQ(r.reason, "unreachable_window");
  EXPECT_EQ(r.failure_step, 25);
  EXPECT_DOUBLE_EQ(*r.failure_time, 25.0 / 60.0);
  EXPECT_DOUBLE_EQ(*r.failure_x, 220.0 * 25.0 / 60.0);
  EXPECT_EQ(r.steps, 60);
  EXPECT_FALSE(r.minimum_reachable_states.has_value());

  plan = one_second();
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.steps, 60);
  EXPECT_EQ(r.reachable_exit_y.size(), 139u);
  EXPECT_EQ(r.minimum_reachable_states, 139);
  EXPECT_FALSE(r.failure_step.has_value());
}

// A plan the model would read a NaN or an infinity from is an invalid plan,
// before any row or step is counted; numbers it does not read do not matter.
TEST(GridCertifier, NonFiniteNumbersItReadsMakeAnInvalidPlan) {
  struct Case {
    const char* name;
    std::function<void(EncounterPlan&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"start x", [](EncounterPlan& p) { p.start_x = kNaN; }, "invalid_plan"},
      {"end x", [](EncounterPlan& p) { p.end_x = kInf; }, "invalid_plan"},
      {"arena", [](EncounterPlan& p) { p.arena_max_y = kInf; }, "invalid_plan"},
      {"forward speed", [](EncounterPlan& p) { p.forward_speed = kInf; }, "invalid_plan"},
      {"vertical speed", [](EncounterPlan& p) { p.vertical_speed = kNaN; }, "invalid_plan"},
      {"step", [](EncounterPlan& p) { p.step_seconds = kNaN; }, "invalid_plan"},
      {"row spacing", [](EncounterPlan& p) { p.y_step = kInf; }, "invalid_plan"},
      {"clearance", [](EncounterPlan& p) { p.clearance = kNaN; }, "invalid_plan"},
      {"craft size", [](EncounterPlan& p) { p.player_half_extents.y = kNaNf; }, "invalid_plan"},
      {"entry height", [](EncounterPlan& p) { p.entry_y_values = {300.0, kNaN}; }, "invalid_plan"},
      {"hazard origin", [](EncounterPlan& p) { p.hazards.push_back(rect(kNaNf, 300, 5, 5)); }, "invalid_plan"},
      {"rect size", [](EncounterPlan& p) { p.hazards.push_back(rect(100, 300, 5, kNaNf)); }, "invalid_plan"},
      {"circle radius", [](EncounterPlan& p) { p.hazards.push_back(circle(100, 300, kNaN)); }, "invalid_plan"},
      {"mover swing",
       [](EncounterPlan& p) {
         CertificationSpec s = rect(100, 300, 5, 5);
         s.motion_mode = HazardMotion::vertical;
         s.amplitude = kInf;
         p.hazards.push_back(s);
       },
       "invalid_plan"},
      {"rotor arm",
       [](EncounterPlan& p) {
         CertificationSpec s = circle(100, 300, 5);
         s.motion_mode = HazardMotion::rotor_segment;
         s.orbit_radius = kNaN;
         p.hazards.push_back(s);
       },
       "invalid_plan"},
      {"unread: a static rect's swing",
       [](EncounterPlan& p) {
         CertificationSpec s = rect(100, 300, 5, 5);
         s.amplitude = kNaN;
         p.hazards.push_back(s);
       },
       "certified"},
      {"unread: a rect's radius",
       [](EncounterPlan& p) {
         CertificationSpec s = rect(100, 300, 5, 5);
         s.radius = kInf;
         p.hazards.push_back(s);
       },
       "certified"},
      {"unread: the stateful keys",
       [](EncounterPlan& p) {
         p.vertical_acceleration = kNaN;
         p.entry_states = {{kNaNf, 0.0f}};
         p.reaction_seconds = kInf;
       },
       "certified"},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = one_second();
    c.change(plan);
    const CertificationResult r = certify(plan);
    EXPECT_EQ(r.reason, c.reason) << c.name;
    if (!r.certified) {
      EXPECT_EQ(r.steps, 0) << c.name;
      ASSERT_TRUE(r.step_seconds.has_value()) << c.name;
      EXPECT_TRUE(std::isfinite(*r.step_seconds)) << c.name;
    }
  }
}

// Rows live in memory: an arena of a billion rows is refused, not allocated,
// and the cap refuses only an arena that needs more rows than it holds,
// counted as the grid makes them (the bottom gets its own row when it falls
// off the grid).
TEST(GridCertifier, AGridTooTallToHoldIsAnInvalidPlan) {
  EncounterPlan plan = one_second();
  plan.arena_min_y = -1e9;
  plan.arena_max_y = 1e9;
  EXPECT_EQ(certify(plan).reason, "invalid_plan");
  constexpr double kCap = CindralRouteCertifier::MAX_GRID_ROWS;
  const struct {
    double bottom;  // the arena runs from 0 to here, rows 2 apart
    double rows;
    const char* reason;
  } cases[] = {
      {2.0 * (kCap - 1), kCap, "certified"},            // the bottom on the grid: exactly the cap
      {2.0 * (kCap - 2) + 1.0, kCap, "certified"},      // the bottom off the grid, its own row the last
      {2.0 * kCap, kCap + 1, "invalid_plan"},           // one row over, on the grid
      {2.0 * (kCap - 1) + 1.0, kCap + 1, "invalid_plan"},  // one row over, the bottom off it
  };
  for (const auto& c : cases) {
    plan.arena_min_y = 0.0;
    plan.arena_max_y = c.bottom;
    plan.entry_y_values = {0.0};
    if (c.rows <= kCap) {
      EXPECT_EQ(static_cast<double>(CindralRouteCertifier::_grid_values(0.0, c.bottom, 2.0).size()), c.rows);
    }
    EXPECT_EQ(certify(plan).reason, c.reason) << c.bottom;
  }
}

TEST(GridCertifier, RowsRunFromTheTopAndEndOnTheBottom) {
  struct Case {
    double min, max, step;
    std::size_t count;
    double last;
  };
  const Case cases[] = {
      {225, 500, 2, 139, 500},   // 225, 227, ..., 499 and the bottom
      {0, 10, 2, 6, 10},         // the bottom is a row already
      {0, 10.005, 2, 6, 10},     // within 0.01 of the last row: no row of its own
      {0, 10.02, 2, 7, 10.02},   // further: it gets one
      {5, 5, 2, 1, 5},           // zero height: one row
  };
  for (const Case& c : cases) {
    const std::vector<double> rows = CindralRouteCertifier::_grid_values(c.min, c.max, c.step);
    ASSERT_EQ(rows.size(), c.count) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(rows.front(), c.min);
    EXPECT_DOUBLE_EQ(rows.back(), c.last);
  }
  const std::vector<double> rows = CindralRouteCertifier::_grid_values(225, 500, 2);
  EXPECT_DOUBLE_EQ(rows[1], 227.0);
  EXPECT_DOUBLE_EQ(rows[137], 499.0);

  const std::vector<double> three = {0.0, 2.0, 4.0};
  EXPECT_EQ(CindralRouteCertifier::_nearest_grid_index(three, 1.0), 0u);  // a tie: the first
  EXPECT_EQ(CindralRouteCertifier::_nearest_grid_index(three, 3.0), 1u);
  EXPECT_EQ(CindralRouteCertifier::_nearest_grid_index(three, -50.0), 0u);
  EXPECT_EQ(CindralRouteCertifier::_nearest_grid_index(three, 99.0), 2u);
}

TEST(GridCertifier, TouchingIsACollision) {
  const plat::Vec2 craft{0.0f, 300.0f};
  const plat::Vec2 half{16.0f, 16.0f};
  struct Case {
    const char* name;
    CertificationSpec shape;
    double clearance;
    bool collides;
  };
  const Case cases[] = {
      {"rect edge on the craft's box plus clearance", rect(0, 340, 10, 20), 4.0, true},
      {"rect half a unit further", rect(0, 340.5f, 10, 20), 4.0, false},
      {"rect side on", rect(30, 300, 10, 20), 4.0, true},
      {"circle at its radius plus clearance from the side", circle(30, 300, 10), 4.0, true},
      {"circle half a unit further", circle(30.5f, 300, 10), 4.0, false},
      {"circle at its radius from the box's corner", circle(19, 320, 5), 0.0, true},
      {"circle past the corner", circle(19, 320.5f, 5), 0.0, false},
      {"negative radius and clearance: the box itself", circle(16, 300, -50), 0.0, true},
      {"any other kind is a rect", [] {
         CertificationSpec s = rect(0, 340, 10, 20);
         s.kind = HazardShape::other;
         s.other_kind = "triangle";
         return s;
       }(), 4.0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CindralRouteCertifier::_point_collides(craft, c.shape, 0.0, half, c.clearance), c.collides) << c.name;

  // Through the model: a negative clearance counts as 0, and an entry whose
  // box just meets a hazard is not reachable.
  EncounterPlan plan = one_second();
  plan.arena_min_y = plan.arena_max_y = 300.0;
  plan.hazards = {rect(0, 336, 10, 20)};
  plan.clearance = -5.0;
  EXPECT_EQ(certify(plan).reason, "unreachable_entry");
  plan.hazards = {rect(0, 336.5f, 10, 20)};
  EXPECT_EQ(certify(plan).reason, "certified");
}

TEST(GridCertifier, EntryHeightsGoToTheirNearestRow) {
  EncounterPlan plan = one_second();
  // Rows 225, 227, ...: 300 lies between 299 and 301 and takes the first.
  plan.entry_y_values = {299.0, 299.6, 300.0};  // one row, counted once
  CertificationResult r = certify(plan);
  EXPECT_EQ(r.minimum_reachable_states, 1);

  // An entry below the arena enters on the last row; a reach below the row
  // spacing keeps the craft there.
  plan.entry_y_values = {1000.0};
  plan.vertical_speed = 50.0;  // 0.83 units a step; the last two rows lie 1 apart
  r = certify(plan);
  EXPECT_EQ(r.reachable_exit_y, std::vector<double>{500.0});
  EXPECT_EQ(r.minimum_reachable_states, 1);

  // 120 units/s reaches 2 units a step (the 0.0001 of slack makes up for any
  // rounding of 120/60): from the bottom (500) to the row above (499), then
  // a row a step, up to row 381 after 60 steps.
  plan.vertical_speed = 120.0;
  r = certify(plan);
  ASSERT_EQ(r.reachable_exit_y.size(), 61u);
  EXPECT_DOUBLE_EQ(r.reachable_exit_y.front(), 381.0);
  EXPECT_DOUBLE_EQ(r.reachable_exit_y.back(), 500.0);
}

TEST(GridCertifier, StepCountsAreTheCeilingOfTimeOverTheClampedStep) {
  struct Case {
    const char* name;
    double forward, end_x, step;
    std::int64_t steps;  // 0: over the cap
    double step_used;
  };
  const Case cases[] = {
      {"a second at 1/60", 220, 220, 1.0 / 60.0, 60, 1.0 / 60.0},
      {"the last step shorter", 220, 222.2, 1.0 / 60.0, 61, 1.0 / 60.0},
      {"a step above 1/60 is 1/60", 220, 220, 1.0, 60, 1.0 / 60.0},
      {"a step below 0.0001 is 0.0001", 220, 22, 0.00001, 1000, 0.0001},
      {"a short window still has one step", 220, 0.001, 1.0 / 60.0, 1, 1.0 / 60.0},
      {"exactly 12000 steps", 1, 187.5, 1.0 / 64.0, 12000, 1.0 / 64.0},
      {"one more", 1, 187.5 + 1.0 / 128.0, 1.0 / 64.0, 0, 1.0 / 64.0},
      // 23 units at 60 units/s: 23 / (1/60) rounds up past 23, so the grid
      // takes 24 steps where the stateful model counts 23 frames.
      {"time over step, not time times 60", 60, 23, 1.0 / 60.0, 24, 1.0 / 60.0},
  };
  for (const Case& c : cases) {
    EncounterPlan plan = one_second();
    plan.forward_speed = c.forward;
    plan.end_x = c.end_x;
    plan.step_seconds = c.step;
    plan.entry_y_values = {300.0};
    const CertificationResult r = certify(plan);
    if (c.steps == 0) {
      EXPECT_EQ(r.reason, "simulation_budget_exceeded") << c.name;
      continue;
    }
    ASSERT_TRUE(r.certified) << c.name << ": " << r.reason;
    EXPECT_EQ(r.steps, c.steps) << c.name;
    EXPECT_DOUBLE_EQ(*r.step_seconds, c.step_used) << c.name;
  }
}

TEST(GridCertifier, HazardsMoveByThePlansClock) {
  CertificationSpec s = rect(100, 300, 10, 10);
  s.speed = 2.0;
  s.phase = 0.5;
  s.amplitude = 40.0;
  s.horizontal_amplitude = 30.0;
  const double t = 0.7;
  const double w = std::sin(t * 2.0 + 0.5);
  struct Case {
    const char* mode;
    plat::Vec2 centre;
  };
  const double angle = 0.3 + w * 0.8;
  const Case cases[] = {
      {"static", {100, 300}},
      {"vertical", {100, static_cast<float>(300 + w * 40)}},
      {"horizontal", {static_cast<float>(100 + w * 30), 300}},
      {"diagonal", {static_cast<float>(100 + w * 30), static_cast<float>(300 + w * 40)}},
      {"rotor_segment", {static_cast<float>(100 + std::cos(angle) * 50), static_cast<float>(300 + std::sin(angle) * 50)}},
      {"spinning", {100, 300}},  // any other mode stands still
  };
  s.base_angle = 0.3;
  s.swing_amplitude = 0.8;
  s.orbit_radius = 50.0;
  for (const Case& c : cases) {
    s.motion_mode = hazard_motion_of(c.mode);
    const plat::Vec2 at = CindralRouteCertifier::hazard_center_at(s, t);
    EXPECT_NEAR(at.x, c.centre.x, 1e-3) << c.mode;
    EXPECT_NEAR(at.y, c.centre.y, 1e-3) << c.mode;
  }
}

// One row at 300 and a wide mover swinging onto it: clear at step 9, over it
// at step 10 (its centre 33 and then 20 units away, the boxes' reach 26).
TEST(GridCertifier, AMoverBlocksTheRowsItCoversAtEachStepsTime) {
  EncounterPlan plan = one_second();
  plan.arena_min_y = plan.arena_max_y = 300.0;
  CertificationSpec mover = rect(0, 300, 1000, 10);
  mover.motion_mode = HazardMotion::vertical;
  mover.amplitude = 100.0;
  mover.speed = 8.2;
  mover.phase = std::acos(0.0);  // at the top of its swing, 100 below the row
  plan.hazards = {mover};
  const CertificationResult r = certify(plan);
  EXPECT_EQ(r.reason, "unreachable_window");
  EXPECT_EQ(r.failure_step, 10);

  // Only the sample points count: a mover that crosses the row between two
  // steps and is gone again never blocks it.
  mover.speed = 2.0 * std::acos(-1.0) * 60.0;  // one whole swing per step
  plan.hazards = {mover};
  EXPECT_TRUE(certify(plan).certified);
}

TEST(GridCertifier, EntriesThatAreNotRecordsAreSkipped) {
  EncounterPlan plan = one_second();
  CertificationSpec odd = rect(0, 362.5f, 40, 400);  // would block every entry
  odd.is_record = false;
  plan.hazards = {odd};
  const CertificationResult r = certify(plan);
  EXPECT_TRUE(r.certified);
  EXPECT_EQ(r.reachable_exit_y.size(), 139u);
}

// Three lanes and a spike in the middle one, then a wall over everything
// below y 300 (with the craft's half size and the clearance) that the craft
// meets 0.31 s in: from the top lane or the middle one it climbs over in
// time, from the bottom one it cannot.
TEST(GridCertifier, ReachableRowsFollowTheCraftsVerticalReach) {
  EncounterPlan plan = one_second();
  plan.arena_min_y = 270.0;
  plan.arena_max_y = 450.0;
  plan.clearance = 6.0;
  plan.entry_y_values = {270.0, 360.0, 450.0};
  plan.hazards = {rect(150, 360, 20, 27)};
  CertificationResult r = certify(plan);
  ASSERT_TRUE(r.certified);
  EXPECT_EQ(r.minimum_reachable_states, 3);

  plan.hazards = {rect(100, 400, 10, 78)};  // blocks y 300..500 while the craft's x is 68..132
  plan.entry_y_values = {450.0};
  EXPECT_EQ(certify(plan).reason, "unreachable_window");
  plan.entry_y_values = {360.0};
  r = certify(plan);
  ASSERT_TRUE(r.certified);
  // Past the wall (step 37 on, 24 steps) it sinks two rows of 2 a step from 298.
  EXPECT_DOUBLE_EQ(r.reachable_exit_y.front(), 270.0);
  EXPECT_DOUBLE_EQ(r.reachable_exit_y.back(), 298.0 + 24 * 4.0);
}
