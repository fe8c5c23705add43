// The portal corridor: its two forms, the certification that admits them,
// the straight fallback after a failed bend, the one shared budget, and the
// walls the craft slides along without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/craft/player_controller.h"
#include "game/interface/velith_corridor.h"
#include "tests/game/scene_test.h"
#include "platform/input.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/scene_tree.h"

using game::CorridorAdmission;
using game::CorridorCraft;
using game::CorridorProfile;
using game::VelithCorridor;
using plat::Rect2;

namespace {

// The arena of stage 4 and later, where boss stages fall.
constexpr double kLo = 162.0;
constexpr double kHi = 590.0;

// The craft starts at y 376, the middle of the 162 to 590 arena, so a straight gap lies level with
// it and any need to steer comes from a bend or a changed profile.
CorridorCraft boss_arena_craft() {
  CorridorCraft c;
  c.position = {1000.0f, 376.0f};
  c.min_y = kLo;
  c.max_y = kHi;
  c.run_speed = 220.0;
  return c;
}

using plat::SteppingClock;

// Members are destroyed in reverse order, so the lease ends before the clock it was given. Keep
// the clock declared first.
struct Corridor : ::testing::Test {
  plat::FakeClock clock;  // still: no budget runs out unless a test says so
  plat::ClockLease lease{clock};
};

}  // namespace

// Walls reach 100 beyond the arena on both sides (162 - 100 = 62, 590 + 100 = 690). The straight
// gap of 200 is centred on 376, giving 276 to 476.
TEST_F(Corridor, StraightAndBentGeometry) {
  const auto straight = VelithCorridor::rectangles(1100.0, kLo, kHi, 200.0);
  ASSERT_EQ(straight.size(), 2u);
  EXPECT_EQ(straight[0], Rect2(1100, 62, 800, 214)) << "upper wall from 62 to 276";
  EXPECT_EQ(straight[1], Rect2(1100, 476, 800, 214)) << "lower wall from 476 to 690";

  struct Row {
    int bend;
    float gap_tops[3];
  };
  // y grows downward, so bend +1 lowers the gap by 49 per section and -1 raises it. The middle
  // section stays centred: 376 - 128 / 2 = 312. Neighbouring gaps share 128 - 49 = 79, the passage
  // left at each seam.
  for (const Row& row : {Row{+1, {263, 312, 361}}, Row{-1, {361, 312, 263}}}) {
    const auto bent = VelithCorridor::bend_rectangles(1100.0, kLo, kHi, row.bend);
    ASSERT_EQ(bent.size(), 6u);
    // Walls come in pairs, the upper at 2k and the lower at 2k + 1. The certification tests below
    // pick walls by these indices.
    for (int k = 0; k < 3; ++k) {
      const Rect2& upper = bent[2 * k];
      const Rect2& lower = bent[2 * k + 1];
      EXPECT_FLOAT_EQ(upper.position.y, 62.0f);
      EXPECT_FLOAT_EQ(upper.position.y + upper.size.y, row.gap_tops[k]) << "bend " << row.bend << " section " << k;
      EXPECT_FLOAT_EQ(lower.position.y, row.gap_tops[k] + 128.0f);
      EXPECT_FLOAT_EQ(lower.position.y + lower.size.y, 690.0f);
      // A section is a third of 800 long, which a float cannot hold exactly, hence the tolerance.
      // The starts are about 1100, 1366.67 and 1633.33.
      EXPECT_NEAR(upper.position.x, 1100.0 + k * 800.0 / 3.0, 1e-3);
    }
  }
}

TEST_F(Corridor, AdmissionByCraftState) {
  struct Row {
    const char* what;
    double run_speed;
    double min_y, max_y;
    int bend;
    bool certified;
    const char* reason;   // nullptr: whatever the certifier says
    const char* variant;  // "" when the certifier was not called
  };
  // The two refused rows expect an empty variant, which shows they were turned down before any
  // form was tried. The narrow arena is only 151 high, less than the usual gap of 200.
  const Row rows[] = {
      {"first boss: straight", 220.0, kLo, kHi, 0, true, nullptr, "straight"},
      {"later boss: bent down", 220.0, kLo, kHi, +1, true, nullptr, "bend"},
      {"later boss: bent up", 220.0, kLo, kHi, -1, true, nullptr, "bend"},
      {"fast craft: the lead grows", 495.0, kLo, kHi, 0, true, nullptr, "straight"},
      {"too fast: first wall beyond 1600", 600.0, kLo, kHi, 0, false, "unreadable_entry_lead", ""},
      {"arena too narrow for a straight gap", 220.0, 300.0, 451.0, 0, false, "insufficient_clear_corridor", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CorridorCraft craft = boss_arena_craft();
    craft.run_speed = row.run_speed;
    craft.min_y = row.min_y;
    craft.max_y = row.max_y;
    // Re-centring matters for the narrow arena: its middle is 375.5, so the refusal comes from its
    // height and not from a craft placed off centre.
    craft.position.y = static_cast<float>((row.min_y + row.max_y) / 2.0);
    const game::CorridorPlacement placed = VelithCorridor::admit(craft, row.bend);
    EXPECT_EQ(placed.admission.certified(), row.certified) << placed.admission.reason();
    if (row.reason) {
      EXPECT_EQ(placed.admission.reason(), row.reason);
    }
    EXPECT_EQ(placed.admission.variant, row.variant);
    EXPECT_TRUE(placed.admission.total_admission_usec.has_value());
    EXPECT_EQ(placed.geometry.empty(), !row.certified) << "walls only for an admitted corridor";
  }
  // The numbers of the default straight corridor.
  const game::CorridorPlacement straight = VelithCorridor::admit(boss_arena_craft(), 0);
  // The walls begin 1100 ahead of the craft and run for 800, which makes the 1900. The proof must
  // carry the craft 136 further, past the last wall.
  EXPECT_DOUBLE_EQ(straight.exit_x, 1000.0 + 1900.0 + 136.0);
  ASSERT_TRUE(straight.admission.visibility_lead_seconds);
  // The lead is timed from the craft's front edge, 16 ahead of its position: 1084 / 220 is about
  // 4.93 seconds.
  EXPECT_DOUBLE_EQ(*straight.admission.visibility_lead_seconds, (1100.0 - 16.0) / 220.0);
  ASSERT_TRUE(straight.admission.plan);
  EXPECT_EQ(straight.admission.plan->hazards.size(), 2u);
  EXPECT_EQ(straight.admission.plan->max_wall_usec, 30000);
  EXPECT_DOUBLE_EQ(*straight.admission.plan->end_x, straight.exit_x);
  // A bend is proved by the piecewise search alone.
  const game::CorridorPlacement bent = VelithCorridor::admit(boss_arena_craft(), 1);
  // Route targets are set for the bend, and the search kind confirms that the result came from
  // following them section by section.
  ASSERT_TRUE(bent.admission.plan && bent.admission.plan->route_targets);
  EXPECT_EQ(bent.admission.result.search_kind.value_or(""), "piecewise_target");
  EXPECT_EQ(bent.geometry.size(), 6u);

  CorridorCraft fast = boss_arena_craft();
  fast.run_speed = 495.0;
  const game::CorridorPlacement quick = VelithCorridor::admit(fast, 0);
  ASSERT_TRUE(quick.admission.visibility_lead_seconds);
  // At 495 the wall moves out to 1353.5, leaving about 2.70 seconds. The default distance of 1100
  // would leave only about 2.19.
  EXPECT_NEAR(*quick.admission.visibility_lead_seconds, (1353.5 - 16.0) / 495.0, 1e-9);
}

// The hazard spans x 1580 to 1620, between the craft and the first wall at 2100, so the approach
// must be clear as well as the corridor itself.
TEST_F(Corridor, OutsideHazardInTheStretchRefusesBeforeAnyCertification) {
  CorridorCraft craft = boss_arena_craft();
  game::HazardEnvelope hazard;
  hazard.origin = {1600.0f, 450.0f};
  hazard.half_extents = {20.0f, 20.0f};
  craft.outside_hazards = {hazard};
  const game::CorridorPlacement refused = VelithCorridor::admit(craft, 1);
  EXPECT_EQ(refused.admission.reason(), "external_route_hazard");
  // No plan and no elapsed time means that no search was started. The bend was asked for, yet
  // straight is not tried, since the same hazard would block it too.
  EXPECT_FALSE(refused.admission.plan.has_value());
  EXPECT_FALSE(refused.admission.total_admission_usec.has_value());
  EXPECT_FALSE(refused.admission.bend_fallback_reason.has_value()) << "no fallback after this refusal";

  // The hazard's centre is now 963 and its right edge 983, one unit short of the craft's rear edge
  // at 984. That is enough to leave the stretch.
  craft.outside_hazards[0].origin.x = 1000.0f - 16.0f - 21.0f;  // just behind the craft's rear edge
  EXPECT_TRUE(VelithCorridor::admit(craft, 0).admission.certified());
}

TEST_F(Corridor, FailedBendFallsBackToStraight) {
  // A craft this slow sideways cannot follow the bend, but holds the middle.
  CorridorCraft craft = boss_arena_craft();
  // The three gaps of the downward bend have only y 361 to 391 in common, so the craft has to
  // steer between them. The straight gap surrounds its starting height.
  craft.vertical_speed = 10.0;
  const game::CorridorPlacement placed = VelithCorridor::admit(craft, 1);
  EXPECT_TRUE(placed.admission.certified()) << placed.admission.reason();
  EXPECT_EQ(placed.admission.variant, "straight");
  // The result describes the straight corridor, so the bend's own failure is kept apart in this
  // field instead of being overwritten.
  ASSERT_TRUE(placed.admission.bend_fallback_reason.has_value());
  EXPECT_NE(*placed.admission.bend_fallback_reason, "certified");
  EXPECT_EQ(placed.geometry.size(), 2u);
  // This is what the bend left of the shared 30000 µs, not a fresh allowance for the second
  // attempt.
  ASSERT_TRUE(placed.admission.corridor_budget_usec.has_value());
  EXPECT_EQ(*placed.admission.corridor_budget_usec, 30000) << "the still clock spent nothing on the bend";
  EXPECT_EQ(placed.admission.to_json()["plan"]["corridor_budget_usec"], 30000);
}

TEST_F(Corridor, StraightFallbackWithLessThanAMillisecondLeftIsExhausted) {
  SteppingClock stepping(30000);  // every read moves the clock on by the whole budget
  // This lease puts the stepping clock in place of the fixture's still one, so the bend uses up
  // the whole budget and leaves nothing for straight.
  plat::ClockLease slow{stepping};
  const game::CorridorPlacement placed = VelithCorridor::admit(boss_arena_craft(), 1);
  EXPECT_FALSE(placed.admission.certified());
  EXPECT_EQ(placed.admission.reason(), "corridor_budget_exhausted");
  EXPECT_EQ(placed.admission.variant, "straight");
  // Two reasons are reported: the bend ran out of time during its search, while straight was
  // refused before searching.
  EXPECT_EQ(placed.admission.bend_fallback_reason.value_or(""), "time_budget_exceeded");
  EXPECT_TRUE(placed.geometry.empty());
  EXPECT_EQ(placed.admission.result.transition_checks, 0) << "no search ran";
}

// Calling certify directly sets the remaining budget by hand, which pins the limit exactly: 999 µs
// is refused and 1000 is accepted.
TEST_F(Corridor, BudgetLeftForTheFallbackDecidesWhetherItSearches) {
  const auto walls = VelithCorridor::rectangles(2100.0, kLo, kHi, 200.0);
  CorridorProfile profile;
  profile.start_x = 1000.0;
  profile.forward_speed = 220.0;
  profile.vertical_speed = 325.0;
  profile.vertical_acceleration = 2400.0;
  profile.vertical_deceleration = 5200.0;
  profile.arena_min_y = kLo;
  profile.arena_max_y = kHi;
  profile.entry_states = {game::PlanPoint(376.0f, 0.0f)};
  struct Row {
    std::int64_t left;
    const char* reason;
  };
  // A negative remainder, as after a bend that overran, counts as exhausted. One above the full
  // budget is capped, so 90000 becomes 30000.
  for (const Row& row : {Row{999, "corridor_budget_exhausted"}, Row{1000, "exact_keyboard_witness"},
                         Row{-5000, "corridor_budget_exhausted"}, Row{90000, "exact_keyboard_witness"}}) {
    profile.corridor_budget_usec = row.left;
    const CorridorAdmission a = VelithCorridor::certify(walls, profile);
    EXPECT_EQ(a.reason(), row.reason) << row.left << " µs left";
    // The plan is read only for the rows that searched, as a refused row may hold none.
    if (row.left >= 1000) {
      EXPECT_EQ(a.plan->max_wall_usec, std::min<std::int64_t>(row.left, 30000));
    }
  }
}

TEST_F(Corridor, SeamsCompareWithinATolerance) {
  CorridorProfile profile;
  profile.forward_speed = 220.0;
  profile.vertical_speed = 325.0;
  profile.vertical_acceleration = 2400.0;
  profile.vertical_deceleration = 5200.0;
  profile.arena_min_y = kLo;
  profile.arena_max_y = kHi;
  // Far along a run the sections' x are large floats: a section's start and
  // the previous section's right edge differ in the last bits.
  const double start = 987654.321;
  profile.start_x = start - 1100.0;
  profile.entry_states = {game::PlanPoint(376.0f, 0.0f)};
  auto bent = VelithCorridor::bend_rectangles(start, kLo, kHi, 1);
  // Guards the test itself: with an exact seam the next check would pass even without a tolerance.
  // The sum is taken in double so that rounding cannot hide the difference.
  ASSERT_NE(static_cast<double>(bent[2].position.x), static_cast<double>(bent[0].position.x) + bent[0].size.x)
      << "the seam is inexact";
  // Only the seam check matters here, so any other verdict from the search is accepted.
  EXPECT_NE(VelithCorridor::certify(bent, profile).reason(), "discontinuous_corridor");

  struct Row {
    const char* what;
    std::size_t wall;
    Rect2 change;  // added to the wall
    const char* reason;
    bool whole_section = false;  // to its partner too
  };
  // Each change breaks one rule. Raising wall 3's top by 12 puts the middle gap at 312 to 428,
  // which meets the next gap at 361, an overlap of 67. Lengthening wall 0 by 17 narrows the first
  // gap to 280 to 391, or 111, while its seam still overlaps by 79.
  const Row rows[] = {
      {"a section shifted by one unit along x", 2, {1, 0, 0, 0}, "discontinuous_corridor", true},
      {"an upper wall's top moved", 4, {0, 3, 0, -3}, "discontinuous_corridor"},
      {"a lower wall's bottom moved", 5, {0, 0, 0, 2}, "discontinuous_corridor"},
      {"gaps that overlap by 67", 3, {0, -12, 0, 12}, "insufficient_seam_overlap"},
      {"a pair that differs in width", 1, {0, 0, 5, 0}, "unsupported_bend_or_wall_count"},
      {"a gap of 111", 0, {0, 0, 0, 17}, "insufficient_clear_corridor"},
  };
  for (const Row& row : rows) {
    auto changed = VelithCorridor::bend_rectangles(start, kLo, kHi, 1);
    // Shifting one wall alone would make its pair disagree and could be refused for that instead,
    // so the partner moves along. The row names the upper wall, hence the index plus one.
    for (std::size_t i = row.wall; i <= row.wall + (row.whole_section ? 1 : 0); ++i)
      changed[i] = {changed[i].position + row.change.position, changed[i].size + row.change.size};
    EXPECT_EQ(VelithCorridor::certify(changed, profile).reason(), row.reason) << row.what;
  }
  bent.pop_back();
  EXPECT_EQ(VelithCorridor::certify(bent, profile).reason(), "unsupported_bend_or_wall_count");
  profile.vertical_speed = std::nan("");
  // The walls are still one short here, so this reason also shows that the movement profile is
  // checked before the wall count.
  EXPECT_EQ(VelithCorridor::certify(bent, profile).reason(), "nonfinite_movement_profile");
}

// -- In the scene ---------------------------------------------------------------------

namespace {

struct CorridorInRun : game::testing::LiveRunTest {
  game::PlayerController* craft() { return scene->player.get(); }
  // The craft far past the scene's own hazard, on an empty road.
  void move_craft_to(plat::Vec2 at) {
    craft()->set_position(at);
    hold_the_course();
    app.step(1);
  }
};

}  // namespace

TEST_F(CorridorInRun, CraftSlidesAlongAWallWithoutDamage) {
  move_craft_to({3000.0f, 225.0f});  // the top of the stage 1 band, in line with the upper wall
  auto* corridor = scene->make_child<VelithCorridor>("PortalCorridor");
  // Read after the move, because the step taken there may already have carried the craft beyond
  // 3000. The walls are placed from this position.
  const double x0 = craft()->position().x;
  ASSERT_TRUE(corridor->configure(scene, 0)) << corridor->admission.reason();
  ASSERT_EQ(corridor->geometry.size(), 2u);
  EXPECT_TRUE(craft()->corridor_collision_enabled);
  const float wall_x = corridor->geometry[0].position.x;
  EXPECT_NEAR(wall_x, x0 + 1100.0, 1e-3);
  const std::int64_t health = scene->player_health;

  app.step(400);  // long enough to have passed the first wall, were it not there
  EXPECT_LT(craft()->position().x, wall_x - 16.0f) << "the front face stopped the craft";
  // With a front edge 16 ahead of its position, the craft rests less than one unit from the face.
  EXPECT_GT(craft()->position().x, wall_x - 17.0f);
  EXPECT_TRUE(craft()->corridor_contact);
  EXPECT_EQ(scene->player_health, health) << "touching a wall costs nothing";
  scene->_try_burst_step();
  // The burst counts as used even though the wall leaves it no room.
  EXPECT_EQ(scene->run_dash_uses, 1);
  EXPECT_LT(craft()->position().x, wall_x - 16.0f) << "a burst into a wall ends at the wall";

  // Steering down slides along the face into the gap, and on through it.
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::S, true));
  app.step(60);
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::S, false));
  app.step(30);
  EXPECT_GT(craft()->position().x, wall_x) << "through the gap";
  EXPECT_EQ(scene->player_health, health);
  EXPECT_TRUE(corridor->advance());

  // The run's end inside the corridor leaves no wall and no wall collision.
  corridor->clear();
  // Collision must be off as soon as clear() returns. The wall nodes are counted one step later,
  // so they need not vanish at once.
  EXPECT_FALSE(craft()->corridor_collision_enabled);
  app.step(1);
  EXPECT_EQ(corridor->child_count(), 0u);
}
